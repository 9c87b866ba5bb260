// The worship operator's way through the program: a search in the default King James Bible, two
// verses of John 3 into the schedule, played to the software output page by page with the
// function keys, then inserted into the project as pages of their own.

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include <QApplication>
#include <QImage>
#include <QComboBox>
#include <QPushButton>
#include <QDir>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QProcess>
#include <QScrollArea>
#include <QStandardPaths>

#include "app/gui_startup.h"
#include "app/main_frame.h"
#include "app/program.h"
#include "app/editor_view.h"
#include "objects/command_ids.h"
#include "project/project_manager.h"
#include "objects/text_object.h"
#include "platform/key_state.h"
#include "playout/play_engine.h"
#include "project/page_manager.h"
#include "tests/operator/operator_support.h"
#include "tests/operator/window_manager.h"
#include "tests/support/recording_prompter.h"
#include "tests/support/temp_home.h"
#include "ui/combo_history.h"
#include "ui/worship_auto_dialog.h"
#include "ui/worship_play_page.h"
#include "ui/worship_bible_range.h"
#include "ui/worship_schedule_commands.h"
#include "ui/worship_schedule_controls.h"
#include "ui/worship_schedule_list.h"
#include "ui/worship_style_controls.h"
#include "ui/worship_tab_panel.h"
#include "worship/result_model.h"
#include "worship/schedule_model.h"
#include "worship/worship_def.h"

using namespace orvella;

