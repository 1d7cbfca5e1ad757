/*
 * Reads the display title of a network address without blocking. Fetch opens a metadata stream
 * that connects in the background and checks it once through Finish; if it is still connecting,
 * Fetch queues its key and handle and starts the timer. The timer then calls Poll every kPollMs
 * until nothing is pending. A handle leaves pending_ only after it has been freed, either by
 * Finish, Cancel or CancelAll.
 */
#include "player/TitleFetcher.h"

#include <QTimer>
#include <algorithm>

#include "audio/AudioEngine.h"

namespace tonaro {

TitleFetcher::TitleFetcher(AudioLibrary& library, TitleHandler onTitle)
    : library_(library), onTitle_(std::move(onTitle)), timer_(std::make_unique<QTimer>()) {
  timer_->setInterval(kPollMs);
  QObject::connect(timer_.get(), &QTimer::timeout, [this] { Poll(); });
}

TitleFetcher::~TitleFetcher() { CancelAll(); }

std::optional<std::string> TitleFetcher::Fetch(Key key, const std::string& Url) {
  // A new fetch for a key already pending replaces the old one, so each key gets at most one
  // answer.
  Cancel(key);
  const AudioHandle handle = library_.StreamCreateURL(
      Url, 0, audioflags::StreamWantMetadata | audioflags::StreamConnectInBackground,
      std::string());
  // Zero means the library could not even start the connection, so the title is final at once.
  if (handle == 0) return std::string(kUnknownHostTitle);
  // A connection that has already ended is answered here, and the callback is not used for it.
  if (auto title = Finish(handle)) return title;
  pending_.push_back({key, handle});
  if (!timer_->isActive()) timer_->start();
  return std::nullopt;
}

void TitleFetcher::Cancel(Key key) {
  const auto it = std::find_if(pending_.begin(), pending_.end(),
                               [key](const PendingFetch& f) { return f.key == key; });
  if (it == pending_.end()) return;
  library_.StreamFree(it->handle);
  pending_.erase(it);
  // The timer is stopped once nothing is pending, so Poll does not run idle.
  if (pending_.empty()) timer_->stop();
}

void TitleFetcher::CancelAll() {
  for (const PendingFetch& f : pending_) library_.StreamFree(f.handle);
  pending_.clear();
  timer_->stop();
}

void TitleFetcher::Poll() {
  // The callback may start or cancel fetches: collect first, report after.
  std::vector<std::pair<Key, std::string>> done;
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (auto title = Finish(it->handle)) {
      done.emplace_back(it->key, std::move(*title));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  // The timer is stopped before the callbacks run, so a Fetch made inside one can start it again.
  if (pending_.empty()) timer_->stop();
  for (const auto& [key, title] : done) {
    if (onTitle_) onTitle_(key, title);
  }
}

std::optional<std::string> TitleFetcher::Finish(AudioHandle handle) {
  switch (library_.StreamGetConnectState(handle)) {
    case ConnectState::Connecting:
      return std::nullopt;
    case ConnectState::Connected: {
      std::string name;
      std::string stationUrl;
      std::string song;
      ReadStreamTags(library_, handle, name, stationUrl, song);
      // The tags are read before the handle is freed; the handle is not used after this.
      library_.StreamFree(handle);
      return StreamDisplayTitle(name, stationUrl, song);
    }
    case ConnectState::None:
    case ConnectState::Failed:
      break;
  }
  library_.StreamFree(handle);
  return std::string(kUnknownHostTitle);
}

}  // namespace tonaro
