#include <gtest/gtest.h>

#include <QLocale>
#include <clocale>

#include "rules/FormatTime.h"

namespace tonaro::ui {
namespace {

struct TimeCase {
  int seconds;
  const char* text;
};

class FormatTimeTest : public ::testing::TestWithParam<TimeCase> {};

TEST_P(FormatTimeTest, GivesMinutesAndSeconds) {
  EXPECT_EQ(FormatTime(GetParam().seconds).toStdString(), GetParam().text);
}

// Past the hour the minutes count on: an hour of radio is not "00:00" again.
INSTANTIATE_TEST_SUITE_P(Table, FormatTimeTest,
                         ::testing::Values(TimeCase{0, "00:00"}, TimeCase{59, "00:59"},
                                           TimeCase{60, "01:00"}, TimeCase{125, "02:05"},
                                           TimeCase{3599, "59:59"}, TimeCase{3600, "60:00"},
                                           TimeCase{3725, "62:05"}, TimeCase{4500, "75:00"},
                                           TimeCase{6000, "100:00"}));

TEST(FormatTimeLocale, ColonAlsoWhereTheTimeSeparatorIsAFullStop) {
  const QLocale finnish(QLocale::Finnish, QLocale::Finland);
  // The setting only means something if that locale really writes "H.mm".
  ASSERT_TRUE(finnish.timeFormat(QLocale::ShortFormat).contains(u'.'));
  const QLocale saved;
  QLocale::setDefault(finnish);
  const char* savedC = std::setlocale(LC_ALL, nullptr);
  const std::string savedCName = savedC ? savedC : "C";
  std::setlocale(LC_ALL, "fi_FI.UTF-8");  // may be missing; Qt's default is set anyway

  EXPECT_EQ(FormatTime(125).toStdString(), "02:05");
  EXPECT_EQ(FormatTime(3725).toStdString(), "62:05");

  std::setlocale(LC_ALL, savedCName.c_str());
  QLocale::setDefault(saved);
}

}  // namespace
}  // namespace tonaro::ui
