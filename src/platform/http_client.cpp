// One HTTP request through libcurl, held to the exact request bytes the caller asks for.
#include "platform/http_client.h"

#include <curl/curl.h>

#include <chrono>
#include <cstring>
#include <mutex>

namespace zplat {
namespace {

constexpr long kDefaultTimeLimit = 60;
constexpr size_t kDefaultCap = size_t{256} << 20;
long g_time_limit = kDefaultTimeLimit;
size_t g_cap = kDefaultCap;

using Clock = std::chrono::steady_clock;

struct Gathered {
  std::string* text;
  size_t taken = 0;  // bytes received so far, the part after a NUL included
  bool ended = false;  // a NUL was seen: the text is complete
  bool too_large = false;
  bool timed_out = false;
  Clock::time_point last_data = Clock::now();
};

// Header lines and body bytes arrive through the same road, in order.
size_t gather(char* data, size_t size, size_t count, void* user) {
  auto* g = static_cast<Gathered*>(user);
  size_t n = size * count;
  g->taken += n;
  g->last_data = Clock::now();
  if (g->ended) return n;
  if (g->text->size() + n > g_cap) {
    g->too_large = true;
    return 0;  // stops the transfer
  }
  const void* nul = std::memchr(data, 0, n);
  size_t keep = nul ? static_cast<size_t>(static_cast<const char*>(nul) - data) : n;
  g->text->append(data, keep);
  if (nul) g->ended = true;
  return n;
}

// Called about once a second even while nothing arrives: a stretch without data longer than the
// time limit ends the transfer.
int watch_silence(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* g = static_cast<Gathered*>(user);
  if (Clock::now() - g->last_data < std::chrono::seconds(g_time_limit)) return 0;
  g->timed_out = true;
  return 1;
}

void start_library() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct EasyHandle {
  CURL* curl = curl_easy_init();
  curl_slist* fields = nullptr;
  ~EasyHandle() {
    curl_slist_free_all(fields);
    if (curl) curl_easy_cleanup(curl);
  }
  void add_field(const std::string& line) {
    if (curl_slist* grown = curl_slist_append(fields, line.c_str())) fields = grown;
  }
};

HttpStatus status_of(CURLcode code) {
  switch (code) {
    case CURLE_OK: return HttpStatus::Ok;
    case CURLE_COULDNT_RESOLVE_HOST: return HttpStatus::NotResolved;
    case CURLE_COULDNT_CONNECT: return HttpStatus::NoConnection;
    case CURLE_SEND_ERROR: return HttpStatus::SendFailed;
    case CURLE_PARTIAL_FILE: return HttpStatus::ClosedEarly;
    case CURLE_OPERATION_TIMEDOUT: return HttpStatus::TimedOut;
    case CURLE_GOT_NOTHING: return HttpStatus::Empty;
    default: return HttpStatus::Failed;
  }
}

}  // namespace

void http_set_time_limit(long seconds) { g_time_limit = seconds > 0 ? seconds : kDefaultTimeLimit; }
void http_set_response_cap(size_t bytes) { g_cap = bytes > 0 ? bytes : kDefaultCap; }

HttpOutcome http_fetch(const HttpRequest& request, std::string& response) {
  start_library();
  HttpOutcome outcome;
  EasyHandle h;
  if (!h.curl) return outcome;
  CURL* c = h.curl;
  Gathered gathered{&response};
  std::string url = "http://" + request.host + ":" + std::to_string(request.port) + "/";

  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_REQUEST_TARGET, request.target.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_PROXY, "");  // the environment's proxy variables are not used
  curl_easy_setopt(c, CURLOPT_NETRC, static_cast<long>(CURL_NETRC_IGNORED));
  curl_easy_setopt(c, CURLOPT_PATH_AS_IS, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, g_time_limit);
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, watch_silence);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &gathered);
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, gather);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &gathered);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, gather);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &gathered);
  curl_easy_setopt(c, CURLOPT_HTTP_CONTENT_DECODING, 0L);
  curl_easy_setopt(c, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  if (request.head) curl_easy_setopt(c, CURLOPT_NOBODY, 1L);

  // The library's own fields go, so the request holds only what the caller asked for.
  h.add_field("Accept:");
  if (request.http10) {
    curl_easy_setopt(c, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
    h.add_field("Host:");
  } else {
    curl_easy_setopt(c, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    if (!request.user_agent.empty()) curl_easy_setopt(c, CURLOPT_USERAGENT, request.user_agent.c_str());
    if (!request.authorization.empty()) h.add_field("Authorization: " + request.authorization);
  }
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, h.fields);

  CURLcode code = curl_easy_perform(c);
  outcome.status = gathered.too_large ? HttpStatus::TooLarge
                   : gathered.timed_out ? HttpStatus::TimedOut
                                        : status_of(code);
  outcome.error = static_cast<int>(code);
  if (outcome.status == HttpStatus::Ok && gathered.taken == 0) outcome.status = HttpStatus::Empty;
  return outcome;
}

}  // namespace zplat
