/*
 * Drives the find dialog and the move-to-page dialog through their real controls, looked up by
 * numeric id, and checks what they search, report and store. The find tests hand the dialog a
 * scripted search target and a profile in a temporary home. They read the target while the dialog
 * lives and the profile after it is destroyed. The page tests need no fixture: they type or choose
 * an entry and compare the resulting index, button state and dialog result.
 */
#include <gtest/gtest.h>

#include <vector>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>

#include "platform/strings.h"
#include "tests/support/recording_prompter.h"
#include "tests/support/temp_home.h"
#include "tests/ui/ui_test_input.h"
#include "ui/combo_history.h"
#include "ui/dialog_controls.h"
#include "ui/find_dialog.h"
#include "ui/move_to_page_dialog.h"

namespace orvella {
namespace {

// Answers searches from a script and records where each one started. The objects are only
// compared, never used.
class ScriptedTarget : public FindTarget {
 public:
  struct Answer {
    CLMXObject* object;
    int32_t page;
  };
  explicit ScriptedTarget(std::vector<Answer> answers) : answers_(std::move(answers)) {}
  CLMXObject* findText(const QString& text, const FindOptions& options, const CLMXObject* start,
                       int32_t* page) override {
    texts.push_back(text);
    starts.push_back(start);
    directions.push_back(options.direction);
    // Past the end of the script a search is a miss, so a test may search more often than it has
    // answers.
    const Answer a = next_ < answers_.size() ? answers_[next_++] : Answer{nullptr, -1};
    *page = a.page;
    return a.object;
  }
  void showFound(int32_t page, CLMXObject* object) override { shown.push_back({object, page}); }

  QStringList texts;
  std::vector<const CLMXObject*> starts;
  std::vector<int32_t> directions;
  std::vector<Answer> shown;

 private:
  std::vector<Answer> answers_;
  size_t next_ = 0;
};

// The profile file lies inside the temporary home, so home must stay declared before profile:
// members are built in declaration order.
class FindDialogTest : public ::testing::Test {
 protected:
  FindDialogTest() : profile(home.path("profile.ini"), QSettings::IniFormat) {
    // The message text is compared in English, so the language is fixed before a dialog is built.
    installUiLanguage(kLanguageEnglish);
  }
  // Makes distinct non-null pointers out of the token addresses; n must be 0 to 3.
  CLMXObject* object(int n) { return reinterpret_cast<CLMXObject*>(&tokens[n]); }
  QVariant stored(const char* key) {
    profile.sync();
    return profile.value(QStringLiteral("FIND/") + key);
  }

