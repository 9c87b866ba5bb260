// Both modes of the colour dialog in each interface language, kept as pictures under
// operator-shots/ beside the test binary for a person to look at.

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include "platform/strings.h"
#include "ui/color_dialog.h"
#include "ui/gradient_ctrl.h"

namespace orvella {
namespace {

TEST(ColorDialogShots, BothModesInEveryLanguage) {
  struct Language {
    uint16_t id;
    const char* name;
    const char* cjkFamily;
    const char* solid;     // 7005
    const char* linear;    // 7003
  };
  const Language languages[] = {
      {kLanguageEnglish, "en", "NanumGothic", "Solid Color", "Linear"},
      {kLanguageKorean, "ko", "NanumGothic", "단색", "선형"},
      {kLanguageChinese, "zh", "Noto Sans CJK SC", "纯色", "线性"},
  };
  const QString dir = QCoreApplication::applicationDirPath() + "/operator-shots";
  ASSERT_TRUE(QDir().mkpath(dir));
  const QFont before = QApplication::font();
  for (const Language& l : languages) {
    ASSERT_TRUE(installUiLanguage(l.id)) << l.name;
    // The program's own interface font: the default face with a CJK face behind it.
    QFont font = before;
    font.setFamilies({before.family(), QString::fromUtf8(l.cjkFamily)});
    QApplication::setFont(font);

    CXTColorDialog solid(0x3694F2, 0x808080, kColorStyleHex | kColorStyle3dFrame, nullptr);
    EXPECT_EQ(solid.windowTitle(), QString::fromUtf8(l.solid)) << l.name;
    solid.show();
    QApplication::processEvents();
    EXPECT_TRUE(solid.grab().save(dir + QStringLiteral("/colour_dialog_solid_%1.png").arg(l.name)));

    const float positions[] = {0.0f, 0.3f, 0.55f, 1.0f};
    const uint32_t colors[] = {0x0000FF, 0x00FFFF, 0x00AA00, 0xFF0000};
    const int alphas[] = {255, 200, 128, 255};
    CXTColorDialog gradient(positions, colors, alphas, 45, 1, true, 4, kColorStyleDefault);
    EXPECT_EQ(gradient.linearRadio()->text(), QString::fromUtf8(l.linear)) << l.name;
    gradient.pages()->setCurrentIndex(1);
    gradient.show();
    QApplication::processEvents();
    EXPECT_TRUE(gradient.grab().save(dir + QStringLiteral("/colour_dialog_gradient_%1.png").arg(l.name)));
  }
  QApplication::setFont(before);
  installUiLanguage(kLanguageEnglish);
}

}  // namespace
}  // namespace orvella
