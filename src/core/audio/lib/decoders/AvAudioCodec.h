#pragma once

// One AAC or ALAC decoding session on libavcodec (loaded at the first use):
// compressed packets in, interleaved float frames out. The MP4 and ADTS file
// decoders and the AAC station decoder all decode through it.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "audio/lib/Decoder.h"

struct AVCodecContext;
struct AVCodecParameters;
struct AVFrame;
struct AVPacket;

namespace tonaro::audiolib {

// Loads libavutil and libavcodec; false (and one line on stderr, once) when
// either cannot be loaded.
bool LoadAvCodecLibraries();

class AvAudioCodec {
 public:
  AvAudioCodec() = default;
  ~AvAudioCodec();
  AvAudioCodec(const AvAudioCodec&) = delete;
  AvAudioCodec& operator=(const AvAudioCodec&) = delete;

  // AAC whose parameters come in each ADTS frame's header.
  bool openAdts();
  // A container's stream: AAC or ALAC only; any other codec is refused.
  // Its packets' time stamps count in timeBaseNum / timeBaseDen seconds.
  bool open(const AVCodecParameters* parameters, int timeBaseNum, int timeBaseDen);

  // Hands one packet over. A damaged packet is dropped (true); false only
  // when the session is unusable.
  bool send(const AVPacket* packet);
  bool send(const std::uint8_t* data, std::size_t size);

  // The next decoded frame, interleaved, in `out` (resized to it), with its
  // format and its time stamp in the packet's time base (or none: INT64_MIN).
  // False when the codec needs another packet first. Frames whose format is
  // out of bounds are dropped.
  bool receive(std::vector<float>& out, SourceFormat& format, std::int64_t& pts);

  // Forgets what was decoded, for a seek.
  void flush();

 private:
  bool start(int codecId, const AVCodecParameters* parameters, int timeBaseNum, int timeBaseDen);

  AVCodecContext* context_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVPacket* packet_ = nullptr;
};

}  // namespace tonaro::audiolib
