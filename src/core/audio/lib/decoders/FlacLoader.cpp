// libFLAC is loaded at the first FLAC file or FLAC-in-Ogg station, not with
// the program. Without it FLAC in Ogg fails to open as any file no decoder
// takes, native FLAC opens through libsndfile, and everything else plays.

#include <FLAC/stream_decoder.h>

#include "audio/lib/LibraryNames.h"
#include "audio/lib/LoadedLibraries.h"

// The functions the FLAC-in-Ogg decoders (files and streams) call.
#define TONARO_FLAC_FUNCTIONS(FORWARD, TABLE)                                                    \
  FORWARD(FLAC__, stream_decoder_new, FLAC__StreamDecoder*, (void), (), nullptr)                 \
  FORWARD(FLAC__, stream_decoder_delete, void, (FLAC__StreamDecoder * d), (d), void())           \
  FORWARD(FLAC__, stream_decoder_init_ogg_stream, FLAC__StreamDecoderInitStatus,                 \
          (FLAC__StreamDecoder * d, FLAC__StreamDecoderReadCallback read,                        \
           FLAC__StreamDecoderSeekCallback seek, FLAC__StreamDecoderTellCallback tell,           \
           FLAC__StreamDecoderLengthCallback length, FLAC__StreamDecoderEofCallback eof,         \
           FLAC__StreamDecoderWriteCallback write, FLAC__StreamDecoderMetadataCallback metadata, \
           FLAC__StreamDecoderErrorCallback error, void* client),                                \
          (d, read, seek, tell, length, eof, write, metadata, error, client),                    \
          FLAC__STREAM_DECODER_INIT_STATUS_MEMORY_ALLOCATION_ERROR)                              \
  FORWARD(FLAC__, stream_decoder_init_stream, FLAC__StreamDecoderInitStatus,                     \
          (FLAC__StreamDecoder * d, FLAC__StreamDecoderReadCallback read,                        \
           FLAC__StreamDecoderSeekCallback seek, FLAC__StreamDecoderTellCallback tell,           \
           FLAC__StreamDecoderLengthCallback length, FLAC__StreamDecoderEofCallback eof,         \
           FLAC__StreamDecoderWriteCallback write, FLAC__StreamDecoderMetadataCallback metadata, \
           FLAC__StreamDecoderErrorCallback error, void* client),                                \
          (d, read, seek, tell, length, eof, write, metadata, error, client),                    \
          FLAC__STREAM_DECODER_INIT_STATUS_MEMORY_ALLOCATION_ERROR)                              \
  FORWARD(FLAC__, stream_decoder_process_until_end_of_metadata, FLAC__bool,                      \
          (FLAC__StreamDecoder * d), (d), false)                                                 \
  FORWARD(FLAC__, stream_decoder_process_single, FLAC__bool, (FLAC__StreamDecoder * d), (d),     \
          false)                                                                                 \
  FORWARD(FLAC__, stream_decoder_seek_absolute, FLAC__bool,                                      \
          (FLAC__StreamDecoder * d, FLAC__uint64 sample), (d, sample), false)                    \
  FORWARD(FLAC__, stream_decoder_flush, FLAC__bool, (FLAC__StreamDecoder * d), (d), false)       \
  FORWARD(FLAC__, stream_decoder_get_state, FLAC__StreamDecoderState,                            \
          (const FLAC__StreamDecoder* d), (d), FLAC__STREAM_DECODER_ABORTED)                     \
  FORWARD(FLAC__, stream_decoder_finish, FLAC__bool, (FLAC__StreamDecoder * d), (d), false)      \
  FORWARD(FLAC__, stream_decoder_set_metadata_respond, FLAC__bool,                               \
          (FLAC__StreamDecoder * d, FLAC__MetadataType type), (d, type), false)

namespace tonaro::audiolib {

namespace {

// Declares `FlacApi` from `TONARO_FLAC_FUNCTIONS`. Each entry gives the name prefix, function
// name, return type, parameter list, forwarded arguments and a final value of that return type.
// Those final values are ones `FlacDecoder` treats as failure: a null decoder makes `open()` stop,
// an init status other than OK is refused, and `false` from `process_single` makes `read()` report
// the end. `seek` answers `false` to a failed `seek_absolute`.
TONARO_LAZY_TABLE(FlacApi, TONARO_FLAC_FUNCTIONS);

// A function-local static is built on the first call, not at program start. C++ constructs it once
// even when threads call `Flac()` together, and every later call returns the same object.
platform::LazyTable<FlacApi>& Flac() {
  static platform::LazyTable<FlacApi> library(FlacLibraryNames(), "FLAC in Ogg cannot be played");
  return library;
}

}  // namespace

// Hands out the one object `Flac()` holds, typed only as `LazyLibrary`. This lets code outside
// this file reach it without `FlacApi`, which lives in the anonymous namespace.
platform::LazyLibrary& FlacLibrary() { return Flac(); }

}  // namespace tonaro::audiolib

// Expands the same list a second time at global scope, where `FLAC/stream_decoder.h` declares
// these C functions, with `Flac()` as the table the forwarders go through. This is why it follows
// the closing of the namespace and names `Flac()` with its full qualification.
TONARO_LAZY_FORWARDERS(TONARO_FLAC_FUNCTIONS, tonaro::audiolib::Flac())
