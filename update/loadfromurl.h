// The HTTP(S) client: one request for a URL, answered with the body, or with
// the response header lines when only the headers were asked for, or with
// nothing when no request could be sent.
//
// Every parameter but the URL may be left out. Certificates of https
// servers are checked, also after a redirect, and an https request is never
// redirected to anything but https. Every request has an overall deadline
// and a limit on the body's size, so a dead, slow or flooding server never
// freezes the caller or fills its memory. A transfer that fails part way
// (cut short, too slow, too big) gives nothing, never the bytes that came.
// A big body can go to a sink (a file) piece by piece instead of memory, and
// a request can be cancelled from another thread while it waits.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace update {

// A URL taken apart: scheme in lower case ("https://"), host as written,
// port (a colon without digits gives 0), and the path from the "/" after host
// and port to the end. What the URL does not name is empty.
struct UrlParts {
  std::optional<std::string> scheme;
  std::optional<std::string> host;
  std::optional<long> port;
  std::optional<std::string> path;
};
UrlParts URLDEREF(const std::string& url);

// The strings of a buffer of NUL-terminated strings that are not blank;
// text after the last NUL is not taken.
std::vector<std::string> HBUFF2ARRAY(const std::string& buffer);

// Why a request gave nothing.
enum class LoadError {
  None,
  Unreachable,  // no connection to the host
  Certificate,  // the server's certificate was refused
  TimedOut,     // the deadline passed
  TooLarge,     // the body outgrew its limit
  CutShort,     // the body ended before its announced length
  Redirect,     // redirected where the request may not go
  Cancelled,    // the caller's cancel flag turned true
  Failed,       // any other failure of the transfer
};

inline constexpr long kDefaultMaxBytes = 16L << 20;
inline constexpr std::chrono::milliseconds kDefaultDeadline{60000};

struct LoadRequest {
  std::string cUrl;
  std::optional<long> nPort;             // when the URL names no port
  std::optional<std::string> cScheme;    // accepted, without effect
  std::optional<std::string> cProxy;
  std::vector<std::string> aProxyBypass;
  std::string cMethod = "GET";           // only "GET" and "POST"; else GET
  std::string cData;                     // sent after the headers
  std::string cHeaders;                  // extra header lines, CR LF apart
  std::function<void()> bOnRequest;      // before the request is sent
  bool lHeadOnly = false;                // HEAD; the result is the header lines
  std::vector<std::string>* aResponseHeaders = nullptr;  // out
  std::optional<std::pair<std::string, std::string>> aLogin;
  std::vector<std::string>* aRequestHeaders = nullptr;   // out
  // Called with the announced length and the bytes so far after each piece of
  // a body whose length is announced; false ends the transfer.
  std::function<bool(long total, long received)> bProgress;
  bool lIgnoreCertErrors = false;        // accept a certificate of another host name
  std::string caFile;                    // trusted certificates; empty: the system's
  long maxBytes = kDefaultMaxBytes;      // a longer body is a failed request
  std::chrono::milliseconds deadline = kDefaultDeadline;  // for the whole request
  LoadError* aError = nullptr;           // out: why nothing came
  // When given, the body goes here piece by piece instead of into the result
  // (which is then the empty text); false fails the transfer.
  std::function<bool(std::string_view piece)> bBody;
  // Read often, also while the server sends nothing: true ends the transfer
  // as Cancelled.
  const std::atomic<bool>* cancel = nullptr;
};

using LoadResult = std::variant<std::monostate, std::string, std::vector<std::string>>;
inline bool IsNil(const LoadResult& r) { return std::holds_alternative<std::monostate>(r); }
// The body, or the empty text for nothing received.
inline std::string BodyOf(const LoadResult& r) {
  const auto* s = std::get_if<std::string>(&r);
  return s ? *s : std::string();
}

LoadResult LOADFROMURL(const LoadRequest& request);
inline LoadRequest Request(const std::string& url) {
  LoadRequest r;
  r.cUrl = url;
  return r;
}
inline LoadResult LOADFROMURL(const std::string& url) { return LOADFROMURL(Request(url)); }

// The status code of the first line of response header lines ("HTTP/1.1 200
// OK" gives 200); 0 when there is none.
int HttpStatus(const std::vector<std::string>& responseHeaders);

inline constexpr const char* kUserAgent = "Mozilla/5.0 (Windows NT 10.0; WOW64; Trident/7.0; rv:11.0) like Gecko";

}  // namespace update
