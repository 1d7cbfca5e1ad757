#pragma once

// TitleFetcher: reads the titles of addresses that are not playing without
// waiting on their servers. Each fetch connects in the background (the
// library's own deadlines bound it); a timer on the owner's thread looks at
// the pending connections and hands each finished title to the callback on
// that thread. Results carry the caller's key, never a position that could
// shift meanwhile.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audio/AudioLibrary.h"

class QTimer;

namespace tonaro {

class TitleFetcher {
 public:
  using Key = std::uint64_t;
  using TitleHandler = std::function<void(Key, const std::string&)>;

  // `library` must outlive the fetcher. `onTitle` runs on the thread that
  // owns the fetcher, from its timer, once per fetch that was not cancelled.
  TitleFetcher(AudioLibrary& library, TitleHandler onTitle);
  // Cancels every pending fetch; nothing waits for a server.
  ~TitleFetcher();
  TitleFetcher(const TitleFetcher&) = delete;
  TitleFetcher& operator=(const TitleFetcher&) = delete;

  // Starts reading the title of Url for Key. When the answer is known at
  // once (the address cannot be opened, or was connected at once) it is
  // returned and the callback is not called; otherwise nullopt, and the
  // callback brings it later.
  std::optional<std::string> Fetch(Key key, const std::string& Url);
  // Drops the fetch for Key (its connection is closed); no callback follows.
  void Cancel(Key key);
  void CancelAll();
  bool Pending() const { return !pending_.empty(); }
  // One look at every pending connection; the timer calls it.
  void Poll();

  // How often the pending connections are looked at.
  static constexpr int kPollMs = 40;

 private:
  struct PendingFetch {
    Key key;
    AudioHandle handle;
  };
  // The title of a connection that has ended (made or failed) and frees it;
  // nullopt while it is still connecting.
  std::optional<std::string> Finish(AudioHandle handle);

  AudioLibrary& library_;
  TitleHandler onTitle_;
  std::vector<PendingFetch> pending_;
  std::unique_ptr<QTimer> timer_;
};

}  // namespace tonaro
