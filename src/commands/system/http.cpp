// The HTTP client command `http`: one GET or HEAD request over plain TCP, the whole response text
// (header lines included) into the result or a variable.
#include "commands/system/http.h"

#include "interp/command_kit.h"
#include "platform/http_client.h"
#include "support/base64.h"
#include "support/heapstr.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

using zorim::Case;
using zorim::Words;

// Sent as the User-Agent of each request.
constexpr const char* kUserAgent = "Zorim/1.26";

// What the words after the URL ask for.
struct HttpOptions {
  // Cleared by -nocomplain, which makes each failure return ZORIM_ERROR without a message.
  bool complain = true;
  bool head = false;
  bool http10 = false;
  const char* user = nullptr;
  const char* password = nullptr;
  const char* variable = nullptr;
  const char* port_word = nullptr;
  const char* missing_value = nullptr;  // an option that needs a value and stands last
};

HttpOptions read_options(const Words& w) {
  HttpOptions o;
  int32_t value_at = 0;  // the word a -u/-p takes: never the port or the variable
  // Options may stand anywhere after the URL. -nocomplain is matched in any case, the others as
  // written.
  for (int32_t i = 2; i < w.count(); ++i) {
    if (w.is(i, "-nocomplain", Case::Any)) o.complain = false;
    else if (w.is(i, "-head")) o.head = true;
    else if (w.is(i, "-1")) o.http10 = true;
    // Tested apart from the chain above. A -u or -p with no word after it is noted in
    // missing_value, which the command turns into an error.
    if (w.is(i, "-u") || w.is(i, "-p")) {
      if (!w.has(i + 1)) {
        o.missing_value = w[i];
      } else {
        (w.is(i, "-u") ? o.user : o.password) = w[i + 1];
        // Since i starts at 2, only word 3 can be marked. This stops `http url -u bob` from taking
        // "bob" as the variable name.
        if (i + 1 == 2 || i + 1 == 3) value_at = i + 1;
      }
    }
  }
  // Word 2 is a port word only when it reads as a positive integer and is not "-". A number such
  // as 70000 is still taken here and rejected by read_port as an invalid port.
  if (w.has(2) && value_at != 2 && !w.is(2, "-") && w.int64_or(2, 0) > 0) o.port_word = w[2];
  // Word 3 names the variable unless it starts with '-' or is a -u/-p value.
  if (w.has(3) && value_at != 3 && w[3][0] != '-') o.variable = w[3];
  return o;
}

// 1..65535 written in digits alone.
bool read_port(std::string_view text, long& port) {
  // At most five digits, so value cannot overflow before the range test. "080" reads as 80, while
  // "0" and "65536" fail.
  if (text.empty() || text.size() > 5) return false;
  long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (value < 1 || value > 65535) return false;
  port = value;
  return true;
}

bool host_char(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_';
}

bool valid_host(std::string_view host) {
  if (host.empty()) return false;
  if (host.front() == '[') {  // an IPv6 literal
    if (host.size() < 3 || host.back() != ']') return false;
    for (unsigned char c : host.substr(1, host.size() - 2))
      if (!(std::isxdigit(c) || c == ':' || c == '.')) return false;
    return true;
  }
  for (unsigned char c : host)
    if (!host_char(c)) return false;
  return true;
}

enum class UrlFault { None, Unsupported, Invalid, BadPort };

struct ParsedUrl {
  UrlFault fault = UrlFault::None;
  std::string detail;  // the scheme or port text a fault names
  std::string host;
  long port = 80;
  std::string path;
};

ParsedUrl parse_url(std::string_view url) {
  ParsedUrl u;
  while (!url.empty() && (url.back() == '\r' || url.back() == '\n')) url.remove_suffix(1);
  for (unsigned char c : url) {
    // Runs after trailing CR/LF are dropped, so a URL still carrying its line end parses. Any
    // blank or control byte inside rejects it.
    if (c <= 0x20 || c == 0x7f) return u.fault = UrlFault::Invalid, u;  // CR LF would add header lines
  }
  size_t scheme_end = url.find("://");
  // Text before "://" is a scheme only if it starts with a letter and holds only letters, digits,
  // '+', '-' or '.'. Otherwise the whole text is read as host and path.
  if (scheme_end != std::string_view::npos && scheme_end > 0) {
    std::string_view scheme = url.substr(0, scheme_end);
    bool is_scheme = std::isalpha(static_cast<unsigned char>(scheme[0]));
    for (unsigned char c : scheme)
      is_scheme = is_scheme && (std::isalnum(c) || c == '+' || c == '-' || c == '.');
    if (is_scheme) {
      std::string name(scheme);
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (name != "http") {
        u.fault = UrlFault::Unsupported;
        // https and ftp are named in lower case; any other scheme is named as written.
        u.detail = name == "https" || name == "ftp" ? name : std::string(scheme);
        return u;
      }
      url.remove_prefix(scheme_end + 3);
    }
  }
  size_t host_end;
  if (!url.empty() && url.front() == '[') {
    size_t close = url.find(']');
    if (close == std::string_view::npos) return u.fault = UrlFault::Invalid, u;
    host_end = close + 1;
  } else {
    host_end = std::min(url.find_first_of(":/?"), url.size());
  }
  u.host = std::string(url.substr(0, host_end));
  if (!valid_host(u.host)) return u.fault = UrlFault::Invalid, u;
  std::string_view rest = url.substr(host_end);
  size_t path_at = std::min(rest.find_first_of("/?"), rest.size());
  if (!rest.empty() && rest.front() == ':') {
    std::string_view port_text = rest.substr(1, path_at - 1);
    if (!read_port(port_text, u.port)) {
      u.fault = UrlFault::BadPort;
      u.detail = std::string(port_text);
      return u;
    }
  } else if (path_at != 0) {
    return u.fault = UrlFault::Invalid, u;  // something between the host and the path
  }
  rest.remove_prefix(path_at);
  // No path gives "/", and a query alone gets "/" in front.
  if (rest.empty()) u.path = "/";
  else if (rest.front() == '?') u.path = "/" + std::string(rest);
  else u.path = std::string(rest);
  return u;
}

