#include <gtest/gtest.h>

#include <cmath>

#include "WidgetTestSupport.h"
#include "widgets/SpectrumDisplay.h"

namespace tonaro::ui {
namespace {

using test::GreyAt;
using test::RgbAt;

constexpr QRgb kBackground = 0xF4F4F4;

// The spectrum as in the window, 225 x 57 inside two one-pixel bevels: 221 x 53 inside.
std::unique_ptr<SpectrumDisplay> MakeSpectrum(int s1, int s2) {
  auto spectrum = std::make_unique<SpectrumDisplay>();
  spectrum->resize(225, 57);
  spectrum->setZoneShares(s1, s2);
  return spectrum;
}

// Rows of the inner area that carry segments, and their brightness, in the column at x.
std::vector<std::pair<int, int>> SegmentRows(const QImage& image, const QRect& inner, int x) {
  std::vector<std::pair<int, int>> rows;
  for (int y = inner.top(); y <= inner.bottom(); ++y) {
    if (RgbAt(image, x, y) != kBackground) rows.emplace_back(y, GreyAt(image, x, y));
  }
  return rows;
}

struct BrightCase {
  int s1;
  int s2;
  double heightShare;  // of the inner height, above the bottom edge
};
void PrintTo(const BrightCase& c, std::ostream* os) { *os << c.s1 << "/" << c.s2; }

class SpectrumBrightPointTest : public ::testing::TestWithParam<BrightCase> {};

TEST_P(SpectrumBrightPointTest, BrightestSegmentSitsAtTheSharePoint) {
  const BrightCase& c = GetParam();
  auto spectrum = MakeSpectrum(c.s1, c.s2);
  const QImage image = test::Grab(spectrum.get());
  const QRect inner = spectrum->innerRect();
  ASSERT_EQ(inner, QRect(2, 2, 221, 53));

  const auto rows = SegmentRows(image, inner, inner.left() + 10);
  ASSERT_FALSE(rows.empty());
  const auto brightest = std::max_element(
      rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  // The point share % of the height above the bottom edge, never below the bottom row.
  const double pointY = inner.top() + inner.height() * (1.0 - c.heightShare);
  const double expected = std::min(pointY, inner.bottom() + 0.5);
  // Segments sit on every other row, so the nearest one is within a row and a half.
  EXPECT_LE(std::abs(brightest->first + 0.5 - expected), 1.5)
      << c.s1 << "/" << c.s2 << ": brightest row " << brightest->first << ", point " << expected;
  EXPECT_GE(brightest->second, 0xD0);  // close to 0xDDDDDD

  // Brightening down to the point, darkening below it.
  for (size_t i = 1; i < rows.size(); ++i) {
    if (rows[i].first <= brightest->first) {
      EXPECT_GE(rows[i].second, rows[i - 1].second) << "row " << rows[i].first;
    } else {
      EXPECT_LE(rows[i].second, rows[i - 1].second) << "row " << rows[i].first;
    }
  }
  // The top starts at 0x737373 unless the bright point is up there.
  if (brightest->first > inner.top() + 2) {
    EXPECT_LE(std::abs(rows.front().second - 0x73), 8);
  }
}

INSTANTIATE_TEST_SUITE_P(Shares, SpectrumBrightPointTest,
                         ::testing::Values(BrightCase{75, 25, 0.875},  // loud: 87.5 %
                                           BrightCase{0, 0, 0.0},      // silence: bottom row
                                           BrightCase{60, 25, 0.725},  // the start values
                                           BrightCase{100, 0, 1.0},    // the very top
                                           BrightCase{20, 10, 0.25}));

TEST(SpectrumDisplayTest, DrawsTwentyFourEqualColumnsOfOnePixelSegments) {
  auto spectrum = MakeSpectrum(60, 25);
  const QImage image = test::Grab(spectrum.get());
  const QRect inner = spectrum->innerRect();
  const int bottom = inner.bottom();

  // Along the bottom row: 24 runs of 8 segment pixels with one-pixel gaps.
  std::vector<std::pair<int, int>> runs;  // start, length
  for (int x = inner.left(); x <= inner.right(); ++x) {
    if (RgbAt(image, x, bottom) == kBackground) continue;
    if (!runs.empty() && runs.back().first + runs.back().second == x) {
      ++runs.back().second;
    } else {
      runs.emplace_back(x, 1);
    }
  }
  ASSERT_EQ(runs.size(), 24u);
  for (size_t i = 0; i < runs.size(); ++i) {
    EXPECT_EQ(runs[i].second, 8) << "column " << i;
    if (i > 0) {
      EXPECT_EQ(runs[i].first, runs[i - 1].first + 9) << "column " << i;
    }
  }
  // Every column the same gradient; rows alternate segment and gap up from the bottom.
  for (int y = inner.top(); y <= bottom; ++y) {
    const bool segmentRow = (bottom - y) % 2 == 0;
    for (const auto& run : runs) {
      const QRgb colour = RgbAt(image, run.first + 3, y);
      EXPECT_EQ(colour, RgbAt(image, runs[0].first + 3, y)) << y;
      EXPECT_EQ(colour != kBackground, segmentRow) << y;
    }
  }
}

TEST(SpectrumDisplayTest, HasARaisedOuterAndALoweredInnerBevel) {
  auto spectrum = MakeSpectrum(60, 25);
  const QImage image = test::Grab(spectrum.get());
  const int r = image.width() - 1;
  const int b = image.height() - 1;
  // Outer ring: light top-left, shadow bottom-right; inner ring the other way round.
  EXPECT_GT(GreyAt(image, 5, 0), GreyAt(image, 5, b));
  EXPECT_GT(GreyAt(image, 0, 5), GreyAt(image, r, 5));
  EXPECT_LT(GreyAt(image, 5, 1), GreyAt(image, 5, b - 1));
  EXPECT_LT(GreyAt(image, 1, 5), GreyAt(image, r - 1, 5));
}

TEST(SpectrumDisplayTest, RepaintsOnlyTheColumnsAndOnlyWhenTheBrightPointMoves) {
  auto* spectrum = new SpectrumDisplay;
  test::Host host(spectrum, QRect(12, 16, 225, 57));
  test::PaintCounter paints(spectrum);

  spectrum->setZoneShares(60, 25);  // the start values: nothing moves
  test::Flush();
  EXPECT_EQ(paints.count(), 0);

  const int row = spectrum->brightRow();
  spectrum->setZoneShares(61, 24);  // 73 % instead of 72.5 %: the same row
  ASSERT_EQ(spectrum->brightRow(), row);
  test::Flush();
  EXPECT_EQ(paints.count(), 0);
  EXPECT_EQ(spectrum->zoneShare1(), 61);
  EXPECT_EQ(spectrum->zoneShare2(), 24);

  spectrum->setZoneShares(75, 25);
  test::Flush();
  EXPECT_EQ(paints.count(), 1);
  // The bevels and the margins stay as they were.
  EXPECT_TRUE(spectrum->innerRect().contains(paints.region().boundingRect()));

  // What is on screen after such repaints is a fresh picture of the same shares.
  for (auto shares : {std::pair{0, 0}, std::pair{40, 30}, std::pair{90, 10}}) {
    spectrum->setZoneShares(shares.first, shares.second);
    test::Flush();
    auto fresh = MakeSpectrum(shares.first, shares.second);
    EXPECT_EQ(test::OnScreen(spectrum), test::Grab(fresh.get())) << shares.first;
  }
}

}  // namespace
}  // namespace tonaro::ui
