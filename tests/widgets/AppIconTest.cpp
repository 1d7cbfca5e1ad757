// The painted window icon against the installed icon's design: an SVG
// renderer's picture of data/tonaro.svg at the same sizes.

#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>

#include "widgets/AppIcon.h"

namespace tonaro::test {
namespace {

QImage RenderDesign(int size, const QString& folder) {
  const QString png = folder + QStringLiteral("/icon%1.png").arg(size);
  QProcess rsvg;
  rsvg.start(QStringLiteral("rsvg-convert"),
             {QStringLiteral("--width=%1").arg(size), QStringLiteral("--height=%1").arg(size),
              QStringLiteral("--format=png"), QStringLiteral("--output=") + png,
              QStringLiteral(TONARO_ICON_SVG)});
  EXPECT_TRUE(rsvg.waitForFinished(10000));
  EXPECT_EQ(rsvg.exitCode(), 0) << rsvg.readAllStandardError().toStdString();
  return QImage(png).convertToFormat(QImage::Format_ARGB32);
}

// Mean difference over every channel of every pixel, 0..255.
double MeanDifference(const QImage& a, const QImage& b) {
  long long sum = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y);
      const QRgb q = b.pixel(x, y);
      sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
             std::abs(qBlue(p) - qBlue(q)) + std::abs(qAlpha(p) - qAlpha(q));
    }
  }
  return double(sum) / (4.0 * a.width() * a.height());
}

// Share of pixels that differ by more than `limit` in some channel.
double ShareDiffering(const QImage& a, const QImage& b, int limit) {
  int count = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y);
      const QRgb q = b.pixel(x, y);
      const int most = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                 std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
      if (most > limit) ++count;
    }
  }
  return double(count) / (a.width() * a.height());
}

TEST(AppIconTest, LooksLikeTheInstalledIconAtEverySizeItIsPaintedAt) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  for (int size : {16, 32, 48}) {
    SCOPED_TRACE(size);
    const QImage painted = ui::PaintAppIcon(size).convertToFormat(QImage::Format_ARGB32);
    const QImage design = RenderDesign(size, folder.path());
    ASSERT_EQ(design.size(), painted.size());
    // Two anti-aliasing rasterisers differ a little along edges (a mean of
    // 1.3-3.0, at most 0.4 % of the pixels by more than 64). A shape out of
    // place moves the mean; a wrong colour, even on the small peak mark,
    // makes 0.8 % or more of the pixels differ by more than 64.
    EXPECT_LT(MeanDifference(painted, design), 4.0);
    EXPECT_LT(ShareDiffering(painted, design, 64), 0.006);
  }
  EXPECT_EQ(ui::AppIcon().availableSizes().size(), 3);
}

}  // namespace
}  // namespace tonaro::test