std::string basic_authorization(const char* user, const char* password) {
  std::string plain = user;
  if (password) plain.append(":").append(password);
  char* encoded = nullptr;
  std::string field;
  // The field stays empty when the encoder reports failure.
  if (EncodeString64(plain.data(), &encoded, static_cast<int>(plain.size()), 0, 0)) field = std::string("Basic ") + encoded;
  std::free(encoded);
  // The secret does not linger in freed memory.
  volatile char* p = plain.data();
  for (size_t i = 0; i < plain.size(); ++i) p[i] = 0;
  return field;
}

// http url ?port|-? ?varName? ?-nocomplain? ?-head? ?-1? ?-u user? ?-p password?
int32_t zorimCommandHttp(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  // Emptied first, so each failure below leaves an empty result.
  zorim::set_result_copy(interp, "");
  const HttpOptions o = read_options(w);
  auto fail = [&](auto... args) { return o.complain ? w.fail(args...) : ZORIM_ERROR; };
  if (o.missing_value) return fail("%s: Option '%s' needs a value\r\n", w.name(), o.missing_value);

  ParsedUrl url = parse_url(w[1]);
  switch (url.fault) {
    case UrlFault::Unsupported: return fail("%s: %s is not supported\r\n", w.name(), url.detail.c_str());
    case UrlFault::Invalid: return fail("%s: Invalid URL\r\n", w.name());
    case UrlFault::BadPort: return fail("%s: Invalid port '%s'\r\n", w.name(), url.detail.c_str());
    case UrlFault::None: break;
  }
  // A port word after the URL overrides the URL's own port.
  if (o.port_word && !read_port(o.port_word, url.port)) return fail("%s: Invalid port '%s'\r\n", w.name(), o.port_word);

  zplat::HttpRequest request;
  request.host = url.host;
  request.port = url.port;
  request.target = url.path;
  request.head = o.head;
  request.http10 = o.http10;
  request.user_agent = kUserAgent;
  if (o.user) request.authorization = basic_authorization(o.user, o.password);

  std::string response;
  zplat::HttpOutcome outcome = zplat::http_fetch(request, response);
  // The header text is wiped as soon as the fetch returns, whatever the outcome.
  std::fill(request.authorization.begin(), request.authorization.end(), '\0');
  switch (outcome.status) {
    case zplat::HttpStatus::Ok: break;
    case zplat::HttpStatus::NotResolved:
      return fail("%s: Connect failed with socket error %d\r\n", w.name(), outcome.error);
    case zplat::HttpStatus::NoConnection:
      return fail("%s: Unable to connect to server '%s'\r\n", w.name(), url.host.c_str());
    case zplat::HttpStatus::SendFailed: return fail("%s: Send failed. error %d\r\n", w.name(), outcome.error);
    case zplat::HttpStatus::ClosedEarly:
      return fail("%s: Connection closed before the end of the response\r\n", w.name());
    case zplat::HttpStatus::TimedOut: return fail("%s: Timed out\r\n", w.name());
    case zplat::HttpStatus::TooLarge: return fail("%s: Response too large\r\n", w.name());
    case zplat::HttpStatus::Empty:
    case zplat::HttpStatus::Failed: return fail("%s: Unknown %s\r\n", w.name(), "Error");
  }
  if (o.variable) {
    // A new plain variable takes the text without the result copy `set` also makes: a large
    // response is then held twice at most.
    const bool fresh = !std::strchr(o.variable, '(') && !zorimVarExists(interp, o.variable);
    // An array element (a name with '(') or an existing variable goes through zorimSetVarRef. It
    // is told to complain only when -nocomplain is absent.
    int stored = fresh ? set_var(interp, o.variable, response.c_str(), -1)
                       : zorimSetVarRef(interp, o.variable, response.c_str(), o.complain ? 1 : 0);
    // Emptied again so the response is held by the variable alone. A store code of 0 means
    // success.
    zorim::set_result_copy(interp, "");
    return stored == 0 ? ZORIM_OK : ZORIM_ERROR;
  }
  zorim::set_result_copy(interp, response.c_str());
  return ZORIM_OK;
}

constexpr zorim::CommandEntry kHttpCommands[] = {
    {"http", zorimCommandHttp},
};

}  // namespace

namespace zorim {

void register_http_commands(CommandBatch& batch) { batch.add(kHttpCommands); }

}  // namespace zorim
