#include "audio/lib/decoders/ModuleDecoder.h"

#include <libopenmpt/libopenmpt.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "audio/AudioLibrary.h"
#include "audio/lib/decoders/DecoderLimits.h"

namespace tonaro::audiolib {

namespace {

// libopenmpt logs warnings about odd files (to stderr unless told
// otherwise); nobody reads them.
void IgnoreLog(const char*, void*) {}

// Errors are kept in the module, neither logged nor turned into anything
// else: the calls' results and openmpt_module_error_get_last tell them.
int StoreError(int, void*) { return OPENMPT_ERROR_FUNC_RESULT_STORE; }

struct ModuleDeleter {
  void operator()(openmpt_module* module) const { openmpt_module_destroy(module); }
};
using ModulePtr = std::unique_ptr<openmpt_module, ModuleDeleter>;

class ModuleDecoder final : public Decoder {
 public:
  ModuleDecoder(ModulePtr module, std::uint64_t fileBytes) : module_(std::move(module)) {
    // Play once: a repeating module never ends.
    openmpt_module_set_repeat_count(module_.get(), 0);
    const double seconds = openmpt_module_get_duration_seconds(module_.get());
    if (std::isfinite(seconds) && seconds > 0.0) {
      lengthFrames_ = static_cast<std::int64_t>(std::llround(seconds * outputformat::Rate));
      bitRateKbps_ =
          static_cast<std::uint32_t>(static_cast<double>(fileBytes) * 8.0 / seconds / 1000.0 + 0.5);
    }
  }

  SourceFormat format() const override {
    return SourceFormat{outputformat::Rate, outputformat::Channels};
  }

  ReadResult read(float* out, std::size_t maxFrames) override {
    ReadResult result;
    // The song ends where its duration says, so that what plays and the
    // length agree (libopenmpt may render a little beyond it).
    if (lengthFrames_ > 0) {
      maxFrames = static_cast<std::size_t>(
          std::min<std::int64_t>(static_cast<std::int64_t>(maxFrames),
                                 std::max<std::int64_t>(0, lengthFrames_ - position_)));
    }
    // 0 frames on an error as at the end.
    result.frames = maxFrames == 0 ? 0
                                   : openmpt_module_read_interleaved_float_stereo(
                                         module_.get(), outputformat::Rate, maxFrames, out);
    position_ += static_cast<std::int64_t>(result.frames);
    result.ended = result.frames == 0;
    return result;
  }

  bool seek(std::uint64_t frame) override {
    openmpt_module_error_clear(module_.get());
    openmpt_module_set_position_seconds(module_.get(),
                                        static_cast<double>(frame) / outputformat::Rate);
    if (openmpt_module_error_get_last(module_.get()) != OPENMPT_ERROR_OK) {
      return false;
    }
    position_ = static_cast<std::int64_t>(frame);
    return true;
  }

  std::int64_t lengthFrames() const override { return lengthFrames_; }
  std::uint32_t bitRateKbps() const override { return bitRateKbps_; }
  bool isModule() const override { return true; }

 private:
  ModulePtr module_;
  std::int64_t lengthFrames_ = 0;
  std::int64_t position_ = 0;  // frames rendered, from the last seek's frame on
  std::uint32_t bitRateKbps_ = 0;
};

}  // namespace

std::unique_ptr<Decoder> OpenModuleDecoder(ByteSource& source) {
  const std::uint64_t size = source.size();
  if (size == 0 || size > kMaxModuleBytes) {
    return nullptr;
  }
  std::vector<std::uint8_t> head(
      std::min<std::size_t>(openmpt_probe_file_header_get_recommended_size(), size));
  head.resize(source.readAt(0, head.data(), head.size()));
  if (openmpt_probe_file_header(OPENMPT_PROBE_FILE_HEADER_FLAGS_DEFAULT, head.data(), head.size(),
                                size, IgnoreLog, nullptr, StoreError, nullptr, nullptr,
                                nullptr) != OPENMPT_PROBE_FILE_HEADER_RESULT_SUCCESS) {
    return nullptr;
  }
  const std::vector<std::uint8_t> bytes = source.readAll(kMaxModuleBytes);
  if (bytes.size() != size) {
    return nullptr;
  }
  ModulePtr module(openmpt_module_create_from_memory2(bytes.data(), bytes.size(), IgnoreLog,
                                                      nullptr, StoreError, nullptr, nullptr,
                                                      nullptr, nullptr));
  if (module == nullptr) {
    return nullptr;
  }
  return std::make_unique<ModuleDecoder>(std::move(module), size);
}

}  // namespace tonaro::audiolib