namespace {

QString worshipShot(const QString& name) {
  const QString dir = QCoreApplication::applicationDirPath() + "/operator-shots";
  QDir().mkpath(dir);
  return dir + "/" + name + ".png";
}


QString pageText(const CPageManager& page) {
  QString out;
  for (const auto& object : page.objects()) {
    if (const auto* text = dynamic_cast<const CLMXObjectText*>(object.get())) {
      for (const stCharAttr& ch : text->characters()) out += QChar(static_cast<char16_t>(ch.code & 0xFFFF));
    }
  }
  return out;
}


// The operator's drag of one schedule row onto another with the display's own pointer, as a
// person's mouse does it (xdotool): press, pull past the drag distance, move onto the target,
// release. Waits until the pointer's steps have all been sent and the events have arrived.
bool dragScheduleRow(WorshipScheduleList& list, int from, int onto) {
  QWidget* port = list.viewport();
  if (!list.item(from) || !list.item(onto)) return false;
  // The rows must be where the pointer reaches them: the worship half scrolls in a small dialog,
  // and a row scrolled under the run controls takes no press.
  for (QWidget* w = list.parentWidget(); w; w = w->parentWidget())
    if (auto* area = qobject_cast<QScrollArea*>(w)) area->ensureWidgetVisible(&list, 0, 0);
  QApplication::processEvents();
  auto centre = [&](int row) { return list.visualItemRect(list.item(row)).center(); };
  const QRegion shown = port->visibleRegion();
  if (!shown.contains(centre(from)) || !shown.contains(centre(onto))) return false;
  const QPoint start = port->mapToGlobal(centre(from));
  const QPoint target = port->mapToGlobal(centre(onto));
  const int pull = 3 * QApplication::startDragDistance();
  auto xy = [](QPoint p) { return QStringList{QString::number(p.x()), QString::number(p.y())}; };
  // A click on the row first, as the operator picks it; the press that drags lies far enough
  // from it that the two make no double click.
  QStringList steps = QStringList{"mousemove", "--sync"} + xy(start - QPoint(40, 0)) + QStringList{"click", "1"};
  steps += QStringList{"mousemove", "--sync"} + xy(start) + QStringList{"mousedown", "1"};
  steps += QStringList{"mousemove", "--sync"} + xy(start + QPoint(0, pull / 2));
  steps += QStringList{"mousemove", "--sync"} + xy(start + QPoint(0, pull));
  // The program starts its drag loop on the pull; the pointer gives it the time a hand would
  // before it moves on, so the target and the release reach that loop, not the press's widget.
  steps += QStringList{"sleep", "0.3"};
  steps += QStringList{"mousemove", "--sync"} + xy(target + QPoint(0, -2));
  steps += QStringList{"mousemove", "--sync"} + xy(target);
  steps += QStringList{"sleep", "0.2", "mouseup", "1"};
  QProcess pointer;
  pointer.start(QStandardPaths::findExecutable("xdotool"), steps);
  if (!pointer.waitForStarted()) return false;
  // The program's events go on while the pointer moves: the drag runs its own loop meanwhile.
  if (!QTest::qWaitFor([&] { return pointer.state() == QProcess::NotRunning; }, 20000)) return false;
  QApplication::processEvents();
  return pointer.exitCode() == 0;
}

// How many pixels of a thumbnail (B, G, R, A bytes) carry light.
int64_t litThumbnailPixels(const CPageManager& page) {
  const uint8_t* p = page.thumbnailPixels();
  if (!p) return 0;
  int64_t lit = 0;
  const int64_t n = int64_t{page.thumbnailWidth()} * page.thumbnailHeight();
  for (int64_t i = 0; i < n; ++i) lit += (p[4 * i] | p[4 * i + 1] | p[4 * i + 2]) > 0x40;
  return lit;
}

// The verse numbers of the schedule, in its order.
std::vector<int> scheduleVerses(CPropAutoWS& page) {
  std::vector<int> out;
  for (size_t i = 0; i < page.schedule().size(); ++i) out.push_back(page.schedule().item(i).verse);
  return out;
}

// Verses first to last of chapter 3 of the book the go-to chose, by the range boxes, all added
// to the schedule; how many were added.
int addChapter3Verses(WorshipTabPanel& bible, int first, int last) {
  WorshipBibleRange& range = *bible.rangeBoxes();
  range.firstChapterBox()->setCurrentIndex(2);
  range.lastChapterBox()->setCurrentIndex(2);
  range.firstVerseBox()->setCurrentIndex(first - 1);
  range.lastVerseBox()->setCurrentIndex(last - 1);
  QTest::mouseClick(range.searchButton(), Qt::LeftButton);
  if (bible.resultModel()->rowCount() != last - first + 1) return -1;
  bible.resultView()->selectAll();
  return bible.AddSelectedToSchedule();
}

// Of the output's frames since it was armed: the one with the most keyed pixels, kept for a
// person to look at, and how many keyed pixels any of them had in its outermost columns.
class EdgeWatch {
 public:
  void arm() { armed_.store(true); }
  void onFrame(const ArrivedFrame& f) {
    if (!armed_.load()) return;
    int64_t lit = 0;
    int64_t atEdges = 0;
    for (int y = 0; y < f.height; ++y) {
      const uint32_t* row = f.pixels + int64_t{y} * f.width;
      for (int x = 0; x < f.width; ++x) lit += (row[x] >> 24) != 0;
      atEdges += ((row[0] >> 24) != 0) + ((row[f.width - 1] >> 24) != 0);
    }
    std::lock_guard lock(mutex_);
    atEdges_ += atEdges;
    if (lit <= most_) return;
    most_ = lit;
    best_ = QImage(reinterpret_cast<const uchar*>(f.pixels), f.width, f.height, f.width * 4,
                   QImage::Format_ARGB32_Premultiplied)
                .copy();
  }
  int64_t most() const {
    std::lock_guard lock(mutex_);
    return most_;
  }
  int64_t atEdges() const {
    std::lock_guard lock(mutex_);
    return atEdges_;
  }
  QImage best() const {
    std::lock_guard lock(mutex_);
    return best_;
  }

 private:
  std::atomic<bool> armed_{false};
  mutable std::mutex mutex_;
  int64_t most_ = 0;
  int64_t atEdges_ = 0;
  QImage best_;
};

}  // namespace

