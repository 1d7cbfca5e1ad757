// libavcodec, loaded at the first AAC (or ALAC) file or AAC station: see
// AvutilLoader.cpp.

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "audio/lib/LibraryNames.h"
#include "audio/lib/LoadedLibraries.h"

// The functions of libavcodec the AAC decoders call.
#define TONARO_AVCODEC_FUNCTIONS(FORWARD, TABLE)                                                  \
  FORWARD(avcodec_, find_decoder, const AVCodec*, (enum AVCodecID id), (id), nullptr)             \
  FORWARD(avcodec_, alloc_context3, AVCodecContext*, (const AVCodec* codec), (codec), nullptr)    \
  FORWARD(avcodec_, free_context, void, (AVCodecContext * *context), (context), void())           \
  FORWARD(avcodec_, parameters_to_context, int,                                                   \
          (AVCodecContext * context, const AVCodecParameters* parameters), (context, parameters), \
          AVERROR(ENOSYS))                                                                        \
  FORWARD(avcodec_, open2, int,                                                                   \
          (AVCodecContext * context, const AVCodec* codec, AVDictionary** options),               \
          (context, codec, options), AVERROR(ENOSYS))                                             \
  FORWARD(avcodec_, send_packet, int, (AVCodecContext * context, const AVPacket* packet),         \
          (context, packet), AVERROR(ENOSYS))                                                     \
  FORWARD(avcodec_, receive_frame, int, (AVCodecContext * context, AVFrame * frame),              \
          (context, frame), AVERROR(ENOSYS))                                                      \
  FORWARD(avcodec_, flush_buffers, void, (AVCodecContext * context), (context), void())           \
  FORWARD(av_, packet_alloc, AVPacket*, (void), (), nullptr)                                      \
  FORWARD(av_, packet_free, void, (AVPacket * *packet), (packet), void())                         \
  FORWARD(av_, packet_unref, void, (AVPacket * packet), (packet), void())

namespace tonaro::audiolib {

namespace {

// Declares `AvcodecApi`, a table with one entry per function in the list above, each given its
// return type, parameters and a value of that type.
TONARO_LAZY_TABLE(AvcodecApi, TONARO_AVCODEC_FUNCTIONS);

platform::LazyTable<AvcodecApi>& Avcodec() {
  // Built once, on the first call, with the names to try for libavcodec and the message tied to
  // it.
  static platform::LazyTable<AvcodecApi> library(AvcodecLibraryNames(),
                                                 "AAC and M4A cannot be played");
  return library;
}

}  // namespace

// Exposes the table as a `LazyLibrary`, which `LoadAvCodecLibraries` calls `Ensure` on before any
// codec call.
platform::LazyLibrary& AvcodecLibrary() { return Avcodec(); }

}  // namespace tonaro::audiolib

// Expands the list into functions under libavcodec's own names, joining prefix and name (avcodec_
// + send_packet). Each goes through the table that `Avcodec()` returns, so AvAudioCodec calls them
// as if linked.
TONARO_LAZY_FORWARDERS(TONARO_AVCODEC_FUNCTIONS, tonaro::audiolib::Avcodec())
