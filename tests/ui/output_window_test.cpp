// The output window as the output feeds it: the latest frame is what it paints, scaled into its
// picture shape with the key over black, an interlaced one field by field; it opens fitted to its
// screen and a double click puts it in full screen and back, telling whoever remembers its place.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include "platform/strings.h"
#include "ui/output_window.h"

namespace orvella {
namespace {

VideoMode modeOf(int width, int height, FieldOrder fields = FieldOrder::Progressive) {
  return VideoMode{"test", width, height, 333667, 30000, 1001, fields, 1, 1};
}

struct Frame {
  Frame(int w, int h, uint32_t pixel) : pixels(static_cast<size_t>(w) * h, pixel) {
    f.width = w;
    f.height = h;
    f.pixels = pixels.data();
  }
  std::vector<uint32_t> pixels;
  ArrivedFrame f;
};

TEST(OutputWindow, IsTitledInTheInterfaceLanguage) {
  const std::pair<uint16_t, const char*> titles[] = {
      {kLanguageEnglish, "Output"}, {kLanguageKorean, "출력"}, {kLanguageChinese, "输出"}};
  for (const auto& [language, title] : titles) {
    installUiLanguage(language);
    EXPECT_EQ(OutputWindow().windowTitle(), QString::fromUtf8(title)) << language;
  }
  installUiLanguage(kLanguageEnglish);
}

TEST(OutputWindow, PaintsTheLatestFrameFittedWithItsKeyOverBlack) {
  OutputWindow window;
  window.showFed({});
  EXPECT_FALSE(window.isVisible()) << "nothing shows before the output feeds it";

  window.outputStarted(modeOf(64, 36));
  window.showFed({});
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // A slow window: three frames came before it looked; it shows the last, half-keyed red.
  const Frame a(64, 36, 0xFF00FF00), b(64, 36, 0xFF0000FF), c(64, 36, 0x80800000);
  for (const Frame* f : {&a, &b, &c}) window.consumeFrame(f->f);
  EXPECT_TRUE(window.takeLatestFrame());
  EXPECT_FALSE(window.takeLatestFrame()) << "nothing newer";
  EXPECT_EQ(window.shownFrame().pixel(10, 10), 0x80800000u);

  // Wider than the picture: black bars either side, the frame premultiplied over black.
  window.resize(200, 72);
  const QImage painted = window.grab().toImage();
  EXPECT_EQ(painted.pixel(100, 36) & 0xFFFFFFu, 0x800000u);
  EXPECT_EQ(painted.pixel(10, 36) & 0xFFFFFFu, 0u);
  EXPECT_EQ(painted.pixel(190, 36) & 0xFFFFFFu, 0u);

  // A frame of another size than the start's is not taken.
  const Frame other(32, 18, 0xFFFFFFFF);
  window.consumeFrame(other.f);
  EXPECT_FALSE(window.takeLatestFrame());
  window.outputStopped();
  EXPECT_EQ(window.shownFrame().pixel(10, 10), 0x80800000u) << "the last frame stays after the stop";
}

// A vertical edge that moved between the two fields of a woven frame: the even rows have it at
// x = 5, the odd ones at x = 9, and each row is a shade brighter than the one above it.
TEST(OutputWindow, ShowsAnInterlacedOutputFieldByFieldAndAProgressiveOneAsItIs) {
  constexpr int kW = 16, kH = 8;
  const auto grey = [](int v) { return 0xFF000000u | static_cast<uint32_t>(v * 0x010101); };
  const auto edgeOf = [](int parity) { return parity == 0 ? 5 : 9; };
  Frame woven(kW, kH, 0xFF000000);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < edgeOf(y & 1); ++x) woven.pixels[y * kW + x] = grey(0x10 * (y + 1));
  const QImage asWoven(reinterpret_cast<const uchar*>(woven.pixels.data()), kW, kH, kW * 4,
                       QImage::Format_ARGB32_Premultiplied);

