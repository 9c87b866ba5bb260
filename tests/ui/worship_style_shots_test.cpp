// Pictures of the worship style controls on the play page and of the attributes dialog in the
// three languages, kept under operator-shots/ for the reviewer to look at. The test checks that
// no caption shows a bare string id and that each picture was written.

#include <QAbstractButton>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>

#include <gtest/gtest.h>

#include "platform/strings.h"
#include "tests/support/shot_languages.h"
#include "tests/support/temp_home.h"
#include "tests/ui/quiet_play_page_frame.h"
#include "tests/worship/db_fixture.h"
#include "ui/worship_auto_dialog.h"
#include "ui/worship_color_dialog.h"
#include "ui/worship_play_page.h"
#include "ui/worship_style_controls.h"
#include "worship/worship_db.h"

namespace orvella {
namespace {

using StillFrame = test::QuietPlayPageFrame;

// Every caption of the widget's labels and buttons came from the table: none is a 4-digit id.
void expectTranslated(QWidget* w, const char* lang) {
  auto isId = [](const QString& t) {
    bool number = false;
    const int n = t.toInt(&number);
    return number && n >= 1000;
  };
  for (QLabel* l : w->findChildren<QLabel*>()) EXPECT_FALSE(isId(l->text())) << lang << " " << l->text().toStdString();
  for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
    EXPECT_FALSE(isId(b->text())) << lang << " " << b->text().toStdString();
  for (QGroupBox* g : w->findChildren<QGroupBox*>()) EXPECT_FALSE(g->title().contains("70")) << lang;
}

TEST(WorshipStyleShots, TheStyleControlsAndTheAttributesDialogInEachLanguage) {
  test::OpenWorshipDbs dbs;
  WorshipDb& db = dbs.db;
  QDir().mkpath("operator-shots");
  for (const test::ShotLanguage& lang : test::kShotLanguages) {
    ASSERT_TRUE(installUiLanguage(lang.language)) << lang.name;
    StillFrame frame;
    CAutoDlg dialog(&frame);
    CPropAutoWS* page = dialog.page();
    page->InitDatabases(&db, 1, lang.language);
    page->SetProject(nullptr, false);
    dialog.resize(1400, 900);
    dialog.show();
    // The responsive-reading tab shows every control: the style, its reference box, the speakers.
    page->settings().play.useSeparate[kWorshipReading] = 1;
    page->tabWidget()->setCurrentIndex(kWorshipReading);
    WorshipStyleControls* controls = page->styleControls();
    expectTranslated(controls, lang.name);
    const QString pageShot = QStringLiteral("operator-shots/worship_style_%1_page.png").arg(lang.name);
    EXPECT_TRUE(dialog.grab().save(pageShot)) << pageShot.toStdString();
    const QString controlsShot = QStringLiteral("operator-shots/worship_style_%1_controls.png").arg(lang.name);
    EXPECT_TRUE(controls->grab().save(controlsShot)) << controlsShot.toStdString();

    stWorshipStyle& style = page->settings().play.styles[kWorshipReading];
    CDlgWSColor attributes(&style.layerSet, &style.textParams, &dialog);
    attributes.show();
    expectTranslated(&attributes, lang.name);
    EXPECT_NE(attributes.windowTitle(), QStringLiteral("9653"));
    const QString dialogShot = QStringLiteral("operator-shots/worship_attributes_%1.png").arg(lang.name);
    EXPECT_TRUE(attributes.grab().save(dialogShot)) << dialogShot.toStdString();
  }
  installUiLanguage(kLanguageEnglish);
}

}  // namespace
}  // namespace orvella
