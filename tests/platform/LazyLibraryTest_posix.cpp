// The loader under every library loaded at first use, on a library every
// system has (the maths library): the typed table binds each function to its
// own name, a library that cannot be loaded is said once and not tried
// again, and the test hook takes effect after a load as after a failure.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <math.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/LazyLibrary.h"

// Two of the same type, so that a function bound to the other's name
// answers wrongly instead of crashing (and neither is overloaded in C++).
#define TONARO_TEST_LIBM_FUNCTIONS(FORWARD, TABLE) TABLE(, j0) TABLE(, j1)

namespace tonaro::platform {
namespace {

TONARO_LAZY_TABLE(LibmApi, TONARO_TEST_LIBM_FUNCTIONS);

constexpr const char* kConsequence = "nothing can be counted";

std::string LibmPath() {
  Dl_info info{};
  dladdr(reinterpret_cast<void*>(&::j0), &info);
  return info.dli_fname != nullptr ? info.dli_fname : "";
}

int LoaderLines(const std::string& text) {
  int count = 0;
  for (std::size_t at = text.find("tonaro: "); at != std::string::npos;
       at = text.find("tonaro: ", at + 1)) {
    ++count;
  }
  return count;
}

class LazyTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "tonaro-lazy-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code error;
    std::filesystem::remove_all(dir_, error);
  }

  std::filesystem::path dir_;
};

TEST_F(LazyTableTest, BindsEachFunctionToItsOwnName) {
  LazyTable<LibmApi> library({"libm.so.6"}, kConsequence);
  const LibmApi* api = library.Get();
  ASSERT_NE(api, nullptr) << library.Error();
  EXPECT_EQ(api->j0(0.0), 1.0);
  EXPECT_EQ(api->j1(0.0), 0.0);
  EXPECT_NEAR(api->j1(1.0), 0.44005, 1e-5);
  EXPECT_EQ(library.Get(), api) << "made once";
  EXPECT_EQ(std::string(LibmApi::kSymbols[1]), "j1");
}

TEST_F(LazyTableTest, AFailedLoadIsSaidOnceAndNotTriedAgainUntilTheNamesAreSetAgain) {
  const std::string later = (dir_ / "libtonaro-later.so").string();
  LazyTable<LibmApi> library({later}, kConsequence);

  ::testing::internal::CaptureStderr();
  EXPECT_EQ(library.Get(), nullptr);
  const std::string error = library.Error();
  EXPECT_NE(error.find(later), std::string::npos) << error;
  // The library appears, but the answer holds without another try.
  std::filesystem::create_symlink(LibmPath(), later);
  EXPECT_EQ(library.Get(), nullptr);
  EXPECT_FALSE(library.Ensure());
  EXPECT_EQ(library.Error(), error);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(said, "tonaro: " + std::string(kConsequence) + ": " + error + "\n");

  library.SetNamesForTest({later});
  EXPECT_EQ(library.Error(), "") << "not tried yet";
  ASSERT_NE(library.Get(), nullptr) << library.Error();
  EXPECT_EQ(library.Get()->j0(0.0), 1.0);
}

TEST_F(LazyTableTest, TheHookTakesEffectAfterALoad) {
  const std::string missing = (dir_ / "libtonaro-missing.so").string();
  LazyTable<LibmApi> library({"libm.so.6"}, kConsequence);
  ASSERT_NE(library.Get(), nullptr);

  struct Case {
    std::vector<std::string> names;
    bool loads;
    std::string errorMentions;
  };
  const Case cases[] = {
      {{missing}, false, missing},
      {{}, true, ""},  // the usual names again
      {{"libc.so.6"}, false, "libc.so.6: lacks j0"},
      {{missing, "libc.so.6", "libm.so.6"}, true, ""},  // the next names are tried
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.names.empty() ? std::string("usual") : c.names.front());
    library.SetNamesForTest(c.names);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(library.Get() != nullptr, c.loads);
    EXPECT_EQ(library.Ensure(), c.loads);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(LoaderLines(said), c.loads ? 0 : 1) << said;
    if (c.loads) {
      EXPECT_EQ(library.Error(), "");
    } else {
      EXPECT_NE(library.Error().find(c.errorMentions), std::string::npos) << library.Error();
    }
  }
}

}  // namespace
}  // namespace tonaro::platform
