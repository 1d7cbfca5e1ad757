/*
 * Each handle maps to its pending connection, its effects flag and whether play has been asked
 * for. poll() drives the entries: a ready connection hands its decoder to the caller and the entry
 * is erased, while a failed one loses its connection but keeps its entry until free(). Connections
 * are destroyed only through retire(), on async tasks. Their futures are pruned once ready, and
 * all of them are awaited in clear(), which the destructor runs.
 */
#include "audio/lib/ConnectingStreams.h"

namespace tonaro::audiolib {

ConnectingStreams::~ConnectingStreams() { clear(); }

void ConnectingStreams::start(AudioHandle handle, const std::string& url, const UrlOptions& options,
                              bool allowEffects) {
  // Starting on a handle that is already present replaces its connection but keeps its play
  // request.
  Stream& stream = streams_[handle];
  stream.connect = std::make_unique<UrlConnect>(url, options);
  stream.allowEffects = allowEffects;
}

ConnectState ConnectingStreams::poll(AudioHandle handle, Connected& connected) {
  const auto it = streams_.find(handle);
  if (it == streams_.end()) {
    return ConnectState::None;
  }
  Stream& stream = it->second;
  if (stream.connect == nullptr) {
    return ConnectState::Failed;
  }
  switch (stream.connect->progress()) {
    case UrlConnect::Progress::Connecting:
      return ConnectState::Connecting;
    case UrlConnect::Progress::Failed:
      retire(std::move(stream.connect));
      return ConnectState::Failed;
    case UrlConnect::Progress::Ready:
      break;
  }
  // A ready connection that gives no decoder, or gives a module, counts as failed. The entry stays
  // with a null connection, so later polls keep reporting Failed.
  std::unique_ptr<Decoder> decoder = stream.connect->take();
  stream.connect.reset();
  if (decoder == nullptr || decoder->isModule()) {
    return ConnectState::Failed;
  }
  connected.decoder = std::move(decoder);
  connected.allowEffects = stream.allowEffects;
  connected.play = stream.play;
  streams_.erase(it);
  return ConnectState::Connected;
}

bool ConnectingStreams::play(AudioHandle handle) {
  Stream& stream = streams_.at(handle);
  // A failed stream cannot be asked to play: the flag stays false.
  stream.play = stream.connect != nullptr;
  return stream.play;
}

bool ConnectingStreams::pause(AudioHandle handle) {
  Stream& stream = streams_.at(handle);
  const bool wasPlaying = stream.play;
  stream.play = false;
  return wasPlaying;
}

void ConnectingStreams::stop(AudioHandle handle) { streams_.at(handle).play = false; }

void ConnectingStreams::free(AudioHandle handle) {
  const auto it = streams_.find(handle);
  if (it == streams_.end()) {
    return;
  }
  retire(std::move(it->second.connect));
  streams_.erase(it);
}

std::optional<std::string> ConnectingStreams::tags(AudioHandle handle, int type) const {
  const Stream& stream = streams_.at(handle);
  return stream.connect ? stream.connect->tags(type) : std::nullopt;
}

void ConnectingStreams::clear() {
  for (auto& entry : streams_) retire(std::move(entry.second.connect));
  streams_.clear();
  waitForRetired();
}

void ConnectingStreams::retire(std::unique_ptr<UrlConnect> connect) {
  if (connect == nullptr) {
    return;
  }
  // Finished retirements are dropped before each new one, so the list holds only tasks still
  // running.
  std::erase_if(retiring_, [](const std::future<void>& done) {
    return done.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  });
  // The future is kept because a discarded std::async future would block in its destructor,
  // putting the wait back on this thread. The lambda owns the connection and destroys it on the
  // task's thread.
  retiring_.push_back(
      std::async(std::launch::async, [gone = std::move(connect)]() mutable { gone.reset(); }));
}

void ConnectingStreams::waitForRetired() {
  for (std::future<void>& done : retiring_) {
    done.wait();
  }
  retiring_.clear();
}

}  // namespace tonaro::audiolib
