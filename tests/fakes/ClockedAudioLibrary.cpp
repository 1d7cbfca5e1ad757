/*
 * Each position read and each play-state change first calls Sync. Sync credits the playing
 * channels with the frames a steady clock says have passed since construction, and then the base
 * fake handles the call. ChannelGetPosition can round down to whole positionStepMs steps but
 * leaves an exact end unrounded. ChannelStop records when a stop succeeded, so a test can measure
 * how late an end was found.
 */
#include "fakes/ClockedAudioLibrary.h"

namespace tonaro::fakes {

void ClockedAudioLibrary::Sync() {
  const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start_);
  // Nanoseconds become microseconds, then × 441 / 10000 gives frames. For example, 1,000,000 µs
  // gives 44,100 frames. Integer division drops any partial frame until the next call.
  const std::int64_t framesDue = elapsed.count() / 1000 * 441 / 10000;  // 44100 frames a second
  if (framesDue > framesGiven_) {
    // There are 4 bytes per frame. framesGiven_ makes sure each frame is credited only once.
    AdvanceBytes(static_cast<ByteCount>(framesDue - framesGiven_) * 4);
    framesGiven_ = framesDue;
  }
}

ByteCount ClockedAudioLibrary::ChannelGetPosition(AudioHandle handle) {
  Sync();
  const ByteCount position = FakeAudioLibrary::ChannelGetPosition(handle);
  if (positionStepMs <= 0) return position;
  const ByteCount step = BytesOfMs(positionStepMs);
  const FakeChannel* channel = Find(handle);
  // The end of a source is always reported exactly.
  if (channel && position == channel->source.lengthBytes) return position;
  return position - position % step;
}

// Syncing before the state change spends the time the channel was not playing, so that time is
// never credited after it starts.
bool ClockedAudioLibrary::StreamPlay(AudioHandle handle, bool flush, std::uint32_t flags) {
  Sync();
  return FakeAudioLibrary::StreamPlay(handle, flush, flags);
}

bool ClockedAudioLibrary::MusicPlay(AudioHandle handle) {
  Sync();
  return FakeAudioLibrary::MusicPlay(handle);
}

bool ClockedAudioLibrary::ChannelSetPosition(AudioHandle handle, ByteCount bytes) {
  Sync();
  return FakeAudioLibrary::ChannelSetPosition(handle, bytes);
}

bool ClockedAudioLibrary::ChannelPause(AudioHandle handle) {
  Sync();
  return FakeAudioLibrary::ChannelPause(handle);
}

bool ClockedAudioLibrary::ChannelResume(AudioHandle handle) {
  Sync();
  return FakeAudioLibrary::ChannelResume(handle);
}

bool ClockedAudioLibrary::ChannelStop(AudioHandle handle) {
  Sync();
  const bool stopped = FakeAudioLibrary::ChannelStop(handle);
  if (stopped) lastStopTime = Clock::now();
  return stopped;
}

}  // namespace tonaro::fakes
