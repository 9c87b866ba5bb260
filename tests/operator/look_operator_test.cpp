// The program under a window manager, as an operator's desktop runs it: the maximised window's
// ribbon, its key tips, the About box, and play mode with the automation dialog over the view
// while the operator clicks the page list; then the ribbon's lists open under the mouse, a message
// box, the file dialog and the main dialogs, each kept as a picture in every language. Openbox
// manages the test's own display; real clicks go through the X server (xdotool), so the window
// manager sees them.

#include <gtest/gtest.h>

#include <functional>

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>

#include "app/commands.h"
#include "app/editor_view.h"
#include "app/gui_startup.h"
#include "app/main_frame.h"
#include "app/main_frame_options.h"
#include "app/program.h"
#include "app/project_tabs.h"
#include "app/widget_prompter.h"
#include "objects/command_ids.h"
#include "platform/main_frame_mode.h"
#include "platform/strings.h"
#include "project/document.h"
#include "resources/string_ids.h"
#include "tests/operator/operator_support.h"
#include "tests/operator/window_manager.h"
#include "tests/support/recording_prompter.h"
#include "tests/support/temp_home.h"
#include "ui/combo_history.h"
#include "ui/pane_slide.h"
#include "ui/ribbon_bar.h"
#include "ui/ribbon_controls.h"
#include "ui/worship_auto_dialog.h"
#include "ui/worship_play_page.h"
#include "ui/worship_tab_panel.h"

using namespace orvella;

namespace {

// A left click at a point of the screen, through the X server.
bool clickOnScreen(QPoint at) {
  return QProcess::execute(QStringLiteral("xdotool"),
                           {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                            QStringLiteral("click"), QStringLiteral("1")}) == 0;
}

bool moveMouseTo(QPoint at) {
  return QProcess::execute(QStringLiteral("xdotool"),
                           {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())}) == 0;
}

// A window as the screen shows it, with the title bar the window manager draws around it.
void keepWindow(QWidget& window, const QString& name) {
  QApplication::processEvents();
  const QRect frame = window.frameGeometry();
  window.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).save(test::shotPath(name));
}

void keepScreen(CMainFrame& frame, const QString& name) {
  QApplication::processEvents();
  frame.screen()->grabWindow(0).save(test::shotPath(name));
}

void keep(QWidget& widget, const QString& name) {
  QApplication::processEvents();
  widget.grab().save(test::shotPath(name));
}

// The widget the screen shows at the view's centre belongs to the automation dialog.
bool dialogShowsOverView(CMainFrame& frame) {
  CLumatixView* view = frame.documents().GetActiveView();
  CAutoDlg* dialog = frame.playMode().autoDialog();
  if (!view || !dialog) return false;
  QWidget* top = QApplication::widgetAt(view->mapToGlobal(view->rect().center()));
  return top && (top == dialog || dialog->isAncestorOf(top));
}

// The caption the window manager was given for a window.
QString serverCaption(WId window) {
  QProcess xprop;
  xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window), QStringLiteral("_NET_WM_NAME")});
  if (!xprop.waitForFinished(10000)) return {};
  const QString line = QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
  const qsizetype quote = line.indexOf('"');
  return quote < 0 ? QString() : line.mid(quote + 1).chopped(1);
}

// Starts the program under a window manager once in each interface language and runs `steps` on
// its main frame once the window is exposed; the frame leaves play mode and closes after them.
void runInEveryLanguageUnderAWindowManager(
    test::RecordingPrompter* answers,
    const std::function<void(CMainFrame&, const test::ShotLanguage&, const QString&)>& steps) {
  test::WindowManager manager;
  ASSERT_TRUE(manager.running());
  for (const test::ShotLanguage& l : test::kShotLanguages) {
    test::storeLanguage(l.language);
    const QString language = QString::fromLatin1(l.name);
    ProgramOptions options = test::softwareOutputRun(answers, [&](GuiStartup& hooks) {
      CMainFrame& frame = *hooks.frame();
      struct LeavePlayModeAndClose {
        CMainFrame& frame;
        ~LeavePlayModeAndClose() {
          if (mainFrameMode() != kModeEdit) frame.OnPlayMode();
          frame.close();
        }
      } closeAtEnd{frame};
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
      steps(frame, l, language);
    });
    EXPECT_EQ(runProgram(*qApp, options), 0) << l.name;
  }
}

}  // namespace

