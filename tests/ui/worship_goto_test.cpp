// The Bible tab's go-to box and the Return key on the play page, in the automation dialog as the
// operator meets them: Return runs the box it is typed in and nothing else, history is offered but
// never typed for the operator, and a go-to shows the place asked for.

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include "platform/strings.h"
#include "tests/support/recording_prompter.h"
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

// The shown automation dialog over the fixture databases, on the Bible tab (English KJV).
struct GotoFixture : test::OpenWorshipDbs {
  test::RecordingPrompter prompter;
  test::QuietPlayPageFrame frame;
  std::unique_ptr<CAutoDlg> dialog;

  explicit GotoFixture(uint16_t language = kLanguageEnglish) {
    EXPECT_TRUE(installUiLanguage(language));
    dialog = std::make_unique<CAutoDlg>(&frame);
    page()->InitDatabases(&db, 1, kLanguageEnglish);
    page()->SetProject(nullptr, false);
    dialog->resize(1400, 900);
    dialog->show();
    // Active, as under the operator's hands: the completer follows only a focused box.
    dialog->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
  }
  ~GotoFixture() { installUiLanguage(kLanguageEnglish); }
  CPropAutoWS* page() const { return dialog->page(); }
  WorshipTabPanel* bible() const { return page()->tab(kWorshipBible); }
  // The verses the list shows, as "chapter:verse".
  QStringList shown() const {
    QStringList out;
    const WorshipRows& rows = bible()->resultModel()->rows();
    for (int r = 0; r < rows.size(); ++r) out << QStringLiteral("%1:%2").arg(rows.chapter(r)).arg(rows.verse(r));
    return out;
  }
};

