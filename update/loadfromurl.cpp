#include "update/loadfromurl.h"

#include "didizev/text.h"
#include "update/tregexp.h"

#include <QtGlobal>

#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>
#include <mutex>

namespace update {

namespace {

constexpr const char* kUrlPattern = "(http://|https://|ftp://|ftps://|gopher://|news://|)(.[^/:]+)(:[0-9]*|)(/.+|)";

// A dead server is given up after this, within the request's deadline.
constexpr long kConnectSeconds = 20;
constexpr long kStallSeconds = 60;

// The leading decimal digits of a text (at most nine); nothing without one.
std::optional<long> Digits(std::string_view text) {
  long n = 0;
  const char* end = text.data() + std::min<std::size_t>(text.size(), 9);
  const auto [at, ec] = std::from_chars(text.data(), end, n);
  if (ec != std::errc() || at == text.data()) return std::nullopt;
  return n;
}

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

long DefaultPort(const std::string& scheme) {
  static const std::map<std::string, long> ports = {{"https://", 443}, {"http://", 80},    {"ftps://", 21},
                                                    {"ftp://", 21},    {"gopher://", 70}, {"news://", 119}};
  auto it = ports.find(scheme);
  return it == ports.end() ? 80 : it->second;
}

// libcurl and the TLS, SSH and LDAP stack behind it are loaded on the first
// request rather than with the program: the till starts without them.
constexpr const char* kCurlLibrary = "libcurl.so.4";

struct Curl {
  decltype(&curl_global_init) global_init = nullptr;
  decltype(&curl_easy_init) easy_init = nullptr;
  decltype(&curl_easy_setopt) easy_setopt = nullptr;
  decltype(&curl_easy_perform) easy_perform = nullptr;
  decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&curl_slist_append) slist_append = nullptr;
  decltype(&curl_slist_free_all) slist_free_all = nullptr;
};

template <typename F>
bool Bind(void* lib, const char* name, F& f) {
  f = reinterpret_cast<F>(dlsym(lib, name));
  return f != nullptr;
}

// Null when the library cannot be loaded (said once on the log): no request
// is made then.
const Curl* LoadCurl() {
  static const Curl* const loaded = []() -> const Curl* {
    void* lib = dlopen(kCurlLibrary, RTLD_NOW | RTLD_LOCAL);
    static Curl api;
    const bool bound = lib && Bind(lib, "curl_global_init", api.global_init) &&
                       Bind(lib, "curl_easy_init", api.easy_init) &&
                       Bind(lib, "curl_easy_setopt", api.easy_setopt) &&
                       Bind(lib, "curl_easy_perform", api.easy_perform) &&
                       Bind(lib, "curl_easy_cleanup", api.easy_cleanup) &&
                       Bind(lib, "curl_slist_append", api.slist_append) &&
                       Bind(lib, "curl_slist_free_all", api.slist_free_all);
    if (!bound) {
      qWarning("%s not loaded, no web request can be made: %s", kCurlLibrary, dlerror());
      return nullptr;
    }
    api.global_init(CURL_GLOBAL_DEFAULT);
    return &api;
  }();
  return loaded;
}

struct Transfer {
  const LoadRequest* request = nullptr;
  std::string body;
  long received = 0;  // body bytes, kept or sunk
  std::vector<std::string> responseLines;
  std::vector<std::string> requestLines;
  long total = -1;  // announced length, -1 when none
  bool stopped = false;   // by bProgress
  bool tooLarge = false;  // over the request's maxBytes
  bool sinkFailed = false;  // bBody refused a piece
  int status = 0;         // of the response whose headers are arriving
};

bool Blank(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
}

std::string Chomp(std::string s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == '\n')) s.pop_back();
  return s;
}

size_t OnHeader(char* data, size_t size, size_t n, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const std::string line = Chomp(std::string(data, size * n));
  // A new status line starts the headers of the next response (a redirect).
  if (line.rfind("HTTP/", 0) == 0) t->responseLines.clear();
  if (!Blank(line)) t->responseLines.push_back(line);
  return size * n;
}