// The project a start opens has its tab from the first start on, the caption names it, and the
// tab's close button closes it, in every language.
TEST(OperatorLook, TheProjectOfAStartHasItsTabAndNamesTheWindow) {
  test::TempHome home;
  test::RecordingPrompter answers;
  runInEveryLanguageUnderAWindowManager(&answers, [&](CMainFrame& frame, const test::ShotLanguage& l,
                                                      const QString& language) {
    const bool last = l.language == std::end(test::kShotLanguages)[-1].language;
    CLumatixDoc* doc = frame.documents().GetActiveDoc();
    ASSERT_NE(doc, nullptr) << l.name << ": the start opened a project";
    const QString caption = doc->GetTitle() + " - Orvella-HD";
    EXPECT_FALSE(doc->GetTitle().isEmpty());
    QTabBar* row = frame.documents().tabs()->tabBar();
    ASSERT_TRUE(QTest::qWaitFor([&] { return row->isVisible() && row->height() > 0; }, 10000))
        << l.name << ": the tab row shows with one project";
    ASSERT_EQ(row->count(), 1);
    EXPECT_EQ(row->tabText(0), doc->GetTitle());
    EXPECT_EQ(frame.windowTitle(), caption) << l.name;
    EXPECT_TRUE(QTest::qWaitFor([&] { return serverCaption(frame.winId()) == caption; }, 10000))
        << l.name << ": the window manager shows " << serverCaption(frame.winId()).toStdString();
    keepScreen(frame, QStringLiteral("first-project-tab-%1").arg(language));
    if (!last) return;

    // The tab's close button is the project's own close.
    QWidget* close = row->tabButton(0, QTabBar::RightSide);
    ASSERT_TRUE(close && close->isVisible());
    ASSERT_TRUE(clickOnScreen(close->mapToGlobal(close->rect().center())));
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame.documents().children().empty(); }, 10000))
        << "the close button closed the project";
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("Orvella-HD"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return serverCaption(frame.winId()) == "Orvella-HD"; }, 10000));
    keepScreen(frame, QStringLiteral("no-project-%1").arg(language));
  });
  EXPECT_TRUE(answers.ids().empty());
}

