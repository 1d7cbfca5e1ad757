// libavformat, loaded at the first MP4 file (.m4a, .m4b, .mp4): see
// AvutilLoader.cpp. Raw AAC (.aac, stations) needs only libavcodec.

extern "C" {
#include <libavformat/avformat.h>
#include <libavformat/avio.h>
}

#include "audio/lib/LibraryNames.h"
#include "audio/lib/LoadedLibraries.h"

// The functions of libavformat the MP4 decoder calls.
#define TONARO_AVFORMAT_FUNCTIONS(FORWARD, TABLE)                                                  \
  FORWARD(avformat_, alloc_context, AVFormatContext*, (void), (), nullptr)                         \
  FORWARD(avformat_, open_input, int,                                                              \
          (AVFormatContext * *context, const char* url, const AVInputFormat* format,               \
           AVDictionary** options),                                                                \
          (context, url, format, options), AVERROR(ENOSYS))                                        \
  FORWARD(avformat_, close_input, void, (AVFormatContext * *context), (context), void())           \
  FORWARD(av_, find_input_format, const AVInputFormat*, (const char* name), (name), nullptr)       \
  FORWARD(av_, find_best_stream, int,                                                              \
          (AVFormatContext * context, enum AVMediaType type, int wanted, int related,              \
           const AVCodec** decoder, int flags),                                                    \
          (context, type, wanted, related, decoder, flags), AVERROR(ENOSYS))                       \
  FORWARD(av_, read_frame, int, (AVFormatContext * context, AVPacket * packet), (context, packet), \
          AVERROR(ENOSYS))                                                                         \
  FORWARD(av_, seek_frame, int,                                                                    \
          (AVFormatContext * context, int stream, int64_t timestamp, int flags),                   \
          (context, stream, timestamp, flags), AVERROR(ENOSYS))                                    \
  FORWARD(av, io_alloc_context, AVIOContext*,                                                      \
          (unsigned char* buffer, int bufferSize, int writeFlag, void* opaque,                     \
           int (*read)(void*, uint8_t*, int), int (*write)(void*, uint8_t*, int),                  \
           int64_t (*seek)(void*, int64_t, int)),                                                  \
          (buffer, bufferSize, writeFlag, opaque, read, write, seek), nullptr)                     \
  FORWARD(av, io_context_free, void, (AVIOContext * *context), (context), void())

namespace tonaro::audiolib {

namespace {

// Declares `AvformatApi` with one entry per listed function. The prefix and name are joined, so
// `av` with `io_alloc_context` gives avio_alloc_context.
TONARO_LAZY_TABLE(AvformatApi, TONARO_AVFORMAT_FUNCTIONS);

platform::LazyTable<AvformatApi>& Avformat() {
  // Built once, on the first call. Its message names only M4A and MP4, since raw AAC decodes
  // without libavformat.
  static platform::LazyTable<AvformatApi> library(AvformatLibraryNames(),
                                                  "M4A and MP4 audio cannot be played");
  return library;
}

}  // namespace

// The table as a `LazyLibrary`, so the MP4 path can load libavformat on its own, separately from
// libavutil and libavcodec.
platform::LazyLibrary& AvformatLibrary() { return Avformat(); }

}  // namespace tonaro::audiolib

// Defines the listed functions under libavformat's names, each routed through the table
// `Avformat()` returns.
TONARO_LAZY_FORWARDERS(TONARO_AVFORMAT_FUNCTIONS, tonaro::audiolib::Avformat())
