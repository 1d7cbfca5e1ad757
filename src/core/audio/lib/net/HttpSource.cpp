#include "audio/lib/net/HttpSource.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>
#include <optional>

#include "audio/lib/Boundary.h"
#include "text/AsciiText.h"

namespace tonaro::audiolib {

namespace {

// Redirects are followed, but not forever (a loop would never end).
constexpr long kMaxRedirects = 10;
constexpr const char* kProtocols = "http,https,ftp";
// Longest wait for network events; deadlines are checked at least this often.
constexpr int kPollMs = 250;

void GlobalInitOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// libcurl keeps a pointer to each list; the lists must outlive the handle.
struct SList {
  curl_slist* list = nullptr;
  void add(const char* s) { list = curl_slist_append(list, s); }
  ~SList() { curl_slist_free_all(list); }
};

// http:// or https:// in any letter case.
bool IsHttp(const std::string& url) { return ascii::StartsWithNoCase(url, "http"); }

}  // namespace

struct HttpCallbacks {
  static std::size_t header(char* data, std::size_t size, std::size_t count, void* self) {
    const std::size_t bytes = size * count;
    auto& source = *static_cast<HttpSource*>(self);
    return Guarded(source, "network stream headers",
                   [&] { return source.onHeader(std::string_view(data, bytes)); })
               ? bytes
               : 0;
  }
  static std::size_t write(char* data, std::size_t size, std::size_t count, void* self) {
    const std::size_t bytes = size * count;
    auto& source = *static_cast<HttpSource*>(self);
    return Guarded(source, "network stream data", [&] { return source.onWrite(data, bytes); })
               ? bytes
               : 0;
  }
  static int progress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto& source = *static_cast<HttpSource*>(self);
    return Guarded(source, "network stream", [&] { return source.keepGoing(); }) ? 0 : 1;
  }
  // What throws under a callback ends the download as a refusal does (no
  // reconnect): libcurl is told to abort, and the stream ends.
  template <typename Body>
  static bool Guarded(HttpSource& source, const char* where, Body&& body) {
    const std::optional<bool> result =
        GuardBoundary(where, std::optional<bool>(), [&] { return std::optional<bool>(body()); });
    if (!result) source.refused_ = true;
    return result.value_or(false);
  }
};

HttpSource::HttpSource(std::string url, HttpSourceOptions options, HttpSink& sink)
    : url_(std::move(url)), options_(std::move(options)), sink_(sink) {}

HttpSource::~HttpSource() { stop(); }

void HttpSource::start() {
  GlobalInitOnce();
  // Made here, not on the thread: stop() may need to wake it at any time.
  multi_ = curl_multi_init();
  thread_ = std::thread([this] { run(); });
}

void HttpSource::stop() {
  stopping_ = true;
  if (multi_ != nullptr) curl_multi_wakeup(static_cast<CURLM*>(multi_));
  if (thread_.joinable()) thread_.join();
  if (multi_ != nullptr) curl_multi_cleanup(static_cast<CURLM*>(multi_));
  multi_ = nullptr;
}

void HttpSource::run() {
  // What throws here ends the download as a dead server does.
  GuardBoundary("network stream", [this] {
    // Only HTTP streams are live; an FTP download is always a file.
    const bool mayReconnect = IsHttp(url_);
    std::size_t tries = 0;
    for (;;) {
      const bool accepted = transfer();
      if (stopping_ || gaveUp_ || !accepted || !mayReconnect || options_.reconnectWaits.empty())
        break;
      const HttpSink::Lost lost = sink_.onConnectionLost();
      // This connection gave audio: a later drop gets all its tries again.
      if (lost.gaveAudio) tries = 0;
      if (!lost.live || tries >= options_.reconnectWaits.size()) break;
      resuming_ = true;
      if (!sleepUnlessStopped(options_.reconnectWaits[tries++])) break;
    }
  });
  GuardBoundary("network stream", [this] { sink_.onFinished(); });
}

