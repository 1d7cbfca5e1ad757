#pragma once

// Network streams connecting in the background: they have their handles
// already but are not channels yet. The library's thread alone calls these;
// no call waits on the network.

#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audio/AudioLibrary.h"
#include "audio/lib/Decoder.h"
#include "audio/lib/net/OpenUrl.h"

namespace tonaro::audiolib {

class ConnectingStreams {
 public:
  ConnectingStreams() = default;
  // Frees what is left (clear()).
  ~ConnectingStreams();
  ConnectingStreams(const ConnectingStreams&) = delete;
  ConnectingStreams& operator=(const ConnectingStreams&) = delete;

  // Starts connecting to `url` under `handle`.
  void start(AudioHandle handle, const std::string& url, const UrlOptions& options,
             bool allowEffects);
  bool contains(AudioHandle handle) const { return streams_.count(handle) != 0; }

  // A stream whose connection is through, to become a channel.
  struct Connected {
    std::unique_ptr<Decoder> decoder;
    bool allowEffects = false;
    bool play = false;  // it was asked to play meanwhile
  };
  // Where `handle` stands: None when it is not connecting here. On
  // Connected its stream is moved to `connected` and the handle leaves this
  // table; a failed stream stays, Failed, until it is freed.
  ConnectState poll(AudioHandle handle, Connected& connected);

  // The following take a handle that is connecting here.
  // Asks for it to play once connected; false when it failed.
  bool play(AudioHandle handle);
  // Takes the request to play back; returns whether there was one.
  bool pause(AudioHandle handle);
  void stop(AudioHandle handle);
  void free(AudioHandle handle);
  // The tags the stream has so far.
  std::optional<std::string> tags(AudioHandle handle, int type) const;

  // Frees every stream, and returns once their connections are ended.
  void clear();

 private:
  struct Stream {
    std::unique_ptr<UrlConnect> connect;  // none once it failed
    bool allowEffects = false;
    bool play = false;  // asked to play: it starts as it becomes a channel
  };

  // Ends a connection on a thread of its own: closing it may wait on the
  // network (a name still being looked up), which the caller must not.
  void retire(std::unique_ptr<UrlConnect> connect);
  void waitForRetired();

  std::map<AudioHandle, Stream> streams_;
  std::vector<std::future<void>> retiring_;
};

}  // namespace tonaro::audiolib
