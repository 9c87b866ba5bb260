// The schedule list over the real play page in a temporary home: its columns, its commands and
// their enabling, the effect boxes, the schedule file through the buttons, and drops it refuses.

#include <deque>
#include <memory>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDragMoveEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include "objects/command_ids.h"
#include "platform/strings.h"
#include "playout/transition_names.h"
#include "resources/string_ids.h"
#include "tests/support/recording_prompter.h"
#include "tests/support/shot_languages.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_fonts.h"
#include "tests/ui/quiet_play_page_frame.h"
#include "tests/worship/db_fixture.h"
#include "ui/combo_history.h"
#include "ui/worship_auto_dialog.h"
#include "ui/worship_play_page.h"
#include "ui/worship_schedule_commands.h"
#include "ui/worship_schedule_controls.h"
#include "ui/worship_schedule_list.h"
#include "ui/worship_tab_panel.h"
#include "worship/schedule_file.h"
#include "worship/worship_db.h"
#include "worship/worship_def.h"

namespace orvella {
namespace {

using QuietFrame = test::QuietPlayPageFrame;

// Builds an item by hand, without a database. The tests read fields back from it: label fills the
// type column, title fills the second column, and the effect comes from the reset below.
std::unique_ptr<WorshipDef> hymn(const QString& title, int number) {
  auto item = std::make_unique<WorshipDef>();
  // The two 3s end up as speed 4 in both directions: an untouched item reads "4:Cut 4:No
  // transition" in the effect column, which many expectations below rely on.
  ResetWorshipItem(item.get(), 3, 3, kWorshipHymn);
  item->table = QStringLiteral("[HYMN]");
  item->label = QStringLiteral(u"찬송가:") + QString::number(number);
  item->number = number;
  item->title = title;
  item->content = title + QStringLiteral("  second line");
  return item;
}

// A play page without an engine over the fixture databases; the file dialogs answer from a queue
// and remember what they were asked.
struct SchedulePage : test::OpenWorshipDbs {
  // Collects the questions and messages the page shows and answers them from replies queued
  // beforehand. A test that expects a question must queue the reply before the click, because the
  // question is asked and answered inside it.
  test::RecordingPrompter answers;
  QuietFrame frame;
  // Declared after the frame, with the databases in the base class, so the page is destroyed
  // before either of the objects it was given pointers to.
  std::unique_ptr<CPropAutoWS> page;
  // Answers for the file dialogs, taken from the front; an empty queue acts as a cancelled dialog.
  std::deque<QString> choices;
  std::vector<ScheduleDialog> asked;

