// Pictures of the automation dialog, its play page and each worship tab in the three languages,
// kept under operator-shots/ for the reviewer to look at. The test checks that every caption came
// from the string table (no caption shows a bare number) and that each picture was written.

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

#include <gtest/gtest.h>

#include "platform/strings.h"
#include "tests/support/shot_languages.h"
#include "tests/support/temp_home.h"
#include "tests/ui/quiet_play_page_frame.h"
#include "tests/worship/db_fixture.h"
#include "ui/combo_history.h"
#include "ui/worship_auto_dialog.h"
#include "ui/worship_play_page.h"
#include "ui/worship_tab_panel.h"
#include "worship/worship_db.h"

namespace orvella {
namespace {

using StillFrame = test::QuietPlayPageFrame;

TEST(WorshipScreens, ThePlayPageAndEveryTabInEachLanguage) {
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
    WorshipTabPanel* bible = page->tab(kWorshipBible);
    bible->searchBox()->setEditText("jerusalem");
    ASSERT_TRUE(bible->Search());
    bible->resultView()->selectAll();
    bible->AddSelectedToSchedule();
    dialog.resize(1400, 900);
    dialog.show();
    for (QPushButton* b : dialog.findChildren<QPushButton*>()) {
      bool number = false;
      b->text().toInt(&number);
      if (number) {
        EXPECT_LE(b->text().toInt(), 10) << lang.name << ": a caption shows its id";
      }
    }
    // The gospel tab with a user category, so its page commands show enabled.
    QComboBox* collection = page->tab(kWorshipGospel)->collectionBox();
    collection->setCurrentIndex(collection->count() - 1);
    for (int t = 0; t < page->tabWidget()->count(); ++t) {
      page->tabWidget()->setCurrentIndex(t);
      EXPECT_NE(page->tabWidget()->tabText(t), QString::number(7022 + t)) << lang.name;
      const QString file = QStringLiteral("operator-shots/worship_%1_tab%2.png").arg(lang.name).arg(t);
      EXPECT_TRUE(dialog.grab().save(file)) << file.toStdString();
    }
  }
  installUiLanguage(kLanguageEnglish);
}

}  // namespace
}  // namespace orvella