TEST(WorshipOperator, SearchesSchedulesPlaysJohn316AndInsertsItIntoTheProject) {
  test::TempHome home;
  test::RecordingPrompter answers;
  test::OutputWatch watch;
  EdgeWatch edges;
  ProgramOptions options = test::softwareOutputRun(&answers, nullptr);
  options.board.software.onFrame = [&watch, &edges](const ArrivedFrame& f) {
    watch.onFrame(f);
    edges.onFrame(f);
  };
  options.afterStartup = [&](GuiStartup& hooks) {
    CMainFrame& frame = *hooks.frame();
    // A failed check ends the steps early: the window still closes, so the program ends.
    struct CloseAtEnd {
      CMainFrame& frame;
      ~CloseAtEnd() { frame.close(); }
    } closeAtEnd{frame};
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    ASSERT_NE(frame.playMode().autoDialog(), nullptr);
    frame.OnPlayMode();
    CAutoDlg& dialog = *frame.playMode().autoDialog();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.activateWindow();
    CPropAutoWS& page = *dialog.page();
    ASSERT_FALSE(page.formatLocked()) << "the default project plays on the software output";

    // Search "Jerusalem" by typing it and pressing Enter.
    WorshipTabPanel& bible = *page.tab(kWorshipBible);
    QLineEdit* search = bible.searchBox()->lineEdit();
    search->setFocus();
    QTest::keyClicks(search, "Jerusalem");
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_GT(bible.resultModel()->rowCount(), 100) << "Jerusalem is named in hundreds of verses";
    dialog.grab().save(worshipShot("worship-search-en"));

    // John 3:16 and 17 by the goto box, typed in English with "Jerusalem" still in the search box:
    // Return runs the go-to alone, and the list holds the two verses asked for.
    QLineEdit* go = bible.gotoBox()->lineEdit();
    go->setFocus();
    QTest::keyClicks(go, "John 3:16-17");
    QTest::keyClick(go, Qt::Key_Return);
    ASSERT_EQ(bible.resultModel()->rowCount(), 2) << go->text().toStdString();
    ASSERT_TRUE(bible.resultModel()->rows().content(0).contains("God so loved the world"))
        << bible.resultModel()->rows().content(0).toStdString();
    for (int id : answers.ids()) EXPECT_TRUE(id != 7123 && id != 7128) << "message " << id;
    bible.resultView()->clearSelection();
    bible.resultView()->selectionModel()->select(bible.resultModel()->index(0, 0),
                                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
    bible.resultView()->selectionModel()->select(bible.resultModel()->index(1, 0),
                                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ASSERT_EQ(bible.AddSelectedToSchedule(), 2);
    ASSERT_EQ(page.schedule().size(), 2u);

    // Played: the first item cued as a double click on its row does, F10 takes it to air.
    ASSERT_TRUE(QTest::qWaitFor([&] { return watch.frames() > 0; }, 10000)) << "the output runs";
    int prepared = 0;
    int stepsEnded = 0;
    QObject::connect(&page, &CPropAutoWS::worshipStateShown, [&](int, int state, int) {
      prepared += state == 0;
      stepsEnded += state == 7;
    });
    page.controller().PlayScheduleItem(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return prepared > 0; }, 20000)) << "the first item was cued";
    const int64_t before = watch.frames();
    QTest::keyClick(&dialog, Qt::Key_F10);
    ASSERT_TRUE(QTest::qWaitFor([&] { return watch.inkedSince(before) > 0; }, 20000)) << "John 3:16 on air";
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.controller().onAirItem() == 0; }, 10000));
    EXPECT_TRUE(page.schedule().item(0).content.contains("only begotten Son"));
    dialog.grab().save(worshipShot("worship-on-air-en"));
    WorshipScheduleList& list = *page.scheduleList();

    // F9 cues the next page of the verse, F10 takes it to air. The road ends its step first (a
    // page without an out-transition stays on air, state 7).
    ASSERT_TRUE(QTest::qWaitFor([&] { return stepsEnded > 0; }, 20000));
    const int line = page.controller().onAirLine();
    const int preparedBefore = prepared;
    QTest::keyClick(&dialog, Qt::Key_F9);
    EXPECT_TRUE(QTest::qWaitFor([&] { return prepared > preparedBefore; }, 20000))
        << "F9 cued the next page; mode " << frame.mode() << " worship " << page.controller().worshipMode();
    QTest::keyClick(&dialog, Qt::Key_F10);
    EXPECT_TRUE(QTest::qWaitFor([&] { return page.controller().onAirLine() != line || page.controller().onAirItem() != 0; }, 20000))
        << "the second page went on air";

    // Both items into the project: their pages hold the verses' words.
    CProjectManager* project = frame.GetActiveProject();
    ASSERT_NE(project, nullptr);
    const int count = project->pageCount();
    list.selectAll();
    // Not while output runs: the engine reads the project's page list.
    ASSERT_EQ(frame.mode(), 2);
    EXPECT_EQ(page.InsertSelectedToProject(), 0);
    EXPECT_EQ(project->pageCount(), count);
    QTest::keyClick(&dialog, Qt::Key_F11);
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame.mode() != 2; }, 20000)) << "F11 stopped the output";
    QTest::keyClick(&dialog, Qt::Key_F12);
    const int added = page.InsertSelectedToProject();
    EXPECT_GE(added, 2);
    EXPECT_EQ(project->pageCount(), count + added);
    QString inserted;
    for (int i = count; i < project->pageCount(); ++i) inserted += pageText(*project->GetPage(i)) + " ";
    EXPECT_TRUE(inserted.contains("God so loved")) << inserted.toStdString();
    EXPECT_TRUE(inserted.contains("condemn")) << inserted.toStdString();

    // A gospel song whose first line has 40 characters, in the default style (72 points, the
    // horizontal position 0): on the output it stays clear of both side edges.
    const QString gospel = QStringLiteral("2 Twas grace that taught my heart to fear  And grace my fears relieved");
    ASSERT_TRUE(page.schedule().append(makeResultItem({7, {"7", "Amazing Grace", gospel}}, {kWorshipGospel, "[GOSPEL_JS]", {}}, 3, 3)));
    list.refill();
    const int song = static_cast<int>(page.schedule().size()) - 1;
    const int preparedBeforeSong = prepared;
    page.controller().PlayScheduleItem(song);
    ASSERT_TRUE(QTest::qWaitFor([&] { return prepared > preparedBeforeSong; }, 20000)) << "the song was cued";
    edges.arm();
    QTest::keyClick(&dialog, Qt::Key_F10);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.controller().onAirItem() == song; }, 20000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return edges.most() > 2000; }, 20000)) << "the song's words on the output";
    EXPECT_EQ(edges.atEdges(), 0) << "a lit pixel touches the output's left or right edge";
    edges.best().save(worshipShot("worship-gospel-output-en"));
    dialog.grab().save(worshipShot("worship-gospel-on-air-en"));
    QTest::keyClick(&dialog, Qt::Key_F11);
    QTest::keyClick(&dialog, Qt::Key_F12);

    frame.OnPlayMode();
    frame.grab().save(worshipShot("worship-inserted-en"));
  };
  EXPECT_EQ(runProgram(*qApp, options), 0);
}