  // Fonts and language are set before the page is built, so anything it loads during construction
  // is already in that language.
  explicit SchedulePage(uint16_t language = kLanguageEnglish) {
    test::pinTestFonts();
    installUiLanguage(language);
    page = std::make_unique<CPropAutoWS>(&frame);
    page->InitDatabases(&db, 1, language);
    // Stands in for the real file dialogs, which would block the test. The request is recorded
    // before the queue is looked at, so a cancelled dialog counts in `asked` too. The lambda keeps
    // `this`, so the fixture must stay where it was built.
    commands().setFileChooser([this](ScheduleDialog dialog, const QString&) {
      asked.push_back(dialog);
      if (choices.empty()) return QString();
      const QString next = choices.front();
      choices.pop_front();
      return next;
    });
  }
  WorshipScheduleList& list() { return *page->scheduleList(); }
  WorshipScheduleCommands& commands() { return *page->scheduleCommands(); }
  WorshipScheduleControls& controls() { return *page->scheduleControls(); }
  ScheduleModel& schedule() { return page->schedule(); }
  void show() {
    page->resize(1500, 800);
    page->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(page.get()));
  }
  // Appends straight to the model and then refills the list, since the rows are read from the
  // widget. Numbers restart at 1 on each call. A failed ASSERT leaves only this helper, before the
  // refill, and the test itself goes on.
  void add(std::initializer_list<const char*> titles) {
    int n = 1;
    for (const char* title : titles) ASSERT_TRUE(schedule().append(hymn(title, n++))) << title;
    list().refill();
  }
  // Reads the model, while column() reads the list widget; a test that compares both notices when
  // one was changed without the other.
  QStringList titles() {
    QStringList out;
    for (size_t i = 0; i < schedule().size(); ++i) out << schedule().item(i).title;
    return out;
  }
  QStringList column(int c) {
    QStringList out;
    for (int r = 0; r < list().count(); ++r) out << list().item(r)->text(c);
    return out;
  }
  // Clicks the command's button, the way the operator does.
  void click(int command) {
    // Going through the button also covers its enabling: QPushButton::click() does nothing on a
    // disabled button, so a command that is wrongly disabled shows up as a missing effect.
    QPushButton* b = controls().button(command);
    ASSERT_NE(b, nullptr) << command;
    b->click();
  }
};

// Rewrites one item for each case and refills. The background column keeps what follows the last
// separator of either kind, and the effect column joins the in part and the out part as speed,
// transition name and ":F" for a fade.
TEST(WorshipScheduleColumns, EachRowShowsTypeTitleBackgroundAndEffectInTheUiLanguage) {
  struct Case {
    const char* name;
    uint16_t language;
    const char* background;
    stPageEffect effect;
    QString backgroundColumn;
    QString effectColumn;
  };
  // Names the six numbers in the order the column shows them: in speed, type and fade, then the
  // same for out. The remaining fields stay zero.
  auto effect = [](int inSpeed, int inType, int inFade, int outSpeed, int outType, int outFade) {
    stPageEffect e{};
    e.inSpeed = inSpeed;
    e.inType = inType;
    e.inFade = inFade;
    e.outSpeed = outSpeed;
    e.outType = outType;
    e.outFade = outFade;
    return e;
  };
  // Example from the first row: in 4, 3, 1 gives "4:Cut:F" and out 4, 2, 0 gives "4:No
  // transition". Type 0 has no name, so its part is just "4:" with the colon kept.
  const Case cases[] = {
      {"Windows path, in fade", kLanguageEnglish, "C:\\Pictures\\cross.jpg", effect(4, 3, 1, 4, 2, 0), "cross.jpg",
       "4:Cut:F 4:No transition"},
      {"Linux path, out fade", kLanguageEnglish, "/home/op/pics/dove.png", effect(10, 4, 0, 1, 3, 1), "dove.png",
       "10:Fade 1:Cut:F"},
      {"mixed separators", kLanguageEnglish, "D:\\set/lights\\stage.png", effect(1, 5, 1, 2, 6, 1), "stage.png",
       "1:Dissolve:F 2:Push down:F"},
      {"no background, a roll has no name", kLanguageEnglish, "", effect(4, 0, 0, 4, 2, 0), "", "4: 4:No transition"},
      {"Korean names", kLanguageKorean, "", effect(4, 3, 1, 4, 2, 0), "", QString::fromUtf8("4:자르기:F 4:아웃효과 없음")},
      {"Chinese names", kLanguageChinese, "", effect(4, 3, 0, 4, 4, 0), "", QString::fromUtf8("4:硬切 4:渐变")},
  };
  SchedulePage f;
  f.add({"Amazing grace"});
  for (const Case& c : cases) {
    // Only the transition names change here; the page keeps the English strings it was built with.
    // The type column therefore reads the same in every case, because it shows the item's own
    // label.
    selectTransitionNames(c.language);
    // The model hands out const items only. Casting the const away is allowed because hymn()
    // created the object non-const, but the model hears nothing of the change, hence the refill
    // below.
    WorshipDef& item = const_cast<WorshipDef&>(f.schedule().item(0));
    item.background = QString::fromUtf8(c.background);
    // The flag and the path are set together, so that an item with an empty path does not claim a
    // background.
    item.hasBackground = item.background.isEmpty() ? 0 : 1;
    item.effect = c.effect;
    f.list().refill();
    EXPECT_EQ(f.column(0), QStringList{QString::fromUtf8("찬송가:1")}) << c.name;
    EXPECT_EQ(f.column(1), QStringList{"Amazing grace"}) << c.name;
    EXPECT_EQ(f.column(2), QStringList{c.backgroundColumn}) << c.name;
    EXPECT_EQ(f.column(3), QStringList{c.effectColumn}) << c.name;
  }
  // The chosen names outlive the fixture and the last case leaves them Chinese, so later tests
  // need them put back to English.
  selectTransitionNames(kLanguageEnglish);
}

// Walks one page through growing states: empty, filled, one row selected, and finally a search
// result selected. At each of the first three states the whole set of enabled commands is
// compared, so a command enabled too early fails as well as one missing.
TEST(WorshipScheduleCommands, EnablingFollowsTheScheduleTheSelectionAndTheResults) {
  SchedulePage f;
  // enabledOnes() reports in this order and the vectors are compared element by element, so the
  // expected lists below must follow the same order.
  const int all[] = {kCmdScheduleAddResults, kCmdScheduleDelete, kCmdScheduleDeleteAll, kCmdScheduleBackground,
                     kCmdScheduleBackgroundAll, kCmdScheduleRemoveBackground, kCmdScheduleRemoveBackgroundAll,
                     kCmdScheduleInsertToProject, kCmdScheduleOpen, kCmdScheduleSave};
  auto enabledOnes = [&] {
    std::vector<int> on;
    for (int id : all) {
      if (f.commands().enabled(id)) on.push_back(id);
    }
    return on;
  };
  // Compares the commands with the expected set, then the buttons and a freshly built menu with
  // the commands.
  auto check = [&](const char* state, const std::vector<int>& expected) {
    EXPECT_EQ(enabledOnes(), expected) << state;
    // The buttons and the menu say the same as the commands.
    for (int id : {kCmdScheduleDelete, kCmdScheduleDeleteAll, kCmdScheduleOpen, kCmdScheduleSave})
      EXPECT_EQ(f.controls().button(id)->isEnabled(), f.commands().enabled(id)) << state << " button " << id;
    // The caller owns the menu. Each entry that is not a separator carries its command id in
    // data(), which is how an action is matched to its command here.
    std::unique_ptr<QMenu> menu(f.commands().buildMenu(nullptr));
    for (QAction* a : menu->actions()) {
      if (!a->isSeparator()) {
        EXPECT_EQ(a->isEnabled(), f.commands().enabled(a->data().toInt())) << state << " menu";
      }
    }
  };

  check("empty schedule", {kCmdScheduleOpen});
  // run() refuses a disabled command by itself, before any dialog opens, so callers other than the
  // buttons are covered too.
  EXPECT_FALSE(f.commands().run(kCmdScheduleSave));
  EXPECT_TRUE(f.asked.empty()) << "saving an empty schedule asks for no file";

  f.add({"a", "b"});
  // The commands for all items need only a filled schedule; Delete, Background, Remove Background
  // and Insert to Project also need a selected row.
  check("items, none selected", {kCmdScheduleDeleteAll, kCmdScheduleBackgroundAll, kCmdScheduleRemoveBackgroundAll,
                                 kCmdScheduleOpen, kCmdScheduleSave});
  f.list().selectRows({1});
  check("one selected", {kCmdScheduleDelete, kCmdScheduleDeleteAll, kCmdScheduleBackground,
                         kCmdScheduleBackgroundAll, kCmdScheduleRemoveBackground, kCmdScheduleRemoveBackgroundAll,
                         kCmdScheduleInsertToProject, kCmdScheduleOpen, kCmdScheduleSave});

  WorshipTabPanel* bible = f.page->tab(kWorshipBible);
  bible->searchBox()->setEditText("jerusalem");
  ASSERT_TRUE(bible->Search());
  bible->resultView()->selectRow(0);
  EXPECT_TRUE(f.commands().enabled(kCmdScheduleAddResults)) << "a result row is selected";
  // The result goes behind the two hymns, to index 2, and its kind shows that it came from the
  // Bible tab.
  ASSERT_TRUE(f.commands().run(kCmdScheduleAddResults));
  EXPECT_EQ(f.schedule().size(), 3u);
  EXPECT_EQ(f.list().count(), 3);
  EXPECT_EQ(f.schedule().item(2).kind, kWorshipBible);
}

// Follows three items through setting and removing backgrounds and then deleting, where each step
// starts from the state the one before left. The unselected middle row shows whether a command
// kept to the selection.
TEST(WorshipScheduleCommands, DeleteAndBackgroundsActOnTheSelectionOrOnAll) {
  SchedulePage f;
  f.add({"a", "b", "c"});
  const QString picture = f.home.path("cross.png");
  // The content is not a picture: the command accepts it because a regular file exists at that
  // path.
  ASSERT_TRUE(test::writeFile(picture, QByteArray("not read here")));

  f.list().selectRows({0, 2});
  f.choices = {picture};
  // One queued answer serves both selected rows, so the dialog is asked once for the command and
  // not once for each row.
  ASSERT_TRUE(f.commands().run(kCmdScheduleBackground));
  EXPECT_EQ(f.column(2), (QStringList{"cross.png", "", "cross.png"}));
  EXPECT_EQ(f.schedule().item(0).background, picture);
  EXPECT_EQ(f.schedule().item(0).hasBackground, 1);
  EXPECT_EQ(f.schedule().item(1).hasBackground, 0);

  // Cancelled, missing or not a regular file: nothing changes.
  for (const QString& answer : {QString(), f.home.path("missing.png"), f.home.root()}) {
    f.choices = {answer};
    f.commands().run(kCmdScheduleBackgroundAll);
    // Row b is still without a background, which it would have gained had the refused answer been
    // applied to all.
    EXPECT_EQ(f.column(2), (QStringList{"cross.png", "", "cross.png"})) << answer.toStdString();
  }
  f.choices = {picture};
  f.commands().run(kCmdScheduleBackgroundAll);
  EXPECT_EQ(f.column(2), (QStringList{"cross.png", "cross.png", "cross.png"}));
  // One request for the selection, three for the refused answers and one for the accepted one make
  // 5. A refused answer therefore does not bring the dialog up again.
  EXPECT_EQ(f.asked, std::vector<ScheduleDialog>(5, ScheduleDialog::Background));

  f.list().selectRows({1});
  f.commands().run(kCmdScheduleRemoveBackground);
  EXPECT_EQ(f.column(2), (QStringList{"cross.png", "", "cross.png"}));
  // Removing clears the stored path as well as the name in the column.
  EXPECT_TRUE(f.schedule().item(1).background.isEmpty());
  f.commands().run(kCmdScheduleRemoveBackgroundAll);
  EXPECT_EQ(f.column(2), (QStringList{"", "", ""}));

  // Delete takes the selection without a question; Delete All asks, and No keeps everything.
  f.list().selectRows({0, 2});
  // The selected rows are not adjacent: taking out row 0 first moves c from row 2 to row 1. Only b
  // being left shows that both rows were found as they stood at the click.
  f.click(kCmdScheduleDelete);
  EXPECT_EQ(f.titles(), QStringList{"b"});
  EXPECT_EQ(f.list().count(), 1);
  EXPECT_TRUE(f.answers.ids().empty());
  f.answers.queueReply(kReplyNo);
  f.click(kCmdScheduleDeleteAll);
  EXPECT_EQ(f.titles(), QStringList{"b"});
  f.answers.queueReply(kReplyYes);
  f.click(kCmdScheduleDeleteAll);
  EXPECT_TRUE(f.schedule().empty());
  EXPECT_EQ(f.list().count(), 0);
  // The question came up for both clicks, the one answered No and the one answered Yes, and Delete
  // added nothing to the list.
  EXPECT_EQ(f.answers.ids(), (std::vector<int>{7129, 7129}));
}

// Covers both directions between boxes and items: a change in a box goes to the selected items,
// and a click on a row loads its settings into the boxes. The boxes then supply the speeds of
// items added later.
TEST(WorshipScheduleControls, TheEffectBoxesSetTheSelectedItemsAndTheSpeedOfNewOnes) {
  SchedulePage f;
  f.add({"a", "b", "c"});
  // The row clicks further down need real row rectangles, so the page has to be shown and laid out
  // first.
  f.show();
  EXPECT_EQ(f.controls().inSpeedBox()->currentText(), "4");
  EXPECT_EQ(f.controls().outSpeedBox()->currentText(), "4");

  f.list().selectRows({0, 1});
  // Index 6 stands for speed 7 and index 0 for speed 1. Qt emits activated only when the user
  // picks an entry, so after setCurrentIndex the test emits it to reach the handler.
  f.controls().inSpeedBox()->setCurrentIndex(6);
  emit f.controls().inSpeedBox()->activated(6);
  f.controls().outSpeedBox()->setCurrentIndex(0);
  emit f.controls().outSpeedBox()->activated(0);
  f.controls().inFadeBox()->click();
  // The third row was not selected and keeps "4:Cut 4:No transition".
  EXPECT_EQ(f.column(3), (QStringList{"7:Cut:F 1:No transition", "7:Cut:F 1:No transition", "4:Cut 4:No transition"}));
  f.controls().inFadeBox()->click();
  f.controls().outFadeBox()->click();
  EXPECT_EQ(f.schedule().item(0).effect.inFade, 0);
  EXPECT_EQ(f.schedule().item(1).effect.outFade, 1);
  EXPECT_EQ(f.schedule().item(2).effect.outFade, 0);

  // A click on a row shows that item's settings.
  const QRect third = f.list().visualItemRect(f.list().item(2));
  // The rectangle is in viewport coordinates, so the click is sent to the viewport and not to the
  // list. Loading this row's settings must not write the earlier 7 and 1 into it.
  QTest::mouseClick(f.list().viewport(), Qt::LeftButton, {}, third.center());
  EXPECT_EQ(f.controls().inSpeedBox()->currentText(), "4");
  EXPECT_FALSE(f.controls().outFadeBox()->isChecked());
  const QRect first = f.list().visualItemRect(f.list().item(0));
  QTest::mouseClick(f.list().viewport(), Qt::LeftButton, {}, first.center());
  // These values stay in the boxes and are what the added result is expected to take at the end.
  EXPECT_EQ(f.controls().inSpeedBox()->currentText(), "7");
  EXPECT_EQ(f.controls().outSpeedBox()->currentText(), "1");
  EXPECT_TRUE(f.controls().outFadeBox()->isChecked());

  // Results added now take the speeds the boxes show.
  WorshipTabPanel* bible = f.page->tab(kWorshipBible);
  bible->searchBox()->setEditText("jerusalem");
  ASSERT_TRUE(bible->Search());
  bible->resultView()->selectRow(0);
  ASSERT_EQ(bible->AddSelectedToSchedule(), 1);
  // The result lands behind the three hymns, at index 3, with 7 and 1 from the boxes in place of
  // the initial 4 and 4.
  EXPECT_EQ(f.schedule().item(3).effect.inSpeed, 7);
  EXPECT_EQ(f.schedule().item(3).effect.outSpeed, 1);
}

// Sends the commands straight to the page, one after another on the same item, so each expected
// text includes the effects of all steps before it.
TEST(WorshipScheduleCommands, TheRibbonsEffectCommandsChangeTheSelectedItemsAndTheirColumn) {
  SchedulePage f;
  f.add({"a", "b"});
  f.list().selectRows({1});
  struct Step { int command; int value; QString second; };
  // Speed commands add their value and stop at the ends of 1 to 10: 4 + 3 gives 7, 7 + 5 stops at
  // 10, and 4 - 9 stops at 1. The transition commands take their value as the new type, and an
  // unknown type leaves the old one.
  const Step steps[] = {
      {760, 3, "7:Cut 4:No transition"},
      {760, 5, "10:Cut 4:No transition"},       // kept at 10
      {769, -9, "10:Cut 1:No transition"},      // kept at 1
      {764, 1, "10:Cut:F 1:No transition"},
      {8200, 6, "10:Push down:F 1:No transition"},
      {8201, 4, "10:Push down:F 1:Fade"},
      {765, 1, "10:Push down:F 1:Fade:F"},
      {762, 5, "10:Push down:F 1:Fade:F"},      // delays are not the items'
      {8201, 35, "10:Push down:F 1:Fade:F"},    // no such transition
  };
  for (const Step& s : steps) {
    // The value comes first and the command second, the reverse of the order in Step.
    f.page->ApplyEffectCommand(s.value, s.command);
    EXPECT_EQ(f.column(3), (QStringList{"4:Cut 4:No transition", s.second})) << s.command << " " << s.value;
  }
}

// Saves through the button under several spellings of one name, then over an existing file, then
// where no file can be created. The last path must move only when a file was really written.
TEST(WorshipScheduleFiles, SaveWritesBasePlusLmxwsAndAsksBeforeReplacingThatFile) {
  SchedulePage f;
  f.add({"a", "b"});
  int n = 0;
  // Whatever follows the last dot is replaced, even nothing at all or the extension in capitals,
  // so all five names lead to sunday.lmxws.
  for (const char* chosen : {"sunday.", "sunday.txt", "sunday", "sunday.LMXWS", "sunday.lmxws"}) {
    // A folder for each spelling, save0 to save4, keeps an earlier result from raising the
    // question about replacing.
    const QString folder = f.home.path(QStringLiteral("save%1").arg(n++));
    ASSERT_TRUE(QDir().mkpath(folder));
    f.choices = {folder + "/" + chosen};
    f.click(kCmdScheduleSave);
    // The list must hold exactly this one name, so a second file under the chosen spelling would
    // fail here too.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"sunday.lmxws"}) << chosen;
    EXPECT_EQ(f.schedule().lastPath(), folder + "/sunday.lmxws") << chosen;
    EXPECT_TRUE(f.answers.ids().empty()) << chosen << ": nothing to replace";
  }

  // sunday.txt asks about the sunday.lmxws it would replace, and No leaves that file alone.
  const QString folder = f.home.path("replace");
  const QString target = folder + "/sunday.lmxws";
  ASSERT_TRUE(test::writeFile(target, QByteArray("older")));
  ASSERT_TRUE(test::writeFile(folder + "/sunday.txt", QByteArray("text")));
  // Taken after the loop, so it names the file in save4; the refused save must leave it at that.
  const QString last = f.schedule().lastPath();
  f.choices = {folder + "/sunday.txt"};
  f.answers.queueReply(kReplyNo);
  f.click(kCmdScheduleSave);
  ASSERT_EQ(f.answers.messages().size(), 1u);
  EXPECT_EQ(f.answers.messages()[0].stringId, 9711);
  // The question names the file that would be lost, not the sunday.txt that was picked.
  EXPECT_TRUE(f.answers.messages()[0].text.contains("sunday.lmxws"));
  EXPECT_EQ(test::readFile(target), QByteArray("older"));
  EXPECT_EQ(f.schedule().lastPath(), last);
  f.choices = {folder + "/sunday.txt"};
  f.answers.queueReply(kReplyYes);
  f.click(kCmdScheduleSave);
  Schedule back;
  // Reading the target back proves that "older" was replaced by a complete schedule with both
  // items.
  ASSERT_TRUE(readScheduleFile(target, &back));
  EXPECT_EQ(back.size(), 2u);
  EXPECT_EQ(test::readFile(folder + "/sunday.txt"), QByteArray("text"));
  EXPECT_EQ(f.schedule().lastPath(), target);

  // A folder that cannot hold the file: the failure is shown and nothing is taken as saved.
  ASSERT_TRUE(test::writeFile(f.home.path("blocker"), QByteArray("a file, not a folder")));
  // The parent of the wanted file is a plain file, so creating blocker/sunday.lmxws fails whatever
  // rights the user has.
  f.choices = {f.home.path("blocker/sunday")};
  f.click(kCmdScheduleSave);
  EXPECT_EQ(f.answers.ids().back(), 9712);
  EXPECT_EQ(f.schedule().lastPath(), target);
  EXPECT_TRUE(f.schedule().item(0).title == "a");
}

// Tries five files that must not load, then a good one, and looks at the bytes on disk after each
// exit. A refused file must leave the two items, the list and the files as they were.
TEST(WorshipScheduleFiles, OpenRefusesOtherNamesAndDamagedFilesAndChangesNothing) {
  SchedulePage f;
  f.add({"a", "b"});
  const QString good = f.home.path("good.lmxws");
  f.choices = {good};
  // Gives the schedule a valid last path to begin with, which the refused files may or may not
  // replace.
  f.click(kCmdScheduleSave);
  ASSERT_EQ(f.schedule().lastPath(), good);

  Schedule three;
  for (const char* t : {"x", "y", "z"}) three.push_back(hymn(t, 9));
  const QByteArray bytes = encodeSchedule(three);
  const QString threePath = f.home.path("three.lmxws");
  ASSERT_TRUE(test::writeFile(threePath, bytes));
  ASSERT_TRUE(test::writeFile(f.home.path("three.LMXWS"), bytes));
  ASSERT_TRUE(test::writeFile(f.home.path("three.txt"), bytes));
  // Seven bytes short at the end: the name is right and the start is valid, so the refusal has to
  // come from reading the content.
  ASSERT_TRUE(test::writeFile(f.home.path("cut.lmxws"), bytes.left(bytes.size() - 7)));
  // A folder with the right extension passes the check of the name and fails only when it is read,
  // so it gets the same message as a damaged file.
  ASSERT_TRUE(QDir().mkpath(f.home.path("folder.lmxws")));

  const QByteArray goodBytes = test::readFile(good);
  // A file of another kind becomes the last schedule path, as the dialog's answer; a schedule file
  // that does not load does not, so that the exit never writes over it.
  struct Case { const char* name; const char* file; int message; bool becomesLast; };
  // The extension is compared exactly, in small letters: three.LMXWS holds valid bytes and is
  // still refused with 7121, like three.txt. A right name that cannot be read gives 9713.
  const Case cases[] = {
      {"ends early", "cut.lmxws", 9713, false},
      {"capital extension", "three.LMXWS", 7121, true},
      {"a folder", "folder.lmxws", 9713, false},
      {"another extension", "three.txt", 7121, true},
      {"missing", "gone.lmxws", 9713, false},
  };
  for (const Case& c : cases) {
    // Read again for each case because accepted answers move it: it is good.lmxws at first,
    // three.LMXWS after the second case and three.txt after the fourth.
    const QString last = f.schedule().lastPath();
    f.list().selectRows({1});
    f.choices = {f.home.path(c.file)};
    f.click(kCmdScheduleOpen);
    EXPECT_EQ(f.answers.ids().back(), c.message) << c.name;
    EXPECT_EQ(f.titles(), (QStringList{"a", "b"})) << c.name;
    EXPECT_EQ(f.list().count(), 2) << c.name;
    EXPECT_EQ(f.schedule().lastPath(), c.becomesLast ? f.home.path(c.file) : last) << c.name;
  }
  // The last path names a text file now: the exit writes nothing, and every file keeps its bytes.
  f.schedule().applyEffectCommand(std::vector<int>{0}, kCmdInSpeed, 1);
  f.page->SaveOnExit();
  EXPECT_EQ(test::readFile(f.home.path("three.txt")), bytes);
  EXPECT_EQ(test::readFile(f.home.path("three.LMXWS")), bytes);
  EXPECT_EQ(test::readFile(f.home.path("cut.lmxws")), bytes.left(bytes.size() - 7));
  EXPECT_EQ(test::readFile(good), goodBytes);

  // Messages from the refused files are still in the list, so a silent success is seen by the
  // count staying the same.
  const size_t shown = f.answers.ids().size();
  f.choices = {threePath};
  f.click(kCmdScheduleOpen);
  EXPECT_EQ(f.answers.ids().size(), shown);
  EXPECT_EQ(f.titles(), (QStringList{"x", "y", "z"}));
  EXPECT_EQ(f.column(1), (QStringList{"x", "y", "z"}));
  EXPECT_EQ(f.schedule().lastPath(), threePath);
  // Written back at exit into the schedule file last opened.
  f.schedule().applyEffectCommand(std::vector<int>{0}, kCmdInSpeed, 1);
  f.page->SaveOnExit();
  Schedule back;
  ASSERT_TRUE(readScheduleFile(threePath, &back));
  EXPECT_EQ(back[0]->effect.inSpeed, 5);
}

// Sends events to the list's viewport: a double click must report its row once, and a drag that
// did not start in this list must be refused both while moving and when dropped.
TEST(WorshipScheduleList, RefusesDropsFromElsewhereAndPlaysADoubleClickedRow) {
  SchedulePage f;
  f.add({"a", "b", "c"});
  f.show();
  // Connected before the first click, so the count of 1 below also shows that a single click plays
  // nothing.
  QSignalSpy played(&f.list(), &WorshipScheduleList::playRow);
  const QPoint second = f.list().visualItemRect(f.list().item(1)).center();
  QTest::mouseClick(f.list().viewport(), Qt::LeftButton, {}, second);
  QMouseEvent twice(QEvent::MouseButtonDblClick, second, f.list().viewport()->mapToGlobal(second), Qt::LeftButton,
                    Qt::LeftButton, {});
  QCoreApplication::sendEvent(f.list().viewport(), &twice);
  ASSERT_EQ(played.count(), 1);
  EXPECT_EQ(played.at(0).at(0).toInt(), 1);

  // Row 0 is selected so that a drop wrongly taken for the list's own drag would move a and change
  // the order.
  f.list().selectRows({0});
  QMimeData foreign;
  foreign.setText("b");
  const QPoint at = f.list().visualItemRect(f.list().item(2)).center();
  QDragMoveEvent move(at, Qt::MoveAction, &foreign, Qt::LeftButton, {});
  QCoreApplication::sendEvent(f.list().viewport(), &move);
  EXPECT_FALSE(move.isAccepted()) << "the forbidden cursor shows";
  // Qt normally sends no drop after a refused move. Sending one anyway checks that the drop
  // handler refuses by itself.
  QDropEvent drop(QPointF(at), Qt::MoveAction, &foreign, Qt::LeftButton, {});
  QCoreApplication::sendEvent(f.list().viewport(), &drop);
  EXPECT_EQ(f.titles(), (QStringList{"a", "b", "c"}));

}

// The result lists' right-click menu adds the selected rows, in every tab; its Insert and Delete
// work only on the gospel tab with a user category chosen. A double click adds the row only when
// it is the one row selected.
TEST(WorshipResultList, TheMenuAddsTheSelectedRowsAndADoubleClickOnlyALoneRow) {
  SchedulePage f;
  f.show();
  WorshipTabPanel& bible = *f.page->tab(kWorshipBible);
  bible.searchBox()->setEditText("jerusalem");
  ASSERT_TRUE(bible.Search());
  // Rows 0 to 2 are used below, so fewer results would make the index checks meaningless.
  ASSERT_GE(bible.resultModel()->rowCount(), 3);
  QTableView& view = *bible.resultView();
  // Adds the rows one at a time through the selection model, which can hold separate rows such as
  // 0 and 2 together.
  auto select = [&](std::initializer_list<int> rows) {
    view.clearSelection();
    for (int r : rows)
      view.selectionModel()->select(bible.resultModel()->index(r, 0),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
  };
  // Sends the double click alone, with no press or release before it, at the middle of the row's
  // second column.
  auto doubleClick = [&](int row) {
    const QPoint at = view.visualRect(bible.resultModel()->index(row, 1)).center();
    QMouseEvent twice(QEvent::MouseButtonDblClick, at, view.viewport()->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, {});
    QCoreApplication::sendEvent(view.viewport(), &twice);
  };

  select({0, 2});
  std::unique_ptr<QMenu> menu(bible.buildResultMenu(nullptr));
  ASSERT_NE(menu, nullptr);
  QStringList captions;
  for (QAction* a : menu->actions()) captions << a->text();
  // Also fixes the positions, since the entries are reached by index below: 0 adds, 1 inserts and
  // 2 deletes.
  EXPECT_EQ(captions, (QStringList{loadString(kStrAddToSchedule), loadString(kStrInsertPage), loadString(kStrDeletePage)}));
  ASSERT_TRUE(menu->actions().at(0)->isEnabled());
  EXPECT_FALSE(menu->actions().at(1)->isEnabled()) << "Insert: no user category on the Bible tab";
  EXPECT_FALSE(menu->actions().at(2)->isEnabled());
  menu->actions().at(0)->trigger();
  EXPECT_EQ(f.schedule().size(), 2u);
  EXPECT_EQ(f.list().count(), 2);

  // Row 1 lies between the two selected rows and is not one of them.
  doubleClick(1);
  EXPECT_EQ(f.schedule().size(), 2u) << "two rows selected: the double click adds nothing";
  select({1});
  doubleClick(1);
  EXPECT_EQ(f.schedule().size(), 3u);

  view.clearSelection();
  // Built again because the selection has changed and the check is about a menu opened now.
  menu.reset(bible.buildResultMenu(nullptr));
  EXPECT_FALSE(menu->actions().at(0)->isEnabled()) << "nothing selected, nothing to add";

  WorshipTabPanel& gospel = *f.page->tab(kWorshipGospel);
  menu.reset(gospel.buildResultMenu(nullptr));
  ASSERT_EQ(menu->actions().size(), 3);
  EXPECT_FALSE(menu->actions().at(1)->isEnabled()) << "a collection, not a user category";
}

// Writes pictures of the list and its menu for each language, relative to the working directory,
// and checks the captions along the way. The fixture is built anew for each language so that the
// page starts out in it.
TEST(WorshipScheduleScreens, TheListAndItsMenuInEachLanguage) {
  QDir().mkpath("operator-shots");
  for (const test::ShotLanguage& lang : test::kShotLanguages) {
    selectTransitionNames(lang.language);
    SchedulePage f(lang.language);
    // Stops before any picture is written if the language did not take effect, as the file would
    // carry the wrong name.
    ASSERT_EQ(uiLanguage(), lang.language);
    f.add({"Amazing grace", "Holy, holy, holy", "Be thou my vision"});
    const QString picture = f.home.path("cross.png");
    ASSERT_TRUE(test::writeFile(picture, QByteArray("x")));
    // The middle row gets the background and the effects, then the selection moves to the other
    // two, so one picture shows both selected rows and a row with every column filled.
    f.list().selectRows({1});
    f.choices = {picture};
    f.commands().run(kCmdScheduleBackground);
    f.page->ApplyEffectCommand(1, kCmdToggleFadeIn);
    f.page->ApplyEffectCommand(6, kCmdSetOutEffect);
    f.list().selectRows({0, 2});
    f.show();
    // The parent is grabbed so that the picture includes what stands around the list.
    QWidget* side = f.list().parentWidget();
    EXPECT_TRUE(side->grab().save(QStringLiteral("operator-shots/worship_schedule_%1.png").arg(lang.name)));
    std::unique_ptr<QMenu> menu(f.commands().buildMenu(nullptr));
    // The menu is never popped up, so it has to be given its size before it can be grabbed.
    menu->adjustSize();
    EXPECT_TRUE(menu->grab().save(QStringLiteral("operator-shots/worship_schedule_menu_%1.png").arg(lang.name)));
    for (QAction* a : menu->actions()) {
      bool number = false;
      // A caption that reads as a number means that no text was found for its id. Separators have
      // no text, which does not convert, so they pass.
      a->text().toInt(&number);
      EXPECT_FALSE(number) << lang.name << ": a menu entry shows its id";
    }
    EXPECT_EQ(f.list().headerItem()->text(3), loadString(kStrScheduleColumnEffect)) << lang.name;
  }
  installUiLanguage(kLanguageEnglish);
  selectTransitionNames(kLanguageEnglish);
  EXPECT_TRUE(scheduleDragPixmap(false).save("operator-shots/worship_schedule_drag_one.png"));
  EXPECT_TRUE(scheduleDragPixmap(true).save("operator-shots/worship_schedule_drag_several.png"));
}

}  // namespace
}  // namespace orvella
