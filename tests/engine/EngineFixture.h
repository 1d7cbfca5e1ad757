#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "audio/AudioEngine.h"
#include "fakes/FakeAudioLibrary.h"

namespace tonaro::enginetest {

using fakes::BytesOfMs;

inline void* const kWindow = reinterpret_cast<void*>(0x1234);

// An engine on a recording fake library; the log starts empty after
// construction unless a test looks at it before ClearLog().
class EngineTest : public ::testing::Test {
 protected:
  EngineTest() : engine(lib, kWindow) {
    constructionLog = lib.Log();
    lib.ClearLog();
  }

  fakes::FakeAudioLibrary lib;
  TAudioEngine engine;
  std::vector<std::string> constructionLog;
};

}  // namespace tonaro::enginetest