size_t OnBody(char* data, size_t size, size_t n, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const auto limit = static_cast<std::size_t>(std::max(0L, t->request->maxBytes));
  if (size * n > limit - std::min(limit, static_cast<std::size_t>(t->received))) {
    t->tooLarge = true;
    return 0;
  }
  if (t->request->bBody) {
    if (!t->request->bBody(std::string_view(data, size * n))) {
      t->sinkFailed = true;
      return 0;
    }
  } else {
    t->body.append(data, size * n);
  }
  t->received += static_cast<long>(size * n);
  if (t->total >= 0 && t->request->bProgress && !t->request->bProgress(t->total, t->received)) {
    t->stopped = true;
    return 0;  // ends the transfer
  }
  return size * n;
}

// Called by libcurl about once a second at the least, also while nothing
// arrives: a non-zero answer aborts the transfer.
int OnTick(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto* cancel = static_cast<const std::atomic<bool>*>(user);
  return cancel->load() ? 1 : 0;
}

int OnDebug(CURL*, curl_infotype type, char* data, size_t size, void* user) {
  if (type != CURLINFO_HEADER_OUT) return 0;
  auto* t = static_cast<Transfer*>(user);
  t->requestLines.clear();
  std::string text(data, size);
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t end = text.find("\r\n", from);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(from, end - from);
    if (!Blank(line)) t->requestLines.push_back(line);
    from = end + 2;
  }
  return 0;
}

// Learns the announced length from the headers before the first body bytes.
size_t OnHeaderWithLength(char* data, size_t size, size_t n, void* user) {
  auto* t = static_cast<Transfer*>(user);
  std::string line = Chomp(std::string(data, size * n));
  if (Lower(line).rfind("content-length:", 0) == 0) {
    const std::string value = didizev::AllTrim(line.substr(15));
    long long announced = -1;
    const auto [at, ec] = std::from_chars(value.data(), value.data() + value.size(), announced);
    const bool number = ec == std::errc() && at == value.data() + value.size() && announced >= 0;
    // Refused before the first byte when the announced length is too big
    // (or too big to be read as a number at all); a redirect's own body is
    // never read.
    const bool redirect = t->status >= 300 && t->status < 400;
    if (!redirect && (ec == std::errc::result_out_of_range || (number && announced > t->request->maxBytes))) {
      t->tooLarge = true;
      return 0;
    }
    t->total = number ? static_cast<long>(announced) : -1;
  }
  if (line.rfind("HTTP/", 0) == 0) {
    t->total = -1;
    t->status = HttpStatus({line});
  }
  return OnHeader(data, size, n, user);
}

LoadError ErrorOf(CURLcode rc) {
  switch (rc) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
      return LoadError::Unreachable;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
      return LoadError::Certificate;
    case CURLE_OPERATION_TIMEDOUT:
      return LoadError::TimedOut;
    case CURLE_PARTIAL_FILE:
      return LoadError::CutShort;
    case CURLE_UNSUPPORTED_PROTOCOL:  // only a redirect can name another protocol
    case CURLE_TOO_MANY_REDIRECTS:
      return LoadError::Redirect;
    case CURLE_FILESIZE_EXCEEDED:
      return LoadError::TooLarge;
    default:
      return LoadError::Failed;
  }
}

curl_slist* HeaderList(const Curl& api, const std::string& headers) {
  curl_slist* list = nullptr;
  std::size_t from = 0;
  while (from < headers.size()) {
    std::size_t end = headers.find_first_of("\r\n", from);
    if (end == std::string::npos) end = headers.size();
    const std::string line = headers.substr(from, end - from);
    if (!Blank(line)) list = api.slist_append(list, line.c_str());
    from = end + 1;
  }
  return list;
}

}  // namespace

