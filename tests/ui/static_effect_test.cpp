/*
 * Grabs a CStaticEffect into an image and reads one pixel at its corner and one inside the icon,
 * for a plain, a highlighted and two out-of-range images.
 */
#include "ui/static_effect.h"

#include <gtest/gtest.h>

namespace orvella {
namespace {

TEST(StaticEffect, TheIconSitsOnBlackOrRedAndABadIndexDrawsNothing) {
  QPixmap green(32, 32);
  green.fill(QColor(0, 255, 0));
  const QList<QPixmap> icons{green};
  struct Case { const char* name; int index; bool highlight; QRgb corner; QRgb middle; };
  const Case cases[] = {
      {"plain", 0, false, 0x000000, 0x00FF00},
      {"highlighted", 0, true, 0xFF0000, 0x00FF00},
      {"none", -1, false, 0x123456, 0x123456},
      {"past the list", 5, true, 0x123456, 0x123456},
  };
  for (const Case& c : cases) {
    CStaticEffect icon;
    icon.setAutoFillBackground(true);
    QPalette p = icon.palette();
    // A colour unlike black, red or green, so the bad-index cases can tell an untouched background
    // from anything painted.
    p.setColor(QPalette::Window, QColor(0x12, 0x34, 0x56));
    icon.setPalette(p);
    icon.SetImageList(&icons);
    icon.SetImage(c.index, c.highlight);
    const QImage shot = icon.grab().toImage();
    EXPECT_EQ(shot.pixel(0, 0) & 0xFFFFFFu, c.corner) << c.name;
    EXPECT_EQ(shot.pixel(18, 18) & 0xFFFFFFu, c.middle) << c.name;
  }
}

}  // namespace
}  // namespace orvella