// The service as an English operator runs it under a window manager: a keyword search, John 3:16
// by the go-to box, verses 16 to 18 by the range boxes into the schedule, the first row dragged
// below the second, Insert to Project, out of play mode, and the first new page played from the
// editor: its verse lights its thumbnail and the output.
TEST(WorshipOperator, TheServicePathFromSearchToTheInsertedPageOnAir) {
  test::TempHome home;
  test::RecordingPrompter answers;
  test::WindowManager manager;
  ASSERT_TRUE(manager.running());
  test::OutputWatch watch;
  // Keypad Enter plays in the editor only while Num Lock is off.
  setNumLockProvider([] { return false; });
  ProgramOptions options = test::softwareOutputRun(
      &answers,
      [&](GuiStartup& hooks) {
        CMainFrame& frame = *hooks.frame();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
        frame.OnPlayMode();
        CAutoDlg& dialog = *frame.playMode().autoDialog();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        CPropAutoWS& page = *dialog.page();
        ASSERT_FALSE(page.formatLocked());
        WorshipTabPanel& bible = *page.tab(kWorshipBible);

        QLineEdit* search = bible.searchBox()->lineEdit();
        search->setFocus();
        QTest::keyClicks(search, "Jerusalem");
        QTest::keyClick(search, Qt::Key_Return);
        EXPECT_GT(bible.resultModel()->rowCount(), 100);

        QLineEdit* go = bible.gotoBox()->lineEdit();
        go->setFocus();
        QTest::keyClicks(go, "John 3:16");
        QTest::keyClick(go, Qt::Key_Return);
        ASSERT_GE(bible.resultModel()->rowCount(), 1) << "the go-to takes the English book name";
        ASSERT_TRUE(bible.resultModel()->rows().content(0).contains("God so loved the world"))
            << bible.resultModel()->rows().content(0).toStdString();
        EXPECT_TRUE(answers.messages().empty()) << "Return ran the go-to only";

        // Verses 16 to 18 of the chapter by the range boxes, all three added.
        ASSERT_EQ(addChapter3Verses(bible, 16, 18), 3);
        ASSERT_EQ(scheduleVerses(page), (std::vector<int>{16, 17, 18}));
        dialog.grab().save(test::shotPath("worship-service-schedule-en"));

        // The first row dragged onto the second lands below it.
        WorshipScheduleList& list = *page.scheduleList();
        ASSERT_TRUE(dragScheduleRow(list, 0, 1));
        // The drop may still be on its way from the display when the pointer is done.
        EXPECT_TRUE(QTest::qWaitFor([&] { return scheduleVerses(page) == std::vector<int>{17, 16, 18}; }, 3000))
            << "the rows after the drag: " << ::testing::PrintToString(scheduleVerses(page));

        // The Bible's reference line on: "[Book:Chapter:Verse]" heads each verse's first page.
        QComboBox* reference = page.styleControls()->referenceBox(kWorshipBible);
        reference->setCurrentIndex(1);
        emit reference->activated(1);

        // All three into the project, then out of play mode.
        CProjectManager* project = frame.GetActiveProject();
        ASSERT_NE(project, nullptr);
        const int count = project->pageCount();
        list.selectAll();
        // As the schedule's menu entry runs it.
        ASSERT_TRUE(page.scheduleCommands()->enabled(kCmdScheduleInsertToProject));
        ASSERT_TRUE(page.scheduleCommands()->run(kCmdScheduleInsertToProject));
        ASSERT_GE(project->pageCount(), count + 3);
        frame.OnPlayMode();
        ASSERT_FALSE(dialog.isVisible()) << "out of play mode";

        CPageManager& first = *project->GetPage(count);
        EXPECT_TRUE(pageText(first).startsWith("[John:3:17]")) << pageText(first).toStdString();
        EXPECT_GT(litThumbnailPixels(first), 50) << "verse 17's words in its thumbnail";
        project->ExecuteCommand(CommandValue{count}, kCmdSelectPage);
        frame.grab().save(test::shotPath("worship-service-inserted-en"));
        CLumatixView* view = frame.documents().GetActiveView();
        ASSERT_NE(view, nullptr);
        view->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return watch.frames() > 0; }, 10000)) << "the output runs";
        const int64_t before = watch.frames();
        QTest::keyClick(view, Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return watch.inkedSince(before) > 100; }, 20000))
            << "the inserted verse reached the output";
        frame.grab().save(test::shotPath("worship-service-on-air-en"));
        QTest::keyClick(view, Qt::Key_F12);
        frame.close();
      },
      [&watch](const ArrivedFrame& f) { watch.onFrame(f); });
  EXPECT_EQ(runProgram(*qApp, options), 0);
  setNumLockProvider({});
}
