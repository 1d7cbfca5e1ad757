/*
 * Picks a decoder for local bytes by trying openers in turn; each refusal puts the source back in
 * the same unique_ptr so the next opener sees it, and the first to accept keeps it.
 */
#include "audio/lib/decoders/OpenFileDecoder.h"

#include "audio/lib/decoders/AdtsDecoder.h"
#include "audio/lib/decoders/FlacDecoder.h"
#include "audio/lib/decoders/ModuleDecoder.h"
#include "audio/lib/decoders/Mp4Decoder.h"
#include "audio/lib/decoders/MpegDecoder.h"
#include "audio/lib/decoders/SndfileDecoder.h"
#include "audio/lib/decoders/VorbisDecoder.h"

namespace tonaro::audiolib {

// MPEG goes first for its strict probe, libsndfile last because it also opens MPEG and Ogg.
std::unique_ptr<Decoder> OpenStreamDecoder(std::unique_ptr<ByteSource> source) {
  if (source == nullptr || source->size() == 0) {
    return nullptr;
  }
  if (auto decoder = OpenMpegDecoder(source)) {
    return decoder;
  }
  if (auto decoder = OpenVorbisDecoder(source)) {
    return decoder;
  }
  if (auto decoder = OpenFlacDecoder(source)) {
    return decoder;
  }
  if (auto decoder = OpenMp4Decoder(source)) {
    return decoder;
  }
  if (auto decoder = OpenAdtsDecoder(source)) {
    return decoder;
  }
  return OpenSndfileDecoder(source);
}

std::unique_ptr<Decoder> OpenModuleSourceDecoder(std::unique_ptr<ByteSource> source) {
  if (source == nullptr || source->size() == 0) {
    return nullptr;
  }
  ByteSource& bytes = *source;
  auto module = OpenModuleDecoder(bytes);
  if (module == nullptr) {
    return nullptr;
  }
  // libopenmpt also reads some sample formats; a file the stream decoders
  // take is a stream, whatever libopenmpt thinks.
  if (OpenStreamDecoder(std::move(source)) != nullptr) {
    return nullptr;
  }
  return module;
}

}  // namespace tonaro::audiolib
