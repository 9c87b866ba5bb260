/*
 * Drives the frame's dialog commands end to end and checks what they leave in the environment
 * block, the project and the recorded messages. The first test calls applyOptions directly with a
 * table of edits; the others run commands through the frame's router. A dialog is answered in one
 * of two ways: a replaced runModal hook works its controls and returns the result code, or a
 * zero-delay timer finds the real modal window and acts on it. Hooks, queued replies and timers
 * have to be in place before execute(), because it comes back only after the dialog is over.
 */
#include "app/main_frame_options.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QImage>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>

#include <QSortFilterProxyModel>

#include "objects/command_ids.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "project/page_background.h"
#include "platform/strings.h"
#include "project/presentation_import.h"
#include "tests/app/frame_fixture.h"
#include "tests/support/process_state.h"
#include "ui/dialog_controls.h"
#include "ui/move_to_page_dialog.h"
#include "ui/options_edit_page.h"
#include "ui/options_program_page.h"
#include "ui/open_project_dialog.h"
#include "ui/options_sheet.h"
#include "ui/text_import_dialog.h"
#include "ui/timer_dialog.h"

namespace orvella {
namespace {

stEnvironment defaults() {
  stEnvironment env;
  MakeDefaultEnvironment(&env, kLanguageEnglish);
  return env;
}

// Compares every byte, so a change to a field that a test does not mention still fails it. Two
// blocks from separate defaults() calls can match only because MakeDefaultEnvironment fills them
// identically, padding included.
bool same(const stEnvironment& a, const stEnvironment& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(ApplyOptions, TakesWhatChangedAndRefusesAnImageBackgroundWithoutAFile) {
  // One edit of the Options sheet. The four flags in expected stand, in order, for editing taken,
  // editing refused, period changed and language changed.
  struct Case {
    const char* name;
    std::function<void(stEnvironment& editing, stEnvironment& program)> change;
    // The answer the file check gives for whatever path it is asked about. It is true in the empty
    // path case, so the refusal there comes from the path being empty and not from the check.
    bool fileExists;
    OptionsApplied expected;
    // Makes the same change to a fresh default block, which gives the block that applyOptions
    // should leave behind.
    std::function<void(stEnvironment& env)> result;
  };
  const Case cases[] = {
      {"nothing changed", [](stEnvironment&, stEnvironment&) {}, true, {}, [](stEnvironment&) {}},
      {"grid spacing",
       [](stEnvironment& e, stEnvironment&) { e.gridSpacing = 40; }, true, {true, false, false, false},
       [](stEnvironment& env) { env.gridSpacing = 40; }},
      {"image without a file, period still taken",
       [](stEnvironment& e, stEnvironment& p) {
         // A refusal drops the editing half as a whole: the expected block differs from the
         // defaults in its backup minutes alone, while the program half is still taken.
         e.backgroundKind = 2;
         e.gridOn = 1;
         p.autoBackupMinutes = 30;
       },
       false, {false, true, true, false}, [](stEnvironment& env) { env.autoBackupMinutes = 30; }},
      {"image with an empty path",
       [](stEnvironment& e, stEnvironment&) { e.backgroundKind = 2; }, true, {false, true, false, false},
       [](stEnvironment&) {}},
      {"image with a file",
       [](stEnvironment& e, stEnvironment&) {
         e.backgroundKind = 2;
         setBackgroundImagePath(e, u"/p/back.png");
       },
       true, {true, false, false, false},
       [](stEnvironment& env) {
         env.backgroundKind = 2;
         setBackgroundImagePath(env, u"/p/back.png");
       }},
      {"language and preview side",
       [](stEnvironment&, stEnvironment& p) {
         p.language = kLanguageKorean;
         // The preview side is stored without a flag of its own; only the language change is
         // reported.
         p.previewOnLeft = 1;
       },
       true, {false, false, false, true},
       [](stEnvironment& env) {
         env.language = kLanguageKorean;
         env.previewOnLeft = 1;
       }},
  };
  for (const Case& c : cases) {
    stEnvironment env = defaults();
    // Both copies start equal to the stored block, so only what change() touches can count as a
    // difference.
    stEnvironment editing = env, program = env;
    c.change(editing, program);
    const OptionsApplied got = applyOptions(&env, editing, program, [&](const QString&) { return c.fileExists; });
    EXPECT_EQ(got.editingTaken, c.expected.editingTaken) << c.name;
    EXPECT_EQ(got.editingRefused, c.expected.editingRefused) << c.name;
    EXPECT_EQ(got.periodChanged, c.expected.periodChanged) << c.name;
    EXPECT_EQ(got.languageChanged, c.expected.languageChanged) << c.name;
    stEnvironment expected = defaults();
    c.result(expected);
    EXPECT_TRUE(same(env, expected)) << c.name;
  }
}

// FrameFixture builds a new frame for each test, and commands() reaches that frame's dialog hooks,
// so a test sets the hooks it needs before it runs a command.
class FrameDialogs : public test::FrameFixture {
 protected:
  FrameDialogCommands& commands() { return frame->dialogCommands(); }
};

TEST_F(FrameDialogs, OptionsOkStoresTheBlockAndAsksAboutTheLanguage) {
  const stEnvironment before = frame->environmentBlock();
  commands().runModal = [](QDialog& dialog) {
    // The cast to a reference throws if the command opened some other dialog, so the test cannot
    // pass on the wrong one.
    auto& sheet = dynamic_cast<COptionsSheet&>(dialog);
    auto* language = controlById<QComboBox>(sheet.programPage(), 1085);
    language->setCurrentIndex(2);
    // Qt emits activated only when a user picks an entry, not for setCurrentIndex, so the signal
    // is sent by hand to let the page's handler run. Index 2 is the entry that ends up stored as
    // kLanguageChinese.
    emit language->activated(2);
    controlById<QSlider>(sheet.editPage(), 1027)->setValue(25);
    return int(QDialog::Accepted);
  };
  // Queued first because the question comes up while execute() is still running.
  answers.queueReply(kReplyNo);
  ASSERT_TRUE(frame->router().execute(kCmdOptions));
  EXPECT_EQ(answers.ids(), std::vector<int>{7131});
  // The language is expected in the block although the question was answered No: the reply does
  // not undo what OK stored.
  stEnvironment expected = before;
  expected.language = kLanguageChinese;
  expected.gridSpacing = 25;
  EXPECT_TRUE(same(frame->environmentBlock(), expected));
}

TEST_F(FrameDialogs, AboutShowsTheNameTheVersionAndTheMakersNotice) {
  // The expected texts are English, so the language is set before the command builds the dialog.
  ASSERT_TRUE(installUiLanguage(kLanguageEnglish));
  int shown = 0;
  commands().runModal = [&](QDialog& dialog) {
    ++shown;
    EXPECT_EQ(dialog.windowTitle(), "About Orvella-HD");
    auto* version = controlById<QLabel>(&dialog, 1097);
    auto* notice = controlById<QLabel>(&dialog, 1059);
    EXPECT_TRUE(version && version->text() == "Orvella-HD(W) Version 1.62");
    EXPECT_TRUE(notice && notice->text().count('\n') == 1) << "two lines";
    EXPECT_NE(controlById<QPushButton>(&dialog, 1), nullptr) << "OK";
    return int(QDialog::Accepted);
  };
  EXPECT_TRUE(frame->router().state(kCmdAbout).enabled);
  ASSERT_TRUE(frame->router().execute(kCmdAbout));
  // The checks above sit inside the hook and would be skipped without a sound if the dialog never
  // opened; the count rules that out.
  EXPECT_EQ(shown, 1);
}

TEST_F(FrameDialogs, OptionsCancelChangesNothing) {
  const stEnvironment before = frame->environmentBlock();
  commands().runModal = [](QDialog& dialog) {
    auto& sheet = dynamic_cast<COptionsSheet&>(dialog);
    // Works a control before the dialog is rejected, so the test covers the dropping of an edit
    // and not just an untouched sheet.
    controlById<QAbstractButton>(sheet.programPage(), 1087)->click();
    return int(QDialog::Rejected);
  };
  ASSERT_TRUE(frame->router().execute(kCmdOptions));
  EXPECT_TRUE(same(frame->environmentBlock(), before));
  EXPECT_TRUE(answers.ids().empty());
}

TEST_F(FrameDialogs, ImportTextAndMoveToPageThroughTheCommands) {
  ASSERT_NE(openProject("Import"), nullptr);
  CProjectManager* project = frame->GetActiveProject();
  ASSERT_EQ(project->pageCount(), 1);
  const QString file = home.path("lines.txt");
  // The line ends are CR LF, and the page texts compared below contain neither character.
  ASSERT_TRUE(writeFileAtomically(file, "one\r\ntwo\r\nthree\r\n"));
  commands().runModal = [&](QDialog& dialog) {
    auto& import = dynamic_cast<CDlgRetrText&>(dialog);
    import.openFile(file);
    auto* lines = controlById<QComboBox>(&import, 1057);
    // The first entry puts one line on each page: three lines added to the single page of a new
    // project make 4, with "one" at index 1 and "three" at index 3.
    lines->setCurrentIndex(0);
    emit lines->activated(0);
    return int(QDialog::Accepted);
  };
  ASSERT_TRUE(frame->router().execute(kCmdImportText));
  ASSERT_EQ(project->pageCount(), 4);
  EXPECT_EQ(project->GetPage(1)->GetPageText(), QStringLiteral("one"));
  EXPECT_EQ(project->GetPage(3)->GetPageText(), QStringLiteral("three"));
  // The import leaves no undo step, and the current page stays the one from before it.
  EXPECT_FALSE(project->CanUndo());
  EXPECT_EQ(project->currentIndex(), 0);

  commands().runModal = [](QDialog& dialog) {
    auto* list = controlById<QComboBox>(&dialog, 1308);
    // The list's entries run parallel to the zero-based page indexes, so entry 2 leads to the
    // third page.
    list->setCurrentIndex(2);
    emit list->activated(2);
    return int(QDialog::Accepted);
  };
  ASSERT_TRUE(frame->router().execute(kCmdMoveToPage));
  EXPECT_EQ(project->currentIndex(), 2);
}

// The conversion takes seconds: its progress window is up and painted while the converter runs,
// and its Cancel stops the converter with the helper it started, making no page.
TEST_F(FrameDialogs, APresentationsProgressShowsWhileItConvertsAndCancelStopsTheConverter) {
  ASSERT_TRUE(installUiLanguage(kLanguageEnglish));
  ASSERT_NE(openProject("Slides"), nullptr);
  CProjectManager* project = frame->GetActiveProject();
  const QString deck = home.path("deck.odp");
  ASSERT_TRUE(writeFileAtomically(deck, "<slides/>"));
  const QString pidFile = home.path("converter.pid");
  // Stands in for soffice, whose launcher runs the converter as its child.
  const QString converter = home.path("slow-soffice");
  // The script starts a sleep as its child and writes the child's process id to a side file, then
  // renames it. The pid file therefore never exists half written, and its appearance means the
  // helper is running. The final wait keeps the script alive like a conversion still at work.
  ASSERT_TRUE(writeFileAtomically(converter, "#!/bin/sh\nsleep 60 &\necho $! > \"" + pidFile.toUtf8() +
                                                 ".part\"\nmv \"" + pidFile.toUtf8() + ".part\" \"" +
                                                 pidFile.toUtf8() + "\"\nwait\n"));
  // The script is started as a program, so it needs the execute permission that a newly written
  // file may lack.
  ASSERT_TRUE(QFile::setPermissions(converter, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
  commands().choosePresentation = [&](QWidget*) { return deck; };
  commands().makeExporter = [&] { return makeLibreOfficeExporter(converter); };

  QString title;
  bool shown = false;
  QObject watching;  // its end takes the watch's timers with it
  // Looks again every 10 ms until the progress window is the active modal one and the helper has
  // started, then cancels once. The timers call it through a reference to this variable, so it has
  // to outlive the command.
  std::function<void()> whileConverting = [&] {
    auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
    // Cancelling before the pid file exists would leave no helper whose end could be checked.
    if (!progress || !QFile::exists(pidFile)) {
      QTimer::singleShot(10, &watching, whileConverting);
      return;
    }
    title = progress->windowTitle();
    shown = progress->isVisible() && !progress->grab().isNull();
    auto* cancel = progress->findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    cancel->click();
  };
  // execute() blocks while the converter runs, so the watch is queued first and fires from the
  // event loop that runs inside the command.
  QTimer::singleShot(0, &watching, whileConverting);
  ASSERT_TRUE(frame->router().execute(kCmdImportPresentation));
  EXPECT_EQ(title, "Loading PowerPoint Slides...");
  EXPECT_TRUE(shown);
  EXPECT_EQ(project->pageCount(), 1);
  EXPECT_TRUE(answers.ids().empty()) << "a cancel says nothing";
  QFile file(pidFile);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The id is the sleep's and not the script's. Left alone it would run for 60 seconds, so its end
  // shows that the cancel reached the converter's child as well.
  EXPECT_TRUE(test::waitForProcessEnd(file.readAll().trimmed().toLongLong())) << "the converter's helper ended";
}

// Open Project on a project whose working copy cannot be read: No opens nothing, and nothing
// more is said; a project that cannot be read at all is still reported.
TEST_F(FrameDialogs, OpenProjectReportsAFailureButNotTheOperatorsNo) {
  ASSERT_TRUE(installUiLanguage(kLanguageEnglish));
  struct Case {
    const char* name;
    bool damagedCopy;  // else the project file itself is cut short
    std::vector<int> messages;
  };
  const Case cases[] = {
      {"an unreadable working copy, answered No", true, {kMsgWorkingCopyUnreadable}},
      {"an unreadable project", false, {kMsgProjectOpenFailed}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QString project = GetProjectsRoot() + "Workspaces/" + (c.damagedCopy ? "Copy" : "Cut");
    ASSERT_TRUE(QDir().mkpath(project));
    // The call turns the folder path in project into the path of the project file, which the next
    // lines read and damage.
    ASSERT_TRUE(CreateProjectFiles(&project, 1920, 1080));
    const QByteArray cut = test::readFile(project).left(40);
    // For the working copy case the cut goes into the .backup file beside the project and the
    // project file stays whole; otherwise the project file itself keeps only its first 40 bytes.
    ASSERT_TRUE(writeFileAtomically(c.damagedCopy ? project + ".backup" : project, cut));
    // A prompter for each case, so the second one starts with an empty record of messages.
    test::RecordingPrompter shown;
    shown.queueReply(kReplyNo);
    QObject watching;
    QTimer::singleShot(0, &watching, [&] {
      auto* dialog = qobject_cast<CDlgOpenPrj*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      const QString folder = c.damagedCopy ? "Copy" : "Cut";
      // The row is found by its folder name because the first case's folder is still there when
      // the second one runs, so a fixed row could pick the wrong project.
      for (int r = 0; r < dialog->proxy()->rowCount(); ++r)
        if (dialog->proxy()->index(r, 0).data().toString() == folder)
          dialog->selection()->select(dialog->proxy()->index(r, 0),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
      dialog->accept();
    });
    ASSERT_TRUE(frame->router().execute(kCmdOpenProject));
    EXPECT_EQ(shown.ids(), c.messages);
    // Neither case may leave a half-opened project behind as the active one.
    EXPECT_EQ(frame->GetActiveProject(), nullptr);
  }
}

// A new background for every page of a long project: the file dialog, then the progress window
// over the work, whose Cancel stops it between two pages; the frame is busy only meanwhile.
TEST_F(FrameDialogs, BackgroundToAllPagesShowsItsProgressAndItsCancelStopsIt) {
  ASSERT_TRUE(installUiLanguage(kLanguageEnglish));
  ASSERT_NE(openProject("Long"), nullptr);
  CProjectManager* project = frame->GetActiveProject();
  while (project->pageCount() < 40) project->InsertPage(project->pageCount() - 1);
  QImage sky(32, 18, QImage::Format_RGB32);
  sky.fill(0xFF3060C0u);
  const QString picture = home.path("sky.png");
  ASSERT_TRUE(sky.save(picture));

  QString title;
  bool busyMeanwhile = false;
  QObject watching;
  // Answers two windows in turn. After accepting the file dialog it falls through to the timer at
  // the end and keeps polling every 5 ms; only the progress window's branch returns and so ends
  // the chain.
  std::function<void()> answer = [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* files = qobject_cast<QFileDialog*>(modal)) {
      files->selectFile(picture);
      // QFileDialog declares accept() protected, while it is public in QDialog. The call through
      // the base class is allowed and, being virtual, still runs the file dialog's own version.
      static_cast<QDialog*>(files)->accept();
    } else if (auto* progress = qobject_cast<QProgressDialog*>(modal); progress && progress->isVisible()) {
      title = progress->windowTitle();
      // Read before the click, while the work is still going on; the flag has to be false again
      // once execute() returns.
      busyMeanwhile = frame->longCommandRunning();
      progress->findChild<QPushButton*>()->click();
      return;
    }
    QTimer::singleShot(5, &watching, answer);
  };
  QTimer::singleShot(0, &watching, answer);
  frame->router().updateAll();
  ASSERT_TRUE(frame->router().execute(kCmdBackgroundToAllPages));
  EXPECT_EQ(title, "Insert Background to All Pages");
  EXPECT_TRUE(busyMeanwhile);
  EXPECT_FALSE(frame->longCommandRunning());
  // Counts the pages that carry the new picture. A cancel between two pages leaves at least one
  // with it and at least one without, so either bound alone would miss a command that did nothing
  // or one that ran to the end.
  int pictured = 0;
  for (int i = 0; i < project->pageCount(); ++i)
    pictured += project->GetPage(i)->background()->fileName() == "sky.png";
  EXPECT_GE(pictured, 1) << "the current page has it";
  EXPECT_LT(pictured, project->pageCount()) << "the cancel stopped the work";
  EXPECT_TRUE(answers.ids().empty());
}

TEST_F(FrameDialogs, BlinkAndTypingPropertiesGoToThePageAtIndex) {
  ASSERT_NE(openProject("Effects"), nullptr);
  CPageManager* page = frame->GetCurrentIndexPage();
  ASSERT_NE(page, nullptr);
  commands().runModal = [](QDialog& dialog) {
    auto* speed = controlById<QComboBox>(&dialog, 1043);
    // The entries start at speed 1, so index 9 is stored as speed 10.
    speed->setCurrentIndex(9);
    emit speed->activated(9);
    return int(QDialog::Accepted);
  };
  ASSERT_TRUE(frame->router().execute(kCmdPageBlink));
  EXPECT_EQ(page->blink().speed, 10);
  commands().runModal = [](QDialog& dialog) {
    // Control ids count only within the parent that is searched: 1087 is also the id of a button
    // on the Options sheet's program page.
    controlById<QAbstractButton>(&dialog, 1087)->click();
    return int(QDialog::Accepted);
  };
  ASSERT_TRUE(frame->router().execute(kCmdPageTyping));
  EXPECT_EQ(page->typing().mode, 1);
  // Cancel leaves the page's settings.
  commands().runModal = [](QDialog& dialog) {
    // Picks the other button before rejecting, so a mode still at 1 shows that the choice was
    // thrown away.
    controlById<QAbstractButton>(&dialog, 1086)->click();
    return int(QDialog::Rejected);
  };
  ASSERT_TRUE(frame->router().execute(kCmdPageTyping));
  EXPECT_EQ(page->typing().mode, 1);
}

TEST_F(FrameDialogs, TimerPropertiesShowZeroedSettingsAndKeepNothing) {
  // Without a project too; the command is always there.
  int shown = 0;
  commands().runModal = [&](QDialog& dialog) {
    // The pointer cast gives null for another dialog, so a mismatch is reported as a failed check
    // and the hook still returns; hence the guard before the record is read.
    auto* timer = dynamic_cast<CDlgPropTC*>(&dialog);
    EXPECT_NE(timer, nullptr);
    if (timer) {
      const stTimerClock zeroed{};
      EXPECT_EQ(std::memcmp(&timer->record(), &zeroed, sizeof zeroed), 0);
    }
    ++shown;
    return int(QDialog::Accepted);
  };
  EXPECT_TRUE(frame->router().state(kCmdTimerProperties).enabled);
  ASSERT_TRUE(frame->router().execute(kCmdTimerProperties));
  // The hook stays in place for a second run, this time with a project open, which brings the
  // count to 2.
  ASSERT_NE(openProject("Timers"), nullptr);
  CPageManager* page = frame->GetCurrentPage();
  ASSERT_NE(page, nullptr);
  // Both runs end in Accepted, so an equal object count and an unmodified page show that even OK
  // adds nothing to the page.
  const size_t before = page->objects().size();
  ASSERT_TRUE(frame->router().execute(kCmdTimerProperties));
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(page->objects().size(), before);
  EXPECT_FALSE(page->IsModified());
}

}  // namespace
}  // namespace orvella