// Types into a field as the operator does, then presses Return there. The keys go where the
// window system sends them, to the focused widget: a combo box's own, which hands them to its
// line edit.
void typeAndReturn(QWidget* field, const QString& text) {
  field->setFocus();
  QWidget* focused = QApplication::focusWidget();
  ASSERT_NE(focused, nullptr);
  QTest::keyClick(focused, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(focused, Qt::Key_Delete);
  for (QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(focused, &press);
  }
  QTest::keyClick(focused, Qt::Key_Return);
}

TEST(WorshipGotoKeys, ReturnRunsTheBoxItIsTypedInAndNothingElse) {
  GotoFixture f;
  WorshipTabPanel* bible = f.bible();
  for (const char* keyword : {"jerusalem", ""}) {
    bible->searchBox()->setEditText(QString::fromUtf8(keyword));
    typeAndReturn(bible->gotoBox(), QStringLiteral(u"시 122:7"));
    EXPECT_EQ(f.shown(), QStringList{"122:7"}) << "keyword '" << keyword << "'";
    EXPECT_EQ(f.prompter.ids(), std::vector<int>{}) << "keyword '" << keyword << "'";
  }
  // Return in Move to searches nothing either: it is the play key there, which empties the field.
  bible->searchBox()->setEditText(QStringLiteral("jerusalem"));
  typeAndReturn(f.page()->moveToField(), QStringLiteral("1"));
  EXPECT_EQ(f.shown(), QStringList{"122:7"});
  EXPECT_EQ(f.prompter.ids(), std::vector<int>{});
  EXPECT_EQ(f.page()->moveToField()->text(), QString());
  // A search box runs its own search once: one message for an empty keyword, not two.
  WorshipTabPanel* hymns = f.page()->tab(kWorshipHymn);
  f.page()->tabWidget()->setCurrentIndex(kWorshipHymn);
  typeAndReturn(hymns->searchBox(), QString());
  EXPECT_EQ(f.prompter.ids(), std::vector<int>{7128});
}

TEST(WorshipGotoKeys, HistoryIsOfferedButReturnKeepsWhatWasTyped) {
  GotoFixture f;
  WorshipTabPanel* bible = f.bible();
  bible->gotoBox()->AddToHistory(QStringLiteral(u"시 122:67"));
  typeAndReturn(bible->gotoBox(), QStringLiteral(u"시 122:6"));
  EXPECT_EQ(bible->gotoBox()->currentText(), QStringLiteral(u"시 122:6"));
  ASSERT_FALSE(f.shown().isEmpty());
  EXPECT_EQ(f.shown().front(), "122:6");
  EXPECT_EQ(bible->gotoBox()->itemText(0), QStringLiteral(u"시 122:6"));
}

// The book boxes speak the operator's language, the queries the tables' Korean abbreviations, and
// an English reference is understood in every language.
TEST(WorshipGotoKeys, BooksInTheOperatorsLanguageAndEnglishReferencesEverywhere) {
  struct Case { uint16_t language; const char* first; const char* psalms; };
  const Case cases[] = {{kLanguageEnglish, "Gen", "Ps"}, {kLanguageKorean, "창", "시"}, {kLanguageChinese, "Gen", "Ps"}};
  for (const Case& c : cases) {
    GotoFixture f(c.language);
    WorshipTabPanel* bible = f.bible();
    QComboBox* old = bible->oldTestamentBox();
    EXPECT_EQ(old->itemText(0), QString::fromUtf8(c.first)) << c.language;
    EXPECT_EQ(bible->newTestamentBox()->itemText(3), c.language == kLanguageKorean ? QStringLiteral(u"요") : "John");
    old->setCurrentIndex(18);
    emit old->activated(18);
    EXPECT_EQ(old->currentText(), QString::fromUtf8(c.psalms)) << c.language;
    EXPECT_EQ(bible->bibleBook(), QStringLiteral(u"시")) << c.language;
    EXPECT_EQ(f.shown(), (QStringList{"122:6", "122:7", "125:2"})) << c.language;

    typeAndReturn(bible->gotoBox(), QStringLiteral("Matthew 2:1"));
    EXPECT_EQ(f.shown(), QStringList{"2:1"}) << c.language;
    EXPECT_EQ(bible->bibleBook(), QStringLiteral(u"마")) << c.language;
    EXPECT_EQ(bible->newTestamentBox()->currentIndex(), 0) << c.language;
    EXPECT_EQ(f.prompter.ids(), std::vector<int>{}) << c.language;
  }
}

// Korean and Chinese book names, in full or abbreviated, reach the same verses in every
// interface language, in the go-to box and typed into a book box (which then shows the book in
// its own words again).
TEST(WorshipGotoKeys, BookNamesOfTheThreeLanguagesInEveryLanguage) {
  for (uint16_t language : {kLanguageEnglish, kLanguageKorean, kLanguageChinese}) {
    SCOPED_TRACE(language);
    GotoFixture f(language);
    WorshipTabPanel* bible = f.bible();
    typeAndReturn(bible->gotoBox(), QStringLiteral(u"马太福音 2:1"));
    EXPECT_EQ(f.shown(), QStringList{"2:1"});
    EXPECT_EQ(bible->bibleBook(), QStringLiteral(u"마"));
    typeAndReturn(bible->gotoBox(), QStringLiteral(u"诗 122:7"));
    EXPECT_EQ(f.shown(), QStringList{"122:7"});
    typeAndReturn(bible->gotoBox(), QStringLiteral(u"시편 122:6"));
    EXPECT_EQ(f.shown(), QStringList{"122:6"});
    EXPECT_EQ(f.prompter.ids(), std::vector<int>{});

    QComboBox* old = bible->oldTestamentBox();
    QComboBox* fresh = bible->newTestamentBox();
    typeAndReturn(old, QStringLiteral(u"太"));  // Matthew, typed into the Old Testament's box
    EXPECT_EQ(bible->bibleBook(), QStringLiteral(u"마"));
    EXPECT_EQ(fresh->currentIndex(), 0);
    EXPECT_EQ(old->currentText(), old->itemText(old->currentIndex())) << "the box shows its own book again";
    typeAndReturn(old, QStringLiteral(u"诗篇"));
    EXPECT_EQ(bible->bibleBook(), QStringLiteral(u"시"));
    EXPECT_EQ(old->currentIndex(), 18);
    EXPECT_EQ(old->currentText(), language == kLanguageKorean ? QStringLiteral(u"시") : QStringLiteral("Ps"));
    EXPECT_EQ(f.shown(), (QStringList{"122:6", "122:7", "125:2"}));
    EXPECT_EQ(f.prompter.ids(), std::vector<int>{});
    typeAndReturn(fresh, QStringLiteral("Psalmody"));
    EXPECT_EQ(f.prompter.ids(), std::vector<int>{kMsgIllegalKeyword});
    EXPECT_EQ(bible->bibleBook(), QStringLiteral(u"시"));
    EXPECT_EQ(fresh->currentText(), fresh->itemText(fresh->currentIndex()));
  }
}

}  // namespace
}  // namespace orvella
