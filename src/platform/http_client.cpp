// One HTTP request over a plain TCP socket: the request bytes exactly as the caller asks, the
// response read as the header block as received followed by the decoded body.
#include "platform/http_client.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace zplat {
namespace {

constexpr long kDefaultTimeLimit = 60;
constexpr size_t kDefaultCap = size_t{256} << 20;
constexpr size_t kMaxChunkLine = 1024;  // a chunk-size line with its extensions
constexpr size_t kMaxHeaderBlock = size_t{256} << 10;
constexpr size_t kReadPiece = size_t{64} << 10;
long g_time_limit = kDefaultTimeLimit;
size_t g_cap = kDefaultCap;

using Clock = std::chrono::steady_clock;

Clock::time_point limit_from_now() { return Clock::now() + std::chrono::seconds(g_time_limit); }

class Socket {
 public:
  explicit Socket(int fd = -1) : fd_(fd) {}
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  ~Socket() {
    if (fd_ >= 0) close(fd_);
  }
  int fd() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

struct AddressList {
  addrinfo* first = nullptr;
  ~AddressList() {
    if (first) freeaddrinfo(first);
  }
};

// The compiler may not drop these writes: the text held a secret.
void wipe(std::string& text) {
  volatile char* p = text.data();
  for (size_t i = 0; i < text.size(); ++i) p[i] = 0;
}

bool equal_folded(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Waits until `events` is ready on `fd` or the deadline passes: 1 ready, 0 timed out, -1 failed.
int wait_until(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return 0;
    pollfd p{fd, events, 0};
    int r = poll(&p, 1, left > INT_MAX ? INT_MAX : static_cast<int>(left));
    if (r > 0) return 1;
    if (r < 0 && errno != EINTR) return -1;
  }
}

bool make_nonblocking(int fd) {
  int flags = fcntl(fd, F_GETFL);
  return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0 && fcntl(fd, F_SETFD, FD_CLOEXEC) == 0;
}

// Tries each address of the name in turn; the whole attempt is bounded by the time limit.
HttpOutcome open_connection(const HttpRequest& request, int& connected) {
  std::string name = request.host;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  if (name.size() >= 2 && name.front() == '[' && name.back() == ']') {
    name = name.substr(1, name.size() - 2);
    hints.ai_flags |= AI_NUMERICHOST;
  }
  AddressList addresses;
  int code = getaddrinfo(name.c_str(), std::to_string(request.port).c_str(), &hints, &addresses.first);
  if (code != 0) return {HttpStatus::NotResolved, code};

  const Clock::time_point deadline = limit_from_now();
  for (addrinfo* a = addresses.first; a; a = a->ai_next) {
    Socket s(socket(a->ai_family, a->ai_socktype, a->ai_protocol));
    if (s.fd() < 0 || !make_nonblocking(s.fd())) continue;
    if (connect(s.fd(), a->ai_addr, a->ai_addrlen) != 0) {
      if (errno != EINPROGRESS && errno != EINTR) continue;
      int ready = wait_until(s.fd(), POLLOUT, deadline);
      if (ready == 0) return {HttpStatus::TimedOut, 0};
      int error = 0;
      socklen_t size = sizeof error;
      if (ready < 0 || getsockopt(s.fd(), SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) continue;
    }
    connected = s.release();
    return {HttpStatus::Ok, 0};
  }
  return {HttpStatus::NoConnection, 0};
}

HttpOutcome send_all(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (n > 0) {
      data.remove_prefix(static_cast<size_t>(n));
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      int ready = wait_until(fd, POLLOUT, limit_from_now());
      if (ready == 0) return {HttpStatus::TimedOut, 0};
      if (ready < 0) return {HttpStatus::SendFailed, errno};
    } else if (n == 0 || errno != EINTR) {
      return {HttpStatus::SendFailed, n == 0 ? 0 : errno};
    }
  }
  return {HttpStatus::Ok, 0};
}

// The request line and the caller's fields, held in one buffer reserved up front so the
// Authorization value is never copied into memory that is freed unwiped.
std::string request_text(const HttpRequest& request) {
  const std::string_view method = request.head ? "HEAD " : "GET ";
  if (request.http10) return std::string(method) + request.target + " HTTP/1.0\r\n\r\n";
  const std::string port = request.port == 80 ? "" : ":" + std::to_string(request.port);
  std::string text;
  text.reserve(method.size() + request.target.size() + request.host.size() + port.size() +
               request.user_agent.size() + request.authorization.size() + 80);
  text.append(method).append(request.target).append(" HTTP/1.1\r\n");
  text.append("Host: ").append(request.host).append(port).append("\r\n");
  if (!request.user_agent.empty()) text.append("User-Agent: ").append(request.user_agent).append("\r\n");
  if (!request.authorization.empty())
    text.append("Authorization: ").append(request.authorization).append("\r\n");
  text.append("\r\n");
  return text;
}

// Takes the received bytes in order and builds the response text: each header block as
// received, then the body with its transfer coding removed.
class ResponseReader {
 public:
  ResponseReader(std::string& text, bool head_request) : text_(text), head_request_(head_request) {}