  test::TempHome home;
  QSettings profile;
  test::RecordingPrompter prompter;
  int tokens[4] = {};
};

TEST_F(FindDialogTest, AFindContinuesAfterItAndAMissStartsOver) {
  // The dialog takes ownership below. This raw pointer is kept to read the records and is used
  // only inside the dialog's scope.
  auto* target = new ScriptedTarget({{object(0), 2}, {nullptr, -1}, {object(1), 0}});
  {
    CDlgFind dialog;
    dialog.setProfile(&profile);
    dialog.setTarget(std::unique_ptr<FindTarget>(target));
    // The spaces around the word are there on purpose: the searches, the message and the history
    // must all get "word".
    controlById<CComboHistory>(&dialog, 1309)->setEditText("  word ");
    for (int i = 0; i < 3; ++i) dialog.findNext();
    // The first search starts at null and hits object(0), the second starts there and misses, and
    // the miss makes the third start at null again.
    EXPECT_EQ(target->starts, (std::vector<const CLMXObject*>{nullptr, object(0), nullptr}));
    EXPECT_EQ(target->texts, QStringList({"word", "word", "word"}));
    ASSERT_EQ(target->shown.size(), 2u);
    EXPECT_EQ(target->shown[0].object, object(0));
    EXPECT_EQ(target->shown[0].page, 2);
    ASSERT_EQ(prompter.ids(), std::vector<int>{7106});
    EXPECT_EQ(prompter.messages().front().text, QStringLiteral("'word' can not be found."));
  }
  EXPECT_EQ(stored("HistItem0").toString(), QStringLiteral("word"));
  EXPECT_FALSE(stored("HistItem1").isValid());  // the text once, not twice
}

TEST_F(FindDialogTest, BlankTextSearchesNothingAndStoresNoHistory) {
  // An entry is stored beforehand so that a blank text pushed into the history would show, either
  // in HistItem0 or as a new HistItem1.
  profile.setValue("FIND/HistItem0", "old");
  for (const char* text : {"", "   "}) {
    auto* target = new ScriptedTarget({{object(0), 0}});
    {
      CDlgFind dialog;
      dialog.setProfile(&profile);
      dialog.setTarget(std::unique_ptr<FindTarget>(target));
      controlById<CComboHistory>(&dialog, 1309)->setEditText(text);
      dialog.findNext();
      EXPECT_TRUE(target->texts.isEmpty()) << '"' << text << '"';
    }
    EXPECT_EQ(stored("HistItem0").toString(), QStringLiteral("old")) << '"' << text << '"';
    EXPECT_FALSE(stored("HistItem1").isValid());
  }
  // A blank text is not a miss either, so no "can not be found" message appears.
  EXPECT_TRUE(prompter.ids().empty());
}

TEST_F(FindDialogTest, OptionsComeFromTheProfileAndAreAlwaysWrittenBack) {
  profile.setValue("FIND/dir", 5);  // any non-zero value is "down"
  profile.setValue("FIND/case", 1);
  profile.setValue("FIND/HistItem0", "kept");
  {
    CDlgFind dialog;
    dialog.setProfile(&profile);
    EXPECT_TRUE(controlById<QRadioButton>(&dialog, 1314)->isChecked());
    EXPECT_EQ(dialog.options().matchCase, 1);
    EXPECT_EQ(controlById<CComboHistory>(&dialog, 1309)->itemText(0), QStringLiteral("kept"));
    // Choosing the other direction must turn the stored 5 into 0, even though the dialog is
    // cancelled. The untouched case option stays 1.
    controlById<QRadioButton>(&dialog, 1313)->click();
    dialog.reject();  // Cancel without a search
  }
  EXPECT_EQ(stored("dir").toInt(), 0);
  EXPECT_EQ(stored("case").toInt(), 1);
  EXPECT_EQ(stored("HistItem0").toString(), QStringLiteral("kept"));
  EXPECT_FALSE(stored("HistItem").isValid());  // no search: the history is not written
}

TEST(MoveToPageDialog, OnlyANumberOfAnExistingPageIsTaken) {
  struct Case {
    const char* typed;  // null: the entry "3" chosen from the list
    int32_t index;
  };
  // Typed numbers count from 1 and indexes from 0, so "5" gives 4, the last of five pages. "0" and
  // "6" lie just outside and give -1.
  const Case cases[] = {{"3", 2}, {nullptr, 2}, {"5", 4}, {"0", -1}, {"6", -1}, {"x", -1}, {"-1", -1}};
  for (const Case& c : cases) {
    CDlgJump dialog(0, 5);
    auto* list = controlById<QComboBox>(&dialog, 1308);
    ASSERT_EQ(list->count(), 5);
    EXPECT_EQ(list->currentText(), QStringLiteral("1"));
    if (c.typed) {
      test::typeInto(list->lineEdit(), QString::fromLatin1(c.typed));
    } else {
      list->setCurrentIndex(2);
      // Setting the index from code does not emit activated, which Qt keeps for a choice by the
      // user, so it is sent by hand.
      emit list->activated(2);
    }
    const char* name = c.typed ? c.typed : "chosen 3";
    EXPECT_EQ(dialog.chosenIndex(), c.index) << name;
    EXPECT_EQ(controlById<QPushButton>(&dialog, 1)->isEnabled(), c.index >= 0) << name;
    // Called directly, past the disabled button, to show that the dialog itself refuses a bad
    // page.
    dialog.accept();
    EXPECT_EQ(dialog.result() == QDialog::Accepted, c.index >= 0) << name;
  }
}

TEST(MoveToPageDialog, AProjectWithoutPagesShowsAnEmptyList) {
  CDlgJump dialog(-1, 0);
  EXPECT_EQ(controlById<QComboBox>(&dialog, 1308)->count(), 0);
  EXPECT_FALSE(controlById<QPushButton>(&dialog, 1)->isEnabled());
}

}  // namespace
}  // namespace orvella
