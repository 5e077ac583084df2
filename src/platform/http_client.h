// One HTTP request over plain TCP: the request line and header fields as the caller gives them,
// the response read whole (header block as received, then the decoded body).
#pragma once

#include <cstddef>
#include <string>

namespace zplat {

struct HttpRequest {
  std::string host;           // a name, an IPv4 address or a bracketed IPv6 literal
  long port = 80;             // 1..65535
  std::string target;         // the request line's path, sent as it is
  bool head = false;          // HEAD instead of GET
  bool http10 = false;        // "HTTP/1.0" and no header field at all
  std::string user_agent;     // HTTP/1.1 only
  std::string authorization;  // the whole field value ("Basic ..."), HTTP/1.1 only; "" for none
};

enum class HttpStatus {
  Ok,
  NotResolved,    // the name gave no address; `error` holds the library's code
  NoConnection,   // no address accepted the connection
  SendFailed,     // `error` holds the library's code
  ClosedEarly,    // the body ended before its announced length or last chunk
  TimedOut,       // connecting, or a stretch without data, outlasted the time limit
  TooLarge,       // the response passed the size cap
  Empty,          // nothing came back
  Failed,         // anything else
};

struct HttpOutcome {
  HttpStatus status = HttpStatus::Failed;
  int error = 0;
};

// Sends the request and gathers the response into `response` (cut at its first NUL byte). Only
// http, no redirect followed, no proxy or .netrc.
HttpOutcome http_fetch(const HttpRequest& request, std::string& response);

// Test hooks: the time limit (seconds, default 60) and the response cap (bytes, default 256 MiB).
// A value of 0 restores the default.
void http_set_time_limit(long seconds);
void http_set_response_cap(size_t bytes);

}  // namespace zplat
