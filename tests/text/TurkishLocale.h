#pragma once

// A C library locale whose letter-case rule differs from ASCII's: in Turkish,
// tolower('I') is a dotless i. Tests of case-insensitive matching run under it.

#include <gtest/gtest.h>

#include <cctype>
#include <clocale>
#include <string>

namespace tonaro {

class TurkishLocale : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::setlocale(LC_ALL, nullptr);
    // scripts/setup-deps generates it, so that this runs wherever the tests
    // are run the documented way.
    ASSERT_NE(std::setlocale(LC_ALL, "tr_TR.ISO-8859-9"), nullptr)
        << "no Turkish locale: run scripts/setup-deps";
    // The locale does what makes this test worth having.
    ASSERT_NE(std::tolower('I'), 'i');
  }
  void TearDown() override { std::setlocale(LC_ALL, previous_.c_str()); }

 private:
  std::string previous_;
};

}  // namespace tonaro
