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

TEST_P(SpectrumShares, HalfTheMeterValuesWithinTheHundred) {
  const SharesCase& c = GetParam();
  const ZoneShares got = NextSpectrumShares(c.left, c.right, c.current);
  EXPECT_EQ(got.first, c.expected.first);
  EXPECT_EQ(got.second, c.expected.second);
}

// The values are meter values (0..100), as the meter timer hands them on.
INSTANTIATE_TEST_SUITE_P(
    Table, SpectrumShares,
    ::testing::Values(SharesCase{100, 100, {60, 25}, {50, 50}},  // full scale, from the start
                      SharesCase{100, 100, {50, 50}, {50, 50}},  // full scale held
                      SharesCase{0, 0, {60, 25}, {0, 0}},        // silence
                      SharesCase{33, 35, {0, 0}, {16, 17}},      // quiet: halves, truncated
                      SharesCase{90, 10, {60, 25}, {45, 5}},     // loud left, quiet right
                      SharesCase{10, 90, {45, 5}, {5, 45}},      // the other way round
                      SharesCase{100, 0, {50, 50}, {50, 0}},     // loud left, silent right
                      // Shares that did not come from this rule (as set by hand) are
                      // still clipped: the first against the old second, the second
                      // against the new first.
                      SharesCase{100, 100, {0, 80}, {20, 50}},
                      SharesCase{100, 100, {90, 0}, {50, 50}}));

// Loud music whose two sides both stay above the middle: tick by tick the bright
// point (first + second / 2) rises and falls with the levels. Unhalved, the
// clipping would hold the split where it happened to be (75/25 here), whatever
// the music did.
TEST(SpectrumShares, BrightPointFollowsLoudMusicOnBothSides) {
  struct Tick {
    int left, right;
    ZoneShares expected;
  };
  const Tick ticks[] = {
      {90, 95, {45, 47}}, {70, 75, {35, 37}},  {96, 92, {48, 46}}, {60, 66, {30, 33}},
      {84, 80, {42, 40}}, {100, 98, {50, 49}}, {58, 62, {29, 31}}, {76, 72, {38, 36}},
  };
  ZoneShares shares;  // 60, 25 as the display starts
  double brightBefore = shares.first + shares.second / 2.0;
  int levelsBefore = 0;
  for (const Tick& t : ticks) {
    shares = NextSpectrumShares(t.left, t.right, shares);
    EXPECT_EQ(shares.first, t.expected.first) << t.left << "/" << t.right;
    EXPECT_EQ(shares.second, t.expected.second) << t.left << "/" << t.right;
    const double bright = shares.first + shares.second / 2.0;
    const int levels = t.left + t.right;
    if (levelsBefore != 0) {
      // Louder on both sides: higher; quieter: lower.
      EXPECT_EQ(levels > levelsBefore, bright > brightBefore) << t.left << "/" << t.right;
      EXPECT_NE(bright, brightBefore) << t.left << "/" << t.right;
    }
    brightBefore = bright;
    levelsBefore = levels;
  }
}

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