bool HttpSource::sleepUnlessStopped(std::chrono::milliseconds time) {
  auto* multi = static_cast<CURLM*>(multi_);
  const Clock::time_point until = Clock::now() + time;
  // The multi handle has no transfer now; stop() wakes its poll at once.
  while (!stopping_ && !silentTooLong()) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    if (left <= 0) return true;
    const int wait = static_cast<int>(std::min<long long>(left, kPollMs));
    if (curl_multi_poll(multi, nullptr, 0, wait, nullptr) != CURLM_OK) return false;
  }
  return false;
}

bool HttpSource::transfer() {
  auto* multi = static_cast<CURLM*>(multi_);
  CURL* curl = multi != nullptr ? curl_easy_init() : nullptr;
  if (curl == nullptr) return false;
  curl_ = curl;
  started_ = Clock::now();
  lastData_ = started_.time_since_epoch().count();
  isConnected_ = false;
  refused_ = false;
  bodySeen_ = false;
  SList aliases;
  aliases.add("ICY 200 OK");  // exactly this line: "ICY 404" must stay an error
  SList headers;
  if (options_.wantMetadata) headers.add("Icy-MetaData: 1");

  curl_easy_setopt(curl, CURLOPT_URL, url_.c_str());
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, kProtocols);
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, kProtocols);
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(curl, CURLOPT_HTTP200ALIASES, aliases.list);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.list);
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "Tonaro");
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                   static_cast<long>(options_.connectTimeout.count()));
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!options_.extraCaFile.empty())
    curl_easy_setopt(curl, CURLOPT_CAINFO, options_.extraCaFile.c_str());
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &HttpCallbacks::header);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &HttpCallbacks::write);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &HttpCallbacks::progress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);

  // The multi interface rather than curl_easy_perform(): stop() can wake its
  // wait at once instead of waiting for the next progress call.
  curl_multi_add_handle(multi, curl);
  int running = 1;
  while (!stopping_) {
    if (curl_multi_perform(multi, &running) != CURLM_OK || running == 0) break;
    if (curl_multi_poll(multi, nullptr, 0, kPollMs, nullptr) != CURLM_OK) break;
    // Also when libcurl has no reason to call us.
    if (!HttpCallbacks::Guarded(*this, "network stream", [this] { return keepGoing(); })) break;
  }
  curl_multi_remove_handle(multi, curl);
  curl_ = nullptr;
  curl_easy_cleanup(curl);
  return !refused_;
}

bool HttpSource::onHeader(std::string_view line) {
  if (stopping_) return false;
  lastData_ = Clock::now().time_since_epoch().count();
  if (sink_.onHeaderLine(line)) return true;
  refused_ = true;
  return false;
}

bool HttpSource::onWrite(const char* data, std::size_t size) {
  if (stopping_) return false;
  bodySeen_ = true;
  curl_off_t length = -1;
  if (curl_easy_getinfo(static_cast<CURL*>(curl_), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) !=
      CURLE_OK) {
    length = -1;
  }
  const bool ok = sink_.onBody(data, size, static_cast<long long>(length));
  // Time spent waiting for room is no stall of the server's.
  lastData_ = Clock::now().time_since_epoch().count();
  if (!ok) refused_ = true;
  return ok && !stopping_;
}

bool HttpSource::silentTooLong() {
  if (sink_.silentFor() > options_.silenceLimit) gaveUp_ = true;
  return gaveUp_;
}

bool HttpSource::keepGoing() {
  if (stopping_ || silentTooLong()) return false;
  const Clock::time_point now = Clock::now();
  // After a drop the new connection's audio waits behind what is still
  // buffered from the old one: once its bytes flow, only a stall ends it.
  if (sink_.audioStarted() || (resuming_ && bodySeen_)) {
    const Clock::time_point last{Clock::duration{lastData_.load()}};
    return now - last <= options_.stallTimeout && sink_.starvedFor() <= options_.stallTimeout;
  }
  if (!isConnected_) {
    curl_off_t connectUs = 0;
    curl_easy_getinfo(static_cast<CURL*>(curl_), CURLINFO_CONNECT_TIME_T, &connectUs);
    if (connectUs <= 0) {
      // libcurl bounds the connect itself; this is the backstop.
      return now - started_ <= options_.connectTimeout + std::chrono::seconds(1);
    }
    isConnected_ = true;
    connected_ = now;
  }
  return now - connected_ <= options_.firstAudioTimeout;
}

}  // namespace tonaro::audiolib
