/*
 * Builds the real library and hands it out as the AudioLibrary interface.
 */
#include "audio/lib/CreateAudioLibrary.h"

#include "audio/lib/RealAudioLibrary.h"

namespace tonaro {

std::unique_ptr<AudioLibrary> CreateAudioLibrary() {
  return std::make_unique<audiolib::RealAudioLibrary>();
}

}  // namespace tonaro
