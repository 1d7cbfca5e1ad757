// The loader under every library loaded at first use, on Windows: the
// typed table binds each function to its own name in a system library, a
// library that cannot be loaded is said once, and the test hook takes
// effect after a load as after a failure.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "platform/LazyLibrary.h"

// Two of the same type, so that a function bound to the other's name
// answers wrongly instead of crashing.
#define TONARO_TEST_KERNEL_FUNCTIONS(FORWARD, TABLE) \
  TABLE(, GetCurrentProcessId) TABLE(, GetCurrentThreadId)

namespace tonaro::platform {
namespace {

TONARO_LAZY_TABLE(KernelApi, TONARO_TEST_KERNEL_FUNCTIONS);

constexpr const char* kConsequence = "nothing can be counted";
constexpr const char* kMissing = "tonaro-no-such-library.dll";

TEST(LazyTableOnWindows, BindsEachFunctionToItsOwnName) {
  LazyTable<KernelApi> library({"kernel32.dll"}, kConsequence);
  const KernelApi* api = library.Get();
  ASSERT_NE(api, nullptr) << library.Error();
  EXPECT_EQ(api->GetCurrentProcessId(), ::GetCurrentProcessId());
  EXPECT_EQ(api->GetCurrentThreadId(), ::GetCurrentThreadId());
  EXPECT_EQ(library.Get(), api) << "made once";
}

TEST(LazyTableOnWindows, AFailedLoadIsSaidOnceAndTheHookTakesEffectAfterALoad) {
  LazyTable<KernelApi> library({"kernel32.dll"}, kConsequence);
  ASSERT_NE(library.Get(), nullptr);

  library.SetNamesForTest({kMissing});
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(library.Get(), nullptr);
  EXPECT_FALSE(library.Ensure());
  const std::string said = ::testing::internal::GetCapturedStderr();
  const std::string error = library.Error();
  EXPECT_NE(error.find(kMissing), std::string::npos) << error;
  EXPECT_EQ(said, "tonaro: " + std::string(kConsequence) + ": " + error + "\n");

  library.SetNamesForTest({kMissing, "kernel32.dll"});
  ASSERT_NE(library.Get(), nullptr) << library.Error();
  EXPECT_EQ(library.Error(), "");
  library.SetNamesForTest({});
  EXPECT_NE(library.Get(), nullptr) << "the usual names again";
}

}  // namespace
}  // namespace tonaro::platform
