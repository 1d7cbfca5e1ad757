#include <gtest/gtest.h>

#include "audio/AudioEngine.h"
#include "rules/DisplayRules.h"

namespace tonaro::ui {
namespace {

TEST(SeekTarget, PressOnTheBarPicksThatShareOfTheLength) {
  EXPECT_EQ(SeekTarget(121, 242, 200000), 100000);
  EXPECT_EQ(SeekTarget(0, 242, 200000), 0);
  EXPECT_EQ(SeekTarget(241, 242, 200000), 199173);  // 241/242 × 200000 = 199173.55, truncated
  EXPECT_EQ(SeekTarget(100, 242, 0), 0);            // nothing open: every press seeks to 0
  EXPECT_EQ(SeekTarget(10, 0, 5000), 0);            // a bar without width does not divide by 0
}

TEST(StateText, EachStateItsWordAndFinishedReadsStop) {
  const QString before = QStringLiteral("before");
  EXPECT_EQ(StateText(asStopped, before), "Stop");
  EXPECT_EQ(StateText(asPlaying, before), "Svira");
  EXPECT_EQ(StateText(asPaused, before), "Pauza");
  EXPECT_EQ(StateText(asFinished, before), "Stop");  // the sound has stopped
  EXPECT_EQ(StateText(0, before), before);
  EXPECT_EQ(StateText(1005, before), before);
}

struct SharesCase {
  int left, right;
  ZoneShares current;
  ZoneShares expected;
};

class SpectrumShares : public ::testing::TestWithParam<SharesCase> {};

TEST_P(SpectrumShares, MeterValuesClippedToTheHundred) {
  const SharesCase& c = GetParam();
  const ZoneShares got = NextSpectrumShares(c.left, c.right, c.current);
  EXPECT_EQ(got.first, c.expected.first);
  EXPECT_EQ(got.second, c.expected.second);
}

// The values are meter values (0..100), as the meter timer hands them on.
INSTANTIATE_TEST_SUITE_P(
    Table, SpectrumShares,
    ::testing::Values(SharesCase{100, 100, {60, 25}, {75, 25}},  // full scale
                      SharesCase{0, 0, {60, 25}, {0, 0}},        // silence
                      SharesCase{33, 33, {0, 0}, {33, 33}},      // quiet: both as they are
                      SharesCase{50, 70, {60, 25}, {50, 50}},    // second clipped by new first
                      SharesCase{90, 5, {60, 25}, {75, 5}},      // first clipped by old second
                      SharesCase{100, 0, {75, 0}, {100, 0}}));   // loud left, silent right

TEST(TitleLine, TitleLengthAndTheStars) {
  EXPECT_EQ(TitleLine(QStringLiteral("Song"), 225000), "Song (03:45) *** ");
  EXPECT_EQ(TitleLine(QStringLiteral("Mix"), 4500000), "Mix (75:00) *** ");
  EXPECT_EQ(TitleLine(QStringLiteral("Radio"), 0), "Radio (00:00) *** ");
}

TEST(RotateLeft, FirstCharacterMovesToTheEnd) {
  QString text = QStringLiteral("Song (03:45) *** ");
  for (int i = 0; i < 3; ++i) text = RotateLeft(text);
  EXPECT_EQ(text, "g (03:45) *** Son");
  EXPECT_EQ(RotateLeft(QString()), "");
}

TEST(ScrollingTitle, WholeLineUpTo26CharactersThenTheScrollingForm) {
  EXPECT_EQ(ScrollingTitleToShow("whole", "scroll", 26), "whole");
  EXPECT_EQ(ScrollingTitleToShow("whole", "scroll", 27), "scroll");
}

}  // namespace
}  // namespace tonaro::ui
