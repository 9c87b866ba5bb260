// The output window as the output feeds it: the latest frame is what it paints, scaled into its
// picture shape with the key over black; it opens fitted to its screen and a double click puts
// it in full screen and back, telling whoever remembers its place.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include "platform/strings.h"
#include "ui/output_window.h"

namespace orvella {
namespace {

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

  window.outputStarted(64, 36);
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

TEST(OutputWindow, OpensFittedToItsScreenAndADoubleClickTogglesFullScreen) {
  QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  const QSize room = screen->availableGeometry().size();
  struct Case {
    int width, height;
    QSize expected;
  };
  const QSize hd = QSize(1920, 1080).width() > room.width() || 1080 > room.height()
                       ? QSize(1920, 1080).scaled(room, Qt::KeepAspectRatio)
                       : QSize(1920, 1080);
  const Case cases[] = {{1920, 1080, hd}, {720, 486, QSize(648, 486).boundedTo(room)}};
  for (const Case& c : cases) {
    OutputWindow window;
    window.outputStarted(c.width, c.height);
    window.showFed({QStringLiteral("no such screen"), false});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.size(), c.expected) << c.width << "x" << c.height;
  }

  OutputWindow window;
  std::vector<OutputWindowPlace> told;
  window.setPlaceHandler([&](const OutputWindowPlace& p) { told.push_back(p); });
  window.outputStarted(1280, 720);
  window.showFed({screen->name(), true});
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_TRUE(window.isFullScreen()) << "the remembered state";
  QTest::mouseDClick(&window, Qt::LeftButton);
  EXPECT_FALSE(window.isFullScreen());
  QTest::mouseDClick(&window, Qt::LeftButton);
  EXPECT_TRUE(window.isFullScreen());
  ASSERT_GE(told.size(), 2u);
  EXPECT_FALSE(told[told.size() - 2].fullScreen);
  EXPECT_TRUE(told.back().fullScreen);
  EXPECT_EQ(told.back().screen, screen->name());
}

}  // namespace
}  // namespace orvella