  // Set once the response is complete (Ok) or cannot be (a failure).
  const std::optional<HttpStatus>& end() const { return end_; }

  void feed(std::string_view data) {
    received_ = true;
    while (!data.empty() && !end_) {
      switch (phase_) {
        case Phase::Head: take_head(data); break;
        case Phase::Length: {
          size_t n = remaining_ < data.size() ? static_cast<size_t>(remaining_) : data.size();
          emit(data.substr(0, n));
          data.remove_prefix(n);
          remaining_ -= n;
          if (remaining_ == 0) end_ = HttpStatus::Ok;
          break;
        }
        case Phase::ChunkData: {
          size_t n = remaining_ < data.size() ? static_cast<size_t>(remaining_) : data.size();
          emit(data.substr(0, n));
          data.remove_prefix(n);
          remaining_ -= n;
          if (remaining_ == 0) phase_ = Phase::ChunkEnd;
          break;
        }
        case Phase::ChunkSize:
        case Phase::ChunkEnd:
        case Phase::Trailer:
          if (take_line(data)) chunk_line();
          break;
        case Phase::ToClose:
          emit(data);
          data = {};
          break;
      }
    }
  }

  // The peer closed its side. A header block cut short by the close stands as the response when
  // it at least began as one.
  HttpStatus closed() {
    if (!received_) return HttpStatus::Empty;
    switch (phase_) {
      case Phase::ToClose: return HttpStatus::Ok;
      case Phase::Head:
        if (line_.size() < 5) return HttpStatus::Failed;
        emit(line_);
        return end_.value_or(HttpStatus::Ok);
      default: return HttpStatus::ClosedEarly;
    }
  }

 private:
  enum class Phase { Head, Length, ChunkSize, ChunkData, ChunkEnd, Trailer, ToClose };

  // Body bytes count against the cap even past a NUL, so an endless response still ends.
  void emit(std::string_view data) {
    taken_ += data.size();
    if (taken_ > g_cap) {
      end_ = HttpStatus::TooLarge;
      return;
    }
    if (cut_) return;
    size_t nul = data.find('\0');
    text_.append(data.substr(0, nul));
    cut_ = nul != std::string_view::npos;
  }

  void take_head(std::string_view& data) {
    size_t old = line_.size();
    line_.append(data);
    size_t from = old >= 2 ? old - 2 : 0;
    size_t lf_lf = line_.find("\n\n", from), lf_cr_lf = line_.find("\n\r\n", from);
    size_t end = std::min(lf_lf == std::string::npos ? lf_lf : lf_lf + 2,
                          lf_cr_lf == std::string::npos ? lf_cr_lf : lf_cr_lf + 3);
    if (line_.size() >= 5 && line_.compare(0, 5, "HTTP/") != 0) {
      end_ = HttpStatus::Failed;  // not an HTTP response
      return;
    }
    if (end == std::string::npos) {
      data = {};
      if (taken_ + line_.size() > g_cap) end_ = HttpStatus::TooLarge;
      else if (line_.size() > kMaxHeaderBlock) end_ = HttpStatus::Failed;
      return;
    }
    if (end > kMaxHeaderBlock) {
      end_ = HttpStatus::Failed;
      return;
    }
    data.remove_prefix(end - old);
    line_.resize(end);
    std::string block;
    block.swap(line_);
    emit(block);
    if (!end_) start_body(block);
  }

  // Reads the status and the framing fields of a complete header block.
  void start_body(const std::string& block) {
    std::string_view rest = block;
    size_t eol = rest.find('\n');
    std::string_view status_line = rest.substr(0, eol);
    rest.remove_prefix(eol + 1);
    size_t space = status_line.find(' ');
    int code = 0;
    if (space != std::string_view::npos && status_line.size() >= space + 4) {
      for (char c : status_line.substr(space + 1, 3)) code = c >= '0' && c <= '9' ? code * 10 + (c - '0') : -1000;
    }
    if (code < 100) {
      end_ = HttpStatus::Failed;
      return;
    }
    std::optional<uint64_t> length;
    bool chunked = false;
    while (!rest.empty()) {
      eol = rest.find('\n');
      std::string_view line = rest.substr(0, eol);
      rest.remove_prefix(eol == std::string_view::npos ? rest.size() : eol + 1);
      size_t colon = line.find(':');
      if (colon == std::string_view::npos) continue;
      std::string_view name = line.substr(0, colon), value = trimmed(line.substr(colon + 1));
      if (equal_folded(name, "Content-Length")) {
        uint64_t n = 0;
        bool valid = !value.empty();
        for (char c : value) {
          if (c < '0' || c > '9' || n > (INT64_MAX - 9) / 10) valid = false;  // lengths stay below 2^63
          else n = n * 10 + static_cast<uint64_t>(c - '0');
        }
        if (!valid) continue;  // a length that cannot be read leaves the body to end at the close
        if (length && *length != n) {
          end_ = HttpStatus::Failed;
          return;
        }
        length = n;
      } else if (equal_folded(name, "Transfer-Encoding")) {
        size_t comma = value.rfind(',');
        chunked = equal_folded(trimmed(comma == std::string_view::npos ? value : value.substr(comma + 1)), "chunked");
      }
    }
    if (code < 200 && code != 101) return;  // an interim response: the final one follows
    if (head_request_ || code == 204 || code == 304) {
      end_ = HttpStatus::Ok;
    } else if (chunked) {
      phase_ = Phase::ChunkSize;
    } else if (length) {
      if (*length > g_cap - taken_) {  // refused before any of it is buffered
        end_ = HttpStatus::TooLarge;
        return;
      }
      if (!cut_) text_.reserve(text_.size() + static_cast<size_t>(*length));
      remaining_ = *length;
      phase_ = Phase::Length;
      if (remaining_ == 0) end_ = HttpStatus::Ok;
    } else {
      phase_ = Phase::ToClose;
    }
  }

