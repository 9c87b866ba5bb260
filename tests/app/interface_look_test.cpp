// The look of the interface in each language: the faces its texts are drawn in and the ribbon's
// Home tab at the width of a full-HD screen.

#include <gtest/gtest.h>

#include <QApplication>
#include <QGlyphRun>
#include <QRawFont>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextLayout>
#include <QToolButton>

#include "app/interface_font.h"
#include "platform/strings.h"
#include "tests/app/frame_fixture.h"
#include "ui/ribbon_bar.h"
#include "ui/ribbon_controls.h"
#include "ui/ribbon_group.h"
#include "ui/ribbon_state.h"

namespace orvella {
namespace {

// The faces that draw `text` in `font`, in order.
QStringList facesDrawing(const QString& text, const QFont& font) {
  QTextLayout layout(text, font);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  QStringList faces;
  for (const QGlyphRun& run : layout.glyphRuns()) faces << run.rawFont().familyName();
  faces.removeDuplicates();
  return faces;
}

TEST(InterfaceFont, EachLanguageDrawsItsTextsInItsOwnFace) {
  const struct {
    uint16_t language;
    QString text;
    QStringList faces;
  } cases[] = {
      // The Korean face draws a backslash as the Won sign: English keeps it from its own face.
      {kLanguageEnglish, QStringLiteral("C:\\Projects"), {"DejaVu Sans"}},
      {kLanguageEnglish, QStringLiteral("한"), {"NanumGothic"}},
      {kLanguageKorean, QStringLiteral("편집 Edit"), {"NanumGothic"}},
      {kLanguageChinese, QStringLiteral("编辑 Edit\\"), {"Noto Sans CJK SC"}},
      {0x07, QStringLiteral("Edit\\"), {"DejaVu Sans"}},  // any other stored language is English
  };
  for (const auto& c : cases) {
    const QFont font = interfaceFont(c.language, QApplication::font());
    EXPECT_EQ(facesDrawing(c.text, font), c.faces) << c.language << " " << c.text.toStdString();
    EXPECT_EQ(font.pointSizeF(), QApplication::font().pointSizeF());
  }
}

class InterfaceLook : public test::FrameFixture {
 protected:
  void TearDown() override {
    test::FrameFixture::TearDown();
    QApplication::setFont(base_);
    installUiLanguage(kLanguageEnglish);
  }
  // A new frame in the language, with its interface font.
  void startIn(uint16_t language) {
    frame.reset();
    ASSERT_TRUE(installUiLanguage(language));
    QApplication::setFont(interfaceFont(language, base_));
    frame = std::make_unique<CMainFrame>(app, nullptr);
    ASSERT_TRUE(frame->Create());
  }
  const QFont base_ = QApplication::font();
};

TEST_F(InterfaceLook, TheHomeTabFitsAFullHdFrameInEveryLanguage) {
  for (const uint16_t language : {kLanguageEnglish, kLanguageKorean, kLanguageChinese}) {
    startIn(language);
    frame->resize(1920, 1000);
    frame->show();
    QApplication::processEvents();
    QWidget* home = frame->ribbon()->findChild<QWidget*>(QStringLiteral("tab5000"));
    ASSERT_NE(home, nullptr);
    auto* scroller = qobject_cast<QScrollArea*>(home->parentWidget()->parentWidget());
    ASSERT_NE(scroller, nullptr);
    EXPECT_LE(home->minimumSizeHint().width(), scroller->viewport()->width()) << language;
    EXPECT_EQ(scroller->horizontalScrollBar()->maximum(), 0) << language << ": the tab scrolls";
    // Only what does not fit gave up its captions: the first group keeps them.
    EXPECT_FALSE(home->findChild<RibbonGroup*>(QStringLiteral("group4000"))->isCompact()) << language;
  }
}

// At the width of a full-HD screen every button of every tab shows its caption whole beside or
// under its icon ("Hardware Configuration", not its icon alone).
TEST_F(InterfaceLook, EveryRibbonButtonShowsItsCaptionInEveryLanguage) {
  for (const uint16_t language : {kLanguageEnglish, kLanguageKorean, kLanguageChinese}) {
    startIn(language);
    frame->resize(1920, 1000);
    frame->show();
    RibbonBar& ribbon = *frame->ribbon();
    for (int tab = 0; tab < ribbon.tabCount(); ++tab) {
      ribbon.selectTab(tab);
      QApplication::processEvents();
      QWidget* page = ribbon.findChild<QWidget*>(QStringLiteral("tab%1").arg(ribbon.tabCommand(tab)));
      ASSERT_NE(page, nullptr) << tab;
      for (QToolButton* button : page->findChildren<QToolButton*>()) {
        if (button->text().isEmpty() || button->property(kRibbonCommandProperty).toInt() == 0) continue;
        const std::string name = std::to_string(language) + " " + button->objectName().toStdString();
        EXPECT_NE(button->toolButtonStyle(), Qt::ToolButtonIconOnly) << name;
        EXPECT_GE(button->width(), button->sizeHint().width()) << name;
      }
    }
  }
}

// A list box of fixed choices shows each of them whole ("Solid Color", not "Solid C").
TEST_F(InterfaceLook, EveryChoiceOfTheRibbonsListBoxesShowsWhole) {
  for (const uint16_t language : {kLanguageEnglish, kLanguageKorean, kLanguageChinese}) {
    startIn(language);
    for (RibbonCombo* combo : frame->ribbon()->findChildren<RibbonCombo*>()) {
      if (combo->isEditable()) continue;  // a typed name shows its start
      ASSERT_GT(combo->count(), 0) << combo->objectName().toStdString();
      // The hint is the width the longest choice needs, with the arrow and the frame.
      EXPECT_GE(combo->width(), combo->sizeHint().width()) << language << " " << combo->objectName().toStdString();
    }
  }
}

// The font size field shows every listed size whole: "200", not "20(".
TEST_F(InterfaceLook, TheFontSizeFieldShowsThreeDigitSizesWhole) {
  for (const uint16_t language : {kLanguageEnglish, kLanguageKorean, kLanguageChinese}) {
    startIn(language);
    auto* size = frame->ribbon()->findChild<RibbonCombo*>(QStringLiteral("command203"));
    ASSERT_NE(size, nullptr);
    ASSERT_GE(size->findText("700"), 0);
    // The hint is the width the widest size needs, with the arrow and the frame.
    EXPECT_GE(size->width(), size->sizeHint().width()) << language;
  }
}

}  // namespace
}  // namespace orvella