TEST(OperatorLook, RibbonAboutAndPlayModeUnderAWindowManagerInEveryLanguage) {
  test::TempHome home;
  test::RecordingPrompter answers;
  runInEveryLanguageUnderAWindowManager(&answers, [&](CMainFrame& frame, const test::ShotLanguage& l,
                                                      const QString& language) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame.isMaximized() && frame.width() >= 1900; }, 10000))
        << l.name << ": the window manager maximises the window, " << frame.width() << " wide";
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));

    // Every tab at the maximised width; the Home tab shows all its groups without scrolling.
    RibbonBar& ribbon = *frame.ribbon();
    for (int tab = 0; tab < ribbon.tabCount(); ++tab) {
      ribbon.selectTab(tab);
      keep(ribbon, QStringLiteral("wm-ribbon-tab%1-%2").arg(tab).arg(language));
    }
    ribbon.selectTab(kHomeTab);
    QApplication::processEvents();
    auto* home = ribbon.findChild<QWidget*>(QStringLiteral("tab5000"));
    ASSERT_NE(home, nullptr);
    auto* scroller = qobject_cast<QScrollArea*>(home->parentWidget()->parentWidget());
    ASSERT_NE(scroller, nullptr);
    EXPECT_EQ(scroller->horizontalScrollBar()->maximum(), 0) << l.name << ": the Home tab scrolls";

    // Alt shows the key tips, Escape takes them away again, from the screen too.
    CLumatixView* view = frame.documents().GetActiveView();
    ASSERT_NE(view, nullptr);
    view->setFocus();
    QTest::keyPress(view, Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(view, Qt::Key_Alt, Qt::NoModifier);
    EXPECT_TRUE(ribbon.keyTipsShown()) << l.name;
    keep(ribbon, QStringLiteral("wm-keytips-%1").arg(language));
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_FALSE(ribbon.keyTipsShown()) << l.name;
    EXPECT_TRUE(ribbon.findChildren<QLabel*>(QStringLiteral("keyTip57634")).isEmpty()) << l.name;
    keep(ribbon, QStringLiteral("wm-keytips-gone-%1").arg(language));

    // The About box, through its command.
    bool aboutShown = false;
    frame.dialogCommands().runModal = [&](QDialog& dialog) {
      dialog.show();
      aboutShown = QTest::qWaitForWindowExposed(&dialog);
      keep(dialog, QStringLiteral("about-%1").arg(language));
      return int(QDialog::Accepted);
    };
    ASSERT_TRUE(frame.router().execute(kCmdAbout));
    EXPECT_TRUE(aboutShown) << l.name;

    // Play mode: the dialog over the view, and still there after a click on the page list.
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame)) << "back from the About box";
    view->setFocus();
    QTest::keyClick(view, Qt::Key_M, Qt::ControlModifier);
    ASSERT_EQ(mainFrameMode(), kModePlay) << l.name;
    CAutoDlg& dialog = *frame.playMode().autoDialog();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogShowsOverView(frame); }, 10000)) << l.name;
    QWidget* focused = QApplication::focusWidget();
    EXPECT_TRUE(focused && dialog.isAncestorOf(focused)) << l.name << ": the covered view kept the keys";
    keepScreen(frame, QStringLiteral("wm-play-mode-%1").arg(language));
    CPreviewDlg* slides = frame.panes().slideDlg();
    ASSERT_TRUE(slides && slides->isVisible());
    frame.panes().SetPageListFocus(false, true);
    ASSERT_TRUE(clickOnScreen(slides->mapToGlobal(QPoint(slides->width() / 2, 60))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame.panes().pageListFocus(); }, 10000)) << "the click reached the list";
    EXPECT_TRUE(dialogShowsOverView(frame)) << l.name << ": the dialog went behind the window";
    keepScreen(frame, QStringLiteral("wm-play-mode-after-click-%1").arg(language));

    // Restored from maximised, the dialog stays on the view.
    frame.showNormal();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frame.isMaximized() && frame.width() < 1900; }, 10000));
    QApplication::processEvents();
    const QRect viewArea(view->mapTo(&frame, QPoint(0, 0)), view->size());
    EXPECT_EQ(dialog.geometry(), viewArea.adjusted(2, 1, -2, -1)) << l.name;

    // Ctrl+M from a field of the play page leaves play mode.
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    QWidget* search = dialog.page()->tab(kWorshipBible)->searchBox();
    search->setFocus();
    QTest::keyClick(search, Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(mainFrameMode(), kModeEdit) << l.name;
  });
}

namespace {

// Opens a ribbon list, rests the mouse on an item in the middle of what it shows (not the one
// chosen) and keeps the list as the screen shows it.
void keepListUnderTheMouse(RibbonBar& ribbon, int id, const QString& name) {
  auto* list = ribbon.findChild<RibbonCombo*>(QStringLiteral("command%1").arg(id));
  ASSERT_NE(list, nullptr) << id;
  list->showPopup();
  QAbstractItemView* view = list->view();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window())) << id;
  QModelIndex target = view->indexAt(view->viewport()->rect().center());
  if (target.row() == list->currentIndex()) target = target.siblingAtRow(target.row() + 1);
  ASSERT_TRUE(target.isValid()) << id;
  const QPoint at = view->viewport()->mapToGlobal(view->visualRect(target).center());
  // The mouse wiggles on the item until the list has seen it move there: a move that comes while
  // the list is still being mapped, or onto the point the mouse is at already, is no move. A list
  // that never sees it is marked as the move would, so the picture shows the look either way.
  int moves = 0;
  (void)QTest::qWaitFor([&] { return view->currentIndex() == target || !moveMouseTo(at + QPoint(0, ++moves % 2)) || moves > 40; }, 5000);
  if (view->currentIndex() != target) view->setCurrentIndex(target);
  keepWindow(*view->window(), name);
  list->hidePopup();
}

}  // namespace