UrlParts URLDEREF(const std::string& url) {
  UrlParts parts;
  // A byte that is no UTF-8 would cut the match short (a host cut at it, a
  // scheme dropped): such a text names no URL.
  if (!didizev::Utf8Valid(url)) return parts;
  TRegExp re(kUrlPattern, RegOpt::Caseless);
  if (re.exec(url) <= 0) return parts;
  auto group = [&](long n) -> std::optional<std::pair<long, long>> {
    auto r = re.result(n);
    if (!r || r->second <= 0) return std::nullopt;
    return r;
  };
  // Positions count characters; the URL is cut by the same count.
  auto text = [&](std::pair<long, long> p, bool toEnd) {
    std::size_t from = 0, chars = 0;
    while (from < url.size() && static_cast<long>(chars) < p.first - 1) {
      if ((static_cast<unsigned char>(url[from]) & 0xC0) != 0x80) ++chars;
      ++from;
      while (from < url.size() && (static_cast<unsigned char>(url[from]) & 0xC0) == 0x80) ++from;
    }
    std::size_t to = from;
    for (long c = 0; !toEnd && to < url.size() && c < p.second; ++c) {
      ++to;
      while (to < url.size() && (static_cast<unsigned char>(url[to]) & 0xC0) == 0x80) ++to;
    }
    return toEnd ? url.substr(from) : url.substr(from, to - from);
  };
  if (auto g = group(2)) parts.scheme = Lower(text(*g, false));
  if (auto g = group(3)) parts.host = text(*g, false);
  if (auto g = group(4)) {
    const std::string colonAndDigits = text(*g, false);
    parts.port = Digits(std::string_view(colonAndDigits).substr(1)).value_or(0);
  }
  if (auto g = group(5)) parts.path = text(*g, true);
  return parts;
}

std::vector<std::string> HBUFF2ARRAY(const std::string& buffer) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t nul; (nul = buffer.find('\0', from)) != std::string::npos; from = nul + 1) {
    const std::string s = buffer.substr(from, nul - from);
    if (!Blank(s)) lines.push_back(s);
  }
  return lines;
}

int HttpStatus(const std::vector<std::string>& lines) {
  if (lines.empty() || lines.front().rfind("HTTP/", 0) != 0) return 0;
  const std::size_t sp = lines.front().find(' ');
  if (sp == std::string::npos) return 0;
  try {
    return std::stoi(lines.front().substr(sp + 1, 3));
  } catch (...) {
    return 0;
  }
}