  // Gathers one line of the chunked framing; true once it is whole (its LF taken).
  bool take_line(std::string_view& data) {
    size_t lf = data.find('\n');
    size_t n = lf == std::string_view::npos ? data.size() : lf + 1;
    line_.append(data.substr(0, n));
    data.remove_prefix(n);
    if (phase_ == Phase::Trailer) {
      taken_ += n;  // trailer fields are dropped but still count against the cap
      if (taken_ > g_cap) end_ = HttpStatus::TooLarge;
    } else if (line_.size() > kMaxChunkLine) {
      end_ = HttpStatus::Failed;
    }
    if (end_) return false;
    return lf != std::string_view::npos;
  }

  void chunk_line() {
    std::string_view line = trimmed(std::string_view(line_).substr(0, line_.size() - 1));
    switch (phase_) {
      case Phase::ChunkSize: {
        uint64_t size = 0;
        size_t digits = 0;
        for (; digits < line.size(); ++digits) {
          char c = line[digits];
          int v = c >= '0' && c <= '9' ? c - '0' : (c | 0x20) >= 'a' && (c | 0x20) <= 'f' ? (c | 0x20) - 'a' + 10 : -1;
          if (v < 0) break;
          if (size > (INT64_MAX >> 4)) return void(end_ = HttpStatus::Failed);  // sizes stay below 2^63
          size = size << 4 | static_cast<uint64_t>(v);
        }
        std::string_view after = trimmed(line.substr(digits));
        if (digits == 0 || (!after.empty() && after.front() != ';')) return void(end_ = HttpStatus::Failed);
        remaining_ = size;
        phase_ = size == 0 ? Phase::Trailer : Phase::ChunkData;
        break;
      }
      case Phase::ChunkEnd:
        if (!line.empty()) return void(end_ = HttpStatus::Failed);
        phase_ = Phase::ChunkSize;
        break;
      default:
        if (line.empty()) end_ = HttpStatus::Ok;  // the blank line after the trailer
        break;
    }
    line_.clear();
  }

  std::string& text_;
  const bool head_request_;
  Phase phase_ = Phase::Head;
  std::string line_;  // a header block, chunk-size line or trailer line not yet whole
  uint64_t remaining_ = 0;
  size_t taken_ = 0;   // bytes of the response text as it would be without the NUL cut
  bool cut_ = false;   // a NUL was seen: the text is complete
  bool received_ = false;
  std::optional<HttpStatus> end_;
};

HttpOutcome receive(int fd, ResponseReader& reader) {
  std::vector<char> piece(kReadPiece);
  while (!reader.end()) {
    int ready = wait_until(fd, POLLIN, limit_from_now());
    if (ready == 0) return {HttpStatus::TimedOut, 0};
    if (ready < 0) return {HttpStatus::Failed, errno};
    ssize_t n = recv(fd, piece.data(), piece.size(), 0);
    if (n == 0) return {reader.closed(), 0};
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
      return {HttpStatus::Failed, errno};
    }
    reader.feed(std::string_view(piece.data(), static_cast<size_t>(n)));
  }
  return {*reader.end(), 0};
}

}  // namespace

void http_set_time_limit(long seconds) {
  constexpr long kMost = INT_MAX / 1000;  // keeps every deadline and poll wait representable
  g_time_limit = seconds <= 0 ? kDefaultTimeLimit : seconds > kMost ? kMost : seconds;
}
void http_set_response_cap(size_t bytes) { g_cap = bytes > 0 ? bytes : kDefaultCap; }

HttpOutcome http_fetch(const HttpRequest& request, std::string& response) {
  int fd = -1;
  HttpOutcome outcome = open_connection(request, fd);
  if (outcome.status != HttpStatus::Ok) return outcome;
  Socket connection(fd);
  std::string text = request_text(request);
  outcome = send_all(connection.fd(), text);
  wipe(text);
  if (outcome.status != HttpStatus::Ok) return outcome;
  ResponseReader reader(response, request.head);
  return receive(connection.fd(), reader);
}

}  // namespace zplat