  // Every row shows the edge where this field has it: no combing.
  const auto edgeEverywhere = [&](const QImage& shown, int edge) {
    for (int y = 0; y < kH; ++y)
      if (shown.pixel(edge - 1, y) == 0xFF000000u || shown.pixel(edge, y) != 0xFF000000u) return false;
    return true;
  };
  struct Case {
    FieldOrder fields;
    int first;  // the rows shown first; -1 progressive
    // A row between two of the first field's, the mean of them, and an edge row, its neighbour.
    int between, betweenShade, edgeRow, edgeShade;
  };
  const Case cases[] = {{FieldOrder::TopFirst, 0, 3, 0x40, 7, 0x70},
                        {FieldOrder::BottomFirst, 1, 4, 0x50, 0, 0x20},
                        {FieldOrder::Progressive, -1, 0, 0, 0, 0}};
  for (const Case& c : cases) {
    OutputWindow window;
    window.outputStarted(modeOf(kW, kH, c.fields));
    window.showFed({});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.consumeFrame(woven.f);
    ASSERT_TRUE(window.takeLatestFrame());
    const QImage first = window.shownFrame();
    ASSERT_EQ(first.size(), QSize(kW, kH));
    if (c.first < 0) {
      EXPECT_EQ(first, asWoven) << "a progressive frame is shown as it is";
      EXPECT_FALSE(window.showSecondField());
      continue;
    }
    EXPECT_TRUE(edgeEverywhere(first, edgeOf(c.first))) << c.first;
    EXPECT_EQ(first.pixel(0, c.between), grey(c.betweenShade)) << c.first;
    EXPECT_EQ(first.pixel(0, c.edgeRow), grey(c.edgeShade)) << c.first;
    EXPECT_EQ(first.pixel(0, c.first + 2), grey(0x10 * (c.first + 3))) << "its own rows as they are";

    ASSERT_TRUE(window.showSecondField());
    EXPECT_TRUE(edgeEverywhere(window.shownFrame(), edgeOf(1 - c.first))) << c.first;
    EXPECT_FALSE(window.showSecondField()) << "one second field per frame";
    // Painted ten times as large: the middle of each pixel between the two edges is the field's.
    window.resize(kW * 10, kH * 10);
    const QImage painted = window.grab().toImage();
    for (int y : {0, 1})
      EXPECT_NEAR(qGray(painted.pixel(65, y * 10 + 5)), qGray(window.shownFrame().pixel(6, y)), 2)
          << "the window paints the field on show, row " << y;
  }
}

// On the one offscreen screen: the corner the placement chooses, and back there from full screen
// wherever the operator had put it.
TEST(OutputWindow, OpensWhereItsPlaceSaysAndComesBackFromFullScreenWhereItWas) {
  QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  const ScreenArea area{screen->name(), screen->geometry(), screen->availableGeometry()};
  for (const QSize output : {QSize(1920, 1080), QSize(720, 486)}) {
    OutputWindow window;
    window.outputStarted(modeOf(output.width(), output.height()));
    window.showFed({QStringLiteral("no such screen"), false});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QSize shape = output.height() == 486 ? QSize(648, 486) : output;
    EXPECT_EQ(window.geometry(), chooseOutputWindowOpening({area}, 0, {}, shape).framed) << output.height();
  }

  OutputWindow window;
  std::vector<OutputWindowPlace> told;
  window.setPlaceHandler([&](const OutputWindowPlace& p) { told.push_back(p); });
  window.outputStarted(modeOf(1280, 720));
  window.showFed({screen->name(), true});
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_TRUE(window.isFullScreen()) << "the remembered state";
  QTest::mouseDClick(&window, Qt::LeftButton);
  EXPECT_FALSE(window.isFullScreen());
  EXPECT_EQ(window.geometry(), chooseOutputWindowOpening({area}, 0, {}, QSize(1280, 720)).framed)
      << "framed where it opens framed";
  const QRect moved(40, 30, 320, 180);
  window.setGeometry(moved);
  QTest::mouseDClick(&window, Qt::LeftButton);
  EXPECT_TRUE(window.isFullScreen());
  EXPECT_EQ(window.geometry(), screen->geometry());
  QTest::mouseDClick(&window, Qt::LeftButton);
  EXPECT_FALSE(window.isFullScreen());
  EXPECT_EQ(window.geometry(), moved) << "back at the place and size it had";
  ASSERT_GE(told.size(), 3u);
  EXPECT_TRUE(told[told.size() - 2].fullScreen);
  EXPECT_FALSE(told.back().fullScreen);
  EXPECT_EQ(told.back().screen, screen->name());
}

}  // namespace
}  // namespace orvella
