/*
 * Renders each button Glyph and checks that it is a white symbol on a 0x737373 square, distinct
 * from every other glyph, with next and previous as mirror images and play pointing right. Checks
 * that MakeGlyph's icon gives pixmaps equal to RenderGlyph at each size asked for, and a lighter
 * corner when disabled. Checks that ProductLabel draws "Tonaro" with a fainter reflection beneath
 * that fades downwards.
 */
#include <gtest/gtest.h>

#include "WidgetTestSupport.h"
#include "widgets/ButtonGlyph.h"
#include "widgets/ProductLabel.h"

namespace tonaro::ui {
namespace {

using test::RgbAt;

constexpr Glyph kGlyphs[] = {Glyph::Previous, Glyph::Play, Glyph::Pause,
                             Glyph::Stop,     Glyph::Next, Glyph::OpenFolder};

// A pixel counts as white at grey 0xF0 or above.
int WhitePixels(const QImage& image) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) count += test::GreyAt(image, x, y) >= 0xF0;
  }
  return count;
}

TEST(ButtonGlyphTest, EachIsAWhiteSymbolOnAGreySquare) {
  std::vector<QImage> images;
  for (Glyph glyph : kGlyphs) {
    const QImage image = RenderGlyph(glyph, 16).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(image.size(), QSize(16, 16));
    for (QPoint corner : {QPoint(0, 0), QPoint(15, 0), QPoint(0, 15), QPoint(15, 15)}) {
      EXPECT_EQ(RgbAt(image, corner.x(), corner.y()), 0x737373u) << int(glyph);
    }
    const int white = WhitePixels(image);
    EXPECT_GE(white, 15) << int(glyph);
    // At most half of the 256 pixels may be white, which keeps the grey square visible.
    EXPECT_LE(white, 16 * 16 / 2) << int(glyph);
    // Each glyph is compared with every one rendered before it, so no two may be equal.
    for (const QImage& other : images) EXPECT_NE(image, other) << int(glyph);
    images.push_back(image);
  }
  // "<<" is ">>" seen in a mirror; play points right.
  const QImage next = RenderGlyph(Glyph::Next, 16).convertToFormat(QImage::Format_RGB32);
  const QImage previous = RenderGlyph(Glyph::Previous, 16).convertToFormat(QImage::Format_RGB32);
  int differing = 0;
  const QImage mirrored = next.mirrored(true, false);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      // After mirroring next, at most 4 pixels may differ from previous by more than 40 grey
      // levels.
      differing += std::abs(test::GreyAt(mirrored, x, y) - test::GreyAt(previous, x, y)) > 40;
    }
  }
  EXPECT_LE(differing, 4);
  const QImage play = RenderGlyph(Glyph::Play, 16).convertToFormat(QImage::Format_RGB32);
  int leftWhite = 0, rightWhite = 0;
  for (int y = 0; y < 16; ++y) {
    // Column 6 must hold more white than column 10: the triangle is wider at the left, so it
    // points right.
    leftWhite += test::GreyAt(play, 6, y) >= 0xF0;
    rightWhite += test::GreyAt(play, 10, y) >= 0xF0;
  }
  EXPECT_GT(leftWhite, rightWhite);
}

TEST(ButtonGlyphTest, IconGivesSharpPixmapsAtEverySizeAndAGreyedDisabledOne) {
  const QIcon icon = MakeGlyph(Glyph::Stop);
  ASSERT_FALSE(icon.isNull());
  for (int side : {13, 16, 20, 32}) {
    const QImage image = icon.pixmap(QSize(side, side)).toImage();
    EXPECT_EQ(image.size(), QSize(side, side));
    EXPECT_EQ(image.convertToFormat(QImage::Format_RGB32),
              RenderGlyph(Glyph::Stop, side).convertToFormat(QImage::Format_RGB32))
        << side;
  }
  const QImage disabled = icon.pixmap(QSize(16, 16), QIcon::Disabled).toImage();
  // The disabled pixmap's corner must be lighter than the enabled 0x73 grey.
  EXPECT_GT(test::GreyAt(disabled, 0, 0), 0x73);
}

TEST(ProductLabelTest, DrawsTheNameWithAFadingMirrorImageBeneath) {
  ProductLabel label;
  label.resize(113, 37);
  EXPECT_EQ(label.text(), "Tonaro");
  const QImage image = test::Grab(&label);

  // Rows that hold ink, and how dark they get.
  std::vector<int> darkest(image.height(), 255);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x)
      darkest[y] = qMin(darkest[y], test::GreyAt(image, x, y));
  }
  // The name itself: dark grey in the upper part.
  const int nameDark = *std::min_element(darkest.begin(), darkest.begin() + 20);
  EXPECT_LE(nameDark, 0x80);
  // Find the last row of the name: after it the ink is much fainter.
  int baseline = -1;
  // Scanning up from row 19, the first row at 0x90 or darker is taken as the name's last row.
  for (int y = 19; y > 0; --y) {
    if (darkest[y] <= 0x90) {
      baseline = y;
      break;
    }
  }
  ASSERT_GT(baseline, 10);
  // Two rows under that row must already hold reflection ink that is lighter than the name.
  const int mirrorRow = baseline + 2;
  ASSERT_LT(mirrorRow, image.height());
  EXPECT_LT(darkest[mirrorRow], 0xF0) << "a reflection below the name";
  EXPECT_GT(darkest[mirrorRow], nameDark + 0x20) << "fainter than the name";
  // It fades out downwards.
  EXPECT_GE(darkest[image.height() - 1], darkest[mirrorRow]);

  // The row just below the name mirrors the row just above its foot: ink in the same columns.
  auto inkColumns = [&](int y) {
    std::vector<bool> ink(image.width());
    for (int x = 0; x < image.width(); ++x) ink[x] = test::GreyAt(image, x, y) < 0xE8;
    return ink;
  };
  const auto above = inkColumns(baseline - 2);
  const auto below = inkColumns(baseline + 3);
  int same = 0, inked = 0;
  for (int x = 0; x < image.width(); ++x) {
    if (above[x]) {
      ++inked;
      same += below[x];
    }
  }
  ASSERT_GT(inked, 5);
  // At least 70 % of inked columns above the foot must also be inked below it: same x 10 >= inked
  // x 7.
  EXPECT_GE(same * 10, inked * 7);
}

}  // namespace
}  // namespace tonaro::ui