TEST(OperatorLook, ListsMessagesAndDialogsUnderAWindowManagerInEveryLanguage) {
  test::TempHome home;
  test::RecordingPrompter answers;
  runInEveryLanguageUnderAWindowManager(&answers, [&](CMainFrame& frame, const test::ShotLanguage& l,
                                                      const QString& language) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame.isMaximized() && frame.width() >= 1900; }, 10000)) << l.name;
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));

    RibbonBar& ribbon = *frame.ribbon();
    ribbon.selectTab(kHomeTab);
    keepListUnderTheMouse(ribbon, kCmdPageType, QStringLiteral("look-page-type-list-%1").arg(language));
    keepListUnderTheMouse(ribbon, kCmdFillType, QStringLiteral("look-fill-type-list-%1").arg(language));
    keepListUnderTheMouse(ribbon, kCmdFontFace, QStringLiteral("look-font-list-%1").arg(language));

    // A message of one word: its title bar still shows the caption whole.
    WidgetPrompter prompter;
    bool boxShown = false;
    test::whenModal<QMessageBox>([&](QMessageBox& box) {
      boxShown = QTest::qWaitForWindowExposed(&box);
      QTest::qWait(200);  // the window manager's frame is drawn after the box is mapped
      keepWindow(box, QStringLiteral("look-message-box-%1").arg(language));
      box.done(QMessageBox::Ok);
    });
    prompter.message(QStringLiteral("OK"), MessageKind::Information, Buttons::Ok, 0);
    EXPECT_TRUE(boxShown) << l.name;

    // The picture dialog: its filters and Qt's own texts (the folders' type) in the language.
    bool filesShown = false;
    test::whenModal<QFileDialog>([&](QFileDialog& dialog) {
      filesShown = QTest::qWaitForWindowExposed(&dialog);
      // Wide enough to show the type column.
      dialog.resize(1100, 500);
      dialog.setDirectory(home.root());
      const QStringList filters = dialog.nameFilters();
      EXPECT_TRUE(!filters.isEmpty() && filters.front().startsWith(loadString(kStrAllFormats))) << l.name;
      if (auto* files = dialog.findChild<QFileSystemModel*>()) {
        QDir().mkpath(home.path("Pictures"));
        const QModelIndex folder = files->index(home.path("Pictures"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !files->index(folder.row(), 2, folder.parent()).data().toString().isEmpty(); }, 10000));
        const QString type = files->index(folder.row(), 2, folder.parent()).data().toString();
        EXPECT_EQ(type, QCoreApplication::translate("QAbstractFileIconProvider", "Folder", "All other platforms")) << l.name;
        if (l.language != kLanguageEnglish) {
          EXPECT_NE(type, QStringLiteral("Folder")) << l.name;
        }
      }
      QTest::qWait(200);
      keepWindow(dialog, QStringLiteral("look-picture-dialog-%1").arg(language));
      dialog.reject();
    });
    ASSERT_TRUE(frame.router().execute(kCmdInsertPicture));
    EXPECT_TRUE(filesShown) << l.name;

    // The main dialogs, through their commands.
    const struct {
      int command;
      const char* name;
    } dialogs[] = {{kCmdNewProject, "new-project"}, {kCmdOpenProject, "open-project"}, {kCmdOptions, "options"}};
    frame.dialogCommands().runModal = [&](QDialog& dialog) {
      dialog.show();
      EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
      QTest::qWait(200);
      keepWindow(dialog, QStringLiteral("look-options-%1").arg(language));
      return int(QDialog::Rejected);
    };
    for (const auto& d : dialogs) {
      frame.activateWindow();
      bool shown = false;
      if (d.command != kCmdOptions) {
        test::whenModal<QDialog>([&](QDialog& dialog) {
          shown = QTest::qWaitForWindowExposed(&dialog);
          QTest::qWait(200);
          keepWindow(dialog, QStringLiteral("look-%1-%2").arg(QString::fromLatin1(d.name), language));
          dialog.reject();
        });
      } else {
        shown = true;
      }
      frame.router().execute(d.command);
      EXPECT_TRUE(shown) << l.name << " " << d.name;
    }
  });
}