LoadResult LOADFROMURL(const LoadRequest& rq) {
  if (rq.aError) *rq.aError = LoadError::Failed;
  const UrlParts url = URLDEREF(rq.cUrl);
  const std::string scheme = url.scheme.value_or("http://");
  const std::string service = scheme.substr(0, 3);
  // Only http and https requests are made; ftp, gopher and news give nothing.
  if (!url.host || service == "ftp" || service == "gop" || service == "new") return std::monostate{};
  const long port = url.port ? *url.port : rq.nPort ? *rq.nPort : DefaultPort(scheme);
  const bool secure = scheme == "https://";
  const std::string verb = rq.lHeadOnly ? "HEAD" : (rq.cMethod == "GET" || rq.cMethod == "POST") ? rq.cMethod : "GET";

  const Curl* api = LoadCurl();
  CURL* curl = api ? api->easy_init() : nullptr;
  if (!curl) return std::monostate{};
  const auto setopt = api->easy_setopt;
  Transfer t;
  t.request = &rq;
  const std::string full = (secure ? "https://" : "http://") + *url.host + ":" + std::to_string(port) +
                           url.path.value_or("/");
  setopt(curl, CURLOPT_URL, full.c_str());
  setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  // Once secure, always secure: a redirect may not step down to plain http.
  setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
  setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  setopt(curl, CURLOPT_MAXREDIRS, 5L);
  setopt(curl, CURLOPT_USERAGENT, kUserAgent);
  setopt(curl, CURLOPT_NOSIGNAL, 1L);
  setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max<std::chrono::milliseconds::rep>(1, rq.deadline.count())));
  setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectSeconds);
  setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  setopt(curl, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
  setopt(curl, CURLOPT_HEADERFUNCTION, OnHeaderWithLength);
  setopt(curl, CURLOPT_HEADERDATA, &t);
  setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
  setopt(curl, CURLOPT_WRITEDATA, &t);
  setopt(curl, CURLOPT_DEBUGFUNCTION, OnDebug);
  setopt(curl, CURLOPT_DEBUGDATA, &t);
  setopt(curl, CURLOPT_VERBOSE, 1L);  // feeds OnDebug the request headers
  if (rq.cancel) {
    setopt(curl, CURLOPT_XFERINFOFUNCTION, OnTick);
    setopt(curl, CURLOPT_XFERINFODATA, rq.cancel);
    setopt(curl, CURLOPT_NOPROGRESS, 0L);
  }
  if (rq.cProxy) {
    setopt(curl, CURLOPT_PROXY, rq.cProxy->c_str());
    std::string bypass;
    for (const auto& b : rq.aProxyBypass) bypass += (bypass.empty() ? "" : ",") + b;
    if (!bypass.empty()) setopt(curl, CURLOPT_NOPROXY, bypass.c_str());
  } else {
    setopt(curl, CURLOPT_PROXY, "");
  }
  if (rq.aLogin) {
    setopt(curl, CURLOPT_USERNAME, rq.aLogin->first.c_str());
    setopt(curl, CURLOPT_PASSWORD, rq.aLogin->second.c_str());
  }
  // Also for an http request that a redirect takes to https.
  setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  setopt(curl, CURLOPT_SSL_VERIFYHOST, secure && rq.lIgnoreCertErrors ? 0L : 2L);
  if (!rq.caFile.empty()) setopt(curl, CURLOPT_CAINFO, rq.caFile.c_str());
  if (verb == "HEAD") {
    setopt(curl, CURLOPT_NOBODY, 1L);
    if (!rq.cData.empty()) {
      setopt(curl, CURLOPT_POSTFIELDS, rq.cData.data());
      setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(rq.cData.size()));
      setopt(curl, CURLOPT_CUSTOMREQUEST, "HEAD");
    }
  } else if (verb == "POST" || !rq.cData.empty()) {
    setopt(curl, CURLOPT_POSTFIELDS, rq.cData.data());
    setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(rq.cData.size()));
    if (verb == "GET") setopt(curl, CURLOPT_CUSTOMREQUEST, "GET");
  }
  curl_slist* headers = HeaderList(*api, rq.cHeaders);
  if (headers) setopt(curl, CURLOPT_HTTPHEADER, headers);
  if (rq.bOnRequest) rq.bOnRequest();

  const CURLcode rc = api->easy_perform(curl);
  // Only a transfer that ran to its end, or that bProgress ended, counts.
  const bool sent = rc == CURLE_OK || (t.stopped && rc == CURLE_WRITE_ERROR);
  const bool cancelled = rc == CURLE_ABORTED_BY_CALLBACK && rq.cancel && rq.cancel->load();
  if (rq.aError)
    *rq.aError = sent ? LoadError::None
                 : t.tooLarge ? LoadError::TooLarge
                 : cancelled  ? LoadError::Cancelled
                              : t.sinkFailed ? LoadError::Failed : ErrorOf(rc);
  if (rq.aRequestHeaders) *rq.aRequestHeaders = t.requestLines;
  LoadResult result = std::monostate{};
  if (sent) {
    if (rq.aResponseHeaders) *rq.aResponseHeaders = t.responseLines;
    if (rq.lHeadOnly) {
      result = t.responseLines;
    } else {
      // The last progress call of a transfer that ran to its end.
      if (rc == CURLE_OK && t.total >= 0 && rq.bProgress) rq.bProgress(t.total, t.received);
      result = std::move(t.body);
    }
  } else if (rq.aResponseHeaders) {
    rq.aResponseHeaders->clear();
  }
  api->slist_free_all(headers);
  api->easy_cleanup(curl);
  return result;
}

}  // namespace update
