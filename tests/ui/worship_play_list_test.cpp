// The play page's play-list half: the bound project's pages played by a real engine (without a
// board) in the automatic loop and the manual step, the page it previews next, and where its
// monitors and controls sit.

#include <functional>
#include <set>

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "platform/strings.h"
#include "playout/play_engine.h"
#include "project/page_manager.h"
#include "project/project_manager.h"
#include "tests/support/event_wait.h"
#include "tests/support/shot_languages.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_fonts.h"
#include "tests/worship/db_fixture.h"
#include "ui/combo_history.h"
#include "ui/worship_tab_panel.h"
#include "ui/static_effect.h"
#include "ui/static_view.h"
#include "ui/worship_auto_dialog.h"
#include "ui/worship_play_layout.h"
#include "ui/worship_play_page.h"
#include "ui/worship_tab_panel.h"
#include "worship/engine_worship_road.h"
#include "worship/worship_db.h"

namespace orvella {
namespace {

using Moves = std::vector<std::pair<int, int>>;  // page, flag

// In play mode the main frame's cursor move selects the page in the project, which cues it on the
// play page: `cueOn` does the same.
class RecordingFrame : public PlayPageFrame {
 public:
  int mode() const override { return 1; }
  void movePageCursor(int page, int flag) override {
    moves.emplace_back(page, flag);
    if (cueOn) cueOn->CuePage(page);
  }
  void showPlayMessage(int) override {}
  PageView* playPageView() override { return nullptr; }
  const stEnvironment* environment() const override { return &env; }
  void clearPageListFocus() override { ++focusCleared; }

  Moves moves;
  int focusCleared = 0;
  stEnvironment env{};
  CPropAutoWS* cueOn = nullptr;
};

// Pages that go on and off air at once: cut in, no hold, no transition out, no gap.
void addPages(CProjectManager& project, int count, const std::set<int>& discarded) {
  for (int i = 0; i < count; ++i) {
    auto page = std::make_unique<CPageManager>(&project, nullptr);
    stPageEffect e = kDefaultPageEffect;
    e.holdSeconds = 0;
    e.gapSeconds = 0;
    e.outType = kCutInTransition;
    e.discard = discarded.count(i) ? 1 : 0;
    page->setEffect(e);
    project.AppendPage(std::move(page));
  }
}

struct PlayListRig {
  test::TempHome home;
  RecordingFrame frame;
  std::shared_ptr<EngineWorshipAdapter> road = std::make_shared<EngineWorshipAdapter>();
  std::unique_ptr<CPlayEngine> engine;
  std::unique_ptr<CPropAutoWS> page;
  CProjectManager project;

  PlayListRig(int pages, const std::set<int>& discarded) {
    addPages(project, pages, discarded);
    PlayEngineSetup setup;
    setup.width = 64;
    setup.height = 36;
    setup.thumbnailWidth = 16;
    setup.thumbnailHeight = 9;
    setup.worship = road;
    engine = std::make_unique<CPlayEngine>(std::move(setup));
    page = std::make_unique<CPropAutoWS>(&frame);
    page->AttachPlayEngine(engine.get(), road.get(), {64, 36}, {16, 9}, true);
    page->SetProject(&project, false);
    frame.cueOn = page.get();
  }
  ~PlayListRig() {
    frame.cueOn = nullptr;
    page->DetachPlayEngine();
    engine.reset();  // before the page and the project it reads
  }
  // The pages the engine reported starting, in order.
  std::vector<int> started(int flag) const {
    std::vector<int> out;
    for (const auto& [p, f] : frame.moves) {
      if (f == flag) out.push_back(p);
    }
    return out;
  }
};

TEST(WorshipPlayList, TheAutomaticLoopPlaysTheBoundProjectsPages) {
  struct Case {
    const char* name;
    int pages;
    std::set<int> discarded;
    bool ignore;
    int start, end, repeat;  // as the fields show them
    std::vector<int> want;
  };
  const Case cases[] = {
      {"every page once", 3, {}, false, 1, 3, 1, {0, 1, 2}},
      {"the discarded page is left out", 3, {1}, false, 1, 3, 1, {0, 2}},
      {"unless discarded pages are ignored", 3, {1}, true, 1, 3, 1, {0, 1, 2}},
      {"from the second page to the end", 3, {}, false, 2, 3, 1, {1, 2}},
      {"twice round", 3, {}, false, 1, 3, 2, {0, 1, 2, 0, 1, 2}},
      {"every page discarded", 3, {0, 1, 2}, false, 1, 3, 1, {}},
      {"a project without pages", 0, {}, false, 1, 1, 1, {}},
  };
  for (const Case& c : cases) {
    PlayListRig rig(c.pages, c.discarded);
    CPropAutoWS& page = *rig.page;
    page.automaticRadio()->click();
    page.startField()->setValue(c.start);
    page.endField()->setValue(c.end);
    page.repeatField()->setValue(c.repeat);
    if (c.ignore) page.ignoreDiscardedBox()->click();
    EXPECT_EQ(page.controller().playList().pageCount(), c.pages) << c.name;
    EXPECT_EQ(page.controller().playList().page(c.pages), nullptr) << c.name;

    rig.frame.moves.clear();  // the change to the loop put the cursor on the start
    page.HandleKey(PlayKey{PlayIntent::kTake, true});
    // The loop ends by itself: its last idle state moves the cursor back to the start (flag 0).
    ASSERT_TRUE(test::waitForEvents([&] { return !rig.started(0).empty(); })) << c.name;
    EXPECT_EQ(rig.started(1), c.want) << c.name;
    EXPECT_TRUE(page.startField()->isEnabled()) << c.name << ": the fields come back after the loop";
  }
}

TEST(WorshipPlayList, TheManualStepGoesThroughThePagesOnePerPress) {
  PlayListRig rig(3, {});
  // Each page takes two presses (in, then out): six reach past the last page.
  for (int press = 0; press < 6; ++press) {
    rig.page->HandleKey(PlayKey{PlayIntent::kTake, true});
    ASSERT_TRUE(rig.engine->waitUntilIdle(std::chrono::seconds(20))) << press;
    QCoreApplication::processEvents();  // the step's states reach the page before the next press
  }
  ASSERT_TRUE(test::waitForEvents([&] { return rig.started(0).size() >= 3; }));
  EXPECT_EQ(rig.started(0), (std::vector<int>{0, 1, 2}));
}

TEST(WorshipPlayList, ThePreviewShowsTheNextPageOfTheRange) {
  struct Case {
    const char* name;
    bool automatic;
    int pages;
    std::set<int> discarded;
    bool ignore;
    int start, end;  // as the fields show them
    int current, want;
  };
  const Case cases[] = {
      {"manual: the following page", false, 3, {}, false, 1, 3, 0, 1},
      {"manual: nothing after the last", false, 3, {}, false, 1, 3, 2, -1},
      {"manual: nothing past the end field", false, 3, {}, false, 1, 2, 1, -1},
      {"manual: a discarded page all the same", false, 3, {1}, false, 1, 3, 0, 1},
      {"automatic: round to the first", true, 3, {}, false, 1, 3, 2, 0},
      {"automatic: over the discarded page", true, 3, {1}, false, 1, 3, 0, 2},
      {"automatic: discarded but ignored", true, 3, {1}, true, 1, 3, 0, 1},
      {"automatic: round to the range's start", true, 4, {}, false, 2, 3, 2, 1},
      {"automatic: everything discarded", true, 3, {0, 1, 2}, false, 1, 3, 0, -1},
      {"manual: no pages", false, 0, {}, false, 1, 1, 0, -1},
      {"automatic: no pages", true, 0, {}, false, 1, 1, 0, -1},
  };
  for (const Case& c : cases) {
    PlayListRig rig(c.pages, c.discarded);
    CPropAutoWS& page = *rig.page;
    if (c.automatic) page.automaticRadio()->click();
    page.startField()->setValue(c.start);
    page.endField()->setValue(c.end);
    if (c.ignore) page.ignoreDiscardedBox()->click();
    EXPECT_GE(page.controller().playList().startIndex(), 0) << c.name;
    EXPECT_EQ(page.controller().NextPageIndex(c.current), c.want) << c.name;
  }
}

TEST(WorshipPlayList, TheWorshipStateIsTheWholeLowWord) {
  PlayListRig rig(0, {});
  std::vector<int> states;
  QObject::connect(rig.page.get(), &CPropAutoWS::worshipStateShown,
                   [&](int, int state, int) { states.push_back(state); });
  // 0x108 is no state of the table: only the second message empties the section displays.
  rig.page->controller().OnWorshipState((0u << 16) | 0x0108u, 0);
  rig.page->controller().OnWorshipState((0u << 16) | 8u, 0);
  EXPECT_EQ(states, (std::vector<int>{8}));
}

// The main frame replaces the engine at every project close: the page lets the old one go before
// it stops, then takes the new one, whose worship pages reach the same monitors.
TEST(WorshipPlayList, AReplacedEngineTakesOverThePage) {
  test::OpenWorshipDbs dbs;
  test::pinTestFonts();
  WorshipDb& db = dbs.db;
  RecordingFrame frame;
  CPropAutoWS page(&frame);
  page.InitDatabases(&db, 1, kLanguageEnglish);
  WorshipTabPanel* bible = page.tab(kWorshipBible);
  bible->searchBox()->setEditText("jerusalem");
  ASSERT_TRUE(bible->Search());
  bible->resultView()->selectAll();
  ASSERT_GT(bible->AddSelectedToSchedule(), 0);
  auto road = std::make_shared<EngineWorshipAdapter>();
  std::vector<int> states;
  QObject::connect(&page, &CPropAutoWS::worshipStateShown, [&](int, int state, int) { states.push_back(state); });
  std::unique_ptr<CPlayEngine> engine;
  // The page lets the engine go before it stops, also when a check ends the test early.
  auto letGo = [&] {
    page.DetachPlayEngine();
    engine.reset();
  };
  struct AtEnd {
    std::function<void()> run;
    ~AtEnd() { run(); }
  } atEnd{letGo};
  for (int round = 0; round < 2; ++round) {
    letGo();
    PlayEngineSetup setup;
    setup.thumbnailWidth = 32;
    setup.thumbnailHeight = 18;
    setup.worship = road;
    engine = std::make_unique<CPlayEngine>(std::move(setup));
    page.AttachPlayEngine(engine.get(), road.get(), {1920, 1080}, {32, 18}, true);
    engine->ResetState();  // as entering play mode does
    states.clear();
    page.controller().PlayScheduleItem(0);
    std::string seen;
    const bool cued = test::waitForEvents([&] { return !states.empty() && states.back() == 0; });
    for (int st : states) seen += std::to_string(st) + " ";
    ASSERT_TRUE(cued) << "round " << round << ": states " << seen;
  }
  EXPECT_EQ(page.previewMonitor()->imageSize(), QSize(32, 18));
}

// "/" then a page number in MoveTo: the keypad Enter the main frame routes here plays, and the
// field is emptied for the next number.
TEST(WorshipPlayList, EnterInMoveToPlaysAndEmptiesTheField) {
  PlayListRig rig(3, {});
  rig.page->resize(1200, 700);
  rig.page->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(rig.page.get()));
  rig.page->activateWindow();
  EXPECT_TRUE(rig.page->HandleKey(PlayKey{PlayIntent::kMoveTo, false}));
  QLineEdit* moveTo = rig.page->moveToField();
  ASSERT_TRUE(QTest::qWaitFor([&] { return moveTo->hasFocus(); }));
  QTest::keyClicks(moveTo, "2");
  EXPECT_EQ(rig.frame.moves, (Moves{{1, 0}})) << "the cursor went to page 2";
  EXPECT_TRUE(rig.page->HandleKey(PlayKey{PlayIntent::kTake, true})) << "Enter is a play key here, not the field's";
  EXPECT_TRUE(moveTo->text().isEmpty());
  // The page going on air moves the pane to it once more.
  ASSERT_TRUE(test::waitForEvents([&] { return rig.frame.moves.size() > 1; })) << "Enter played";
  EXPECT_EQ(rig.frame.moves, (Moves{{1, 0}, {1, 0}}));
}

// The start field typed in moves the page pane to that page; a click anywhere on the page takes
// the page-list focus away from the panes.
TEST(WorshipPlayList, ATypedStartMovesThePagePaneAndAClickTakesThePaneFocus) {
  PlayListRig rig(4, {});
  rig.frame.cueOn = nullptr;
  rig.page->automaticRadio()->click();
  rig.frame.moves.clear();
  rig.page->resize(1200, 700);
  rig.page->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(rig.page.get()));
  QSpinBox* start = rig.page->startField();
  start->setFocus();
  start->selectAll();
  QTest::keyClicks(start, "3");
  EXPECT_EQ(rig.page->controller().playList().startIndex(), 2);
  EXPECT_EQ(rig.frame.moves, (Moves{{2, 0}}));
  start->selectAll();
  QTest::keyClicks(start, "3");
  EXPECT_EQ(rig.frame.moves.size(), 1u) << "the same start moves nothing";

  EXPECT_EQ(rig.frame.focusCleared, 0);
  QTest::mouseClick(rig.page->monitorBox(), Qt::LeftButton);
  EXPECT_EQ(rig.frame.focusCleared, 1);
  QTest::mouseClick(start, Qt::LeftButton);
  EXPECT_EQ(rig.frame.focusCleared, 2) << "a click on a control counts too";
}

// The hold icon stays hidden while a page without blink or animation goes out, also after a
// blinking page showed it.
TEST(WorshipPlayList, TheHoldIconStaysHiddenWhileAPlainPageGoesOut) {
  PlayListRig rig(2, {});
  rig.frame.cueOn = nullptr;
  CPropAutoWS& page = *rig.page;
  page.controller().OnPlayState(1, 0);
  page.controller().OnPlayState(4, 0);  // a blinking hold showed the icon
  EXPECT_FALSE(page.programHoldIcon()->isHidden());
  page.controller().OnPlayState(7, 0);
  page.controller().OnPlayState(1, 1);
  EXPECT_TRUE(page.programHoldIcon()->isHidden()) << "page 2 has no hold";
  page.controller().OnPlayState(6, 1);
  EXPECT_TRUE(page.programHoldIcon()->isHidden()) << "its out-transition brings no hold icon back";
}

TEST(WorshipPlayLayout, MonitorsIconsAndTheBoxFollowTheClient) {
  struct Case {
    const char* name;
    QSize client;
    int screen;
    QSize want;  // the monitor's size; empty: shrunk to fit
    PlayPageRows rows{};  // what the rows under the box ask for
  };
  const Case cases[] = {
      {"wide screen: 24 % of the height", {1900, 1000}, 1920, {427, 240}},
      {"smaller screen: 22 % of the width", {1000, 700}, 1280, {220, 124}},
      {"the narrowest usable page: the schedule list keeps its least width", {894, 900}, 1920, {266, 150}},
      {"too narrow for the height rule", {700, 1000}, 1920, {}},
      {"rows that fit under the 24 % rule", {1900, 1000}, 1920, {427, 240}, {30, 458}},
      {"a low page: the monitors leave the rows their heights", {1900, 800}, 1920, {309, 174}, {30, 458}},
      {"the width rule, low", {1900, 800}, 1280, {309, 174}, {30, 458}},
      {"too low for both: the monitors stop at their least height", {1900, 500}, 1920, {128, 72}, {30, 458}},
      {"a schedule list taller than the monitors' box", {1900, 1000}, 1920, {427, 240}, {30, 458, 400}},
      {"run buttons wider than the monitors: the list starts past them", {1900, 1000}, 1920, {427, 240}, {30, 458, 0, 1000}},
  };
  const QSize thumbnail(320, 180);
  for (const Case& c : cases) {
    const PlayMonitorPlaces at = playMonitorPlaces(c.client, c.screen, thumbnail, c.rows);
    const QRect& left = at.monitor[0];
    const QRect& right = at.monitor[1];
    if (!c.want.isEmpty()) {
      EXPECT_EQ(left.size(), c.want) << c.name;
    }
    EXPECT_EQ(left.topLeft(), QPoint(20, 40)) << c.name;
    EXPECT_EQ(right.left(), 20 + left.width() + 55) << c.name;
    EXPECT_EQ(at.box, QRect(10, 10, c.client.width() - 20, std::max(left.height() + 111, c.rows.schedule + 12))) << c.name;
    EXPECT_TRUE(at.box.contains(right)) << c.name << ": the second monitor is not cut off";
    // The schedule list right of the monitors, as tall as the box lets it be, never over the
    // run buttons.
    EXPECT_TRUE(at.box.contains(at.schedule)) << c.name;
    EXPECT_EQ(at.schedule.left(), std::max(right.right() + 1 + 25, 20 + c.rows.runRow + 10)) << c.name;
    EXPECT_GE(at.runRow.width(), c.rows.runRow) << c.name << ": the run buttons whole";
    if (c.rows.runRow == 0) {
      EXPECT_GE(at.schedule.width(), kLeastScheduleWidth) << c.name;
    }
    EXPECT_EQ(at.schedule.height(), at.box.height() - 12) << c.name;
    EXPECT_GE(at.schedule.height(), c.rows.schedule) << c.name;
    EXPECT_LT(at.runRow.right(), at.schedule.left()) << c.name;
    for (size_t m = 0; m < 2; ++m) {
      const auto& icons = at.icons[m];
      const QRect& monitor = at.monitor[m];
      for (const QRect& icon : icons) {
        EXPECT_EQ(icon.size(), QSize(36, 36)) << c.name;
        EXPECT_EQ(icon.top(), monitor.bottom() + 1 + 5) << c.name;
        EXPECT_LT(icon.bottom(), at.runRow.top()) << c.name;
      }
      EXPECT_EQ(icons[0].left(), monitor.left()) << c.name;
      EXPECT_LE(std::abs(icons[1].center().x() - monitor.center().x()), 1) << c.name;
      EXPECT_EQ(icons[2].right(), monitor.right()) << c.name;
    }
    EXPECT_TRUE(at.box.contains(at.runRow)) << c.name;
    EXPECT_GE(at.runRow.height(), 28) << c.name << ": room for the run buttons";
    // The fields 6 px under the box, the worship half 6 px under them down to the page's margin.
    EXPECT_EQ(at.fields, QRect(5, at.box.bottom() + 7, c.client.width() - 10, c.rows.fields)) << c.name;
    EXPECT_EQ(at.half.top(), at.fields.bottom() + 7) << c.name;
    EXPECT_EQ(at.half.bottom(), c.client.height() - 6) << c.name;
    if (c.rows.half > 0 && left.height() > kLeastMonitorHeight) {
      EXPECT_GE(at.half.height(), c.rows.half) << c.name;
    }
  }
}

// An HD output's thumbnail.
constexpr QSize kHdThumbnail{300, 170};

QRect placeOn(const QWidget* page, const QWidget* w) { return QRect(w->mapTo(page, QPoint(0, 0)), w->size()); }

// What is wrong with the places of the play page's monitors, icons, run buttons and play-list
// fields, or nothing.
std::string misplaced(const CPropAutoWS& page) {
  std::string out;
  auto fault = [&](const char* what, QRect r) {
    out += QStringLiteral("%1 at %2,%3 %4x%5; ").arg(what).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
  };
  const QRect inside = page.rect();
  const QRect box = placeOn(&page, page.monitorBox());
  if (!inside.contains(box)) fault("the monitors' box outside the page", box);
  const std::vector<QRect> monitors{placeOn(&page, page.previewMonitor()), placeOn(&page, page.programMonitor())};
  for (const QRect& m : monitors) {
    if (!box.contains(m)) fault("a monitor outside its box", m);
    if (std::abs(m.width() * kHdThumbnail.height() - m.height() * kHdThumbnail.width()) > kHdThumbnail.width())
      fault("a monitor out of the thumbnail's shape", m);
  }
  for (const QWidget* w : page.monitorBox()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (!box.contains(placeOn(&page, w))) fault("a control outside the monitors' box", placeOn(&page, w));
  }
  for (const CStaticEffect* icon : page.monitorBox()->findChildren<CStaticEffect*>()) {
    for (const QRect& m : monitors) {
      if (placeOn(&page, icon).intersects(m)) fault("an effect icon over a monitor", placeOn(&page, icon));
    }
  }
  // The run buttons and the area fields, under the monitors and their icons.
  for (const QWidget* w : page.runButton()->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    const QRect r = placeOn(&page, w);
    if (!box.contains(r)) fault("a run control outside the box", r);
    if (r.top() <= monitors[0].bottom() + 5 + 36) fault("a run control over a monitor or its icons", r);
  }
  // The play-list fields, between the box and the worship tabs.
  const QRect tabs = placeOn(&page, page.tabWidget());
  for (const QWidget* w : page.startField()->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    const QRect r = placeOn(&page, w);
    if (!inside.contains(r)) fault("a play-list field outside the page", r);
    if (r.intersects(box)) fault("a play-list field over the monitors' box", r);
    if (r.bottom() >= tabs.top()) fault("a play-list field under the worship tabs", r);
  }
  return out;
}

// The dialog at the sizes it meets over the view, in every language, from the first picture after
// a resize on: the monitors give way to their icons, the run buttons and the play-list fields.
TEST(WorshipPlayLayout, ThePageFitsNarrowWideAndMaximisedInEveryLanguage) {
  test::TempHome home;
  const QString folder = home.path("db");
  test::buildFixtureDbs(folder);
  WorshipDb db;
  db.open(folder);
  QStringList categories;
  db.openAtStartup(&categories);
  struct Size {
    const char* name;
    QSize dialog;
    bool halfFits;  // the worship half has its least height: no scroll bar
  };
  const Size sizes[] = {
      {"maximised under a window manager", {1916, 860}, true},
      {"maximised, a taller view", {1646, 906}, true},
      {"the screen without a window manager", {1646, 925}, true},
      {"the narrowest dialog", {914, 1000}, false},
      {"the narrowest dialog, maximised", {914, 860}, false},
      {"the full width", {1920, 1000}, true},
  };
  for (const test::ShotLanguage& lang : test::kShotLanguages) {
    ASSERT_TRUE(installUiLanguage(lang.language)) << lang.name;
    RecordingFrame frame;
    CAutoDlg dialog(&frame);
    CPropAutoWS& page = *dialog.page();
    page.InitDatabases(&db, 1, lang.language);
    page.AttachPlayEngine(nullptr, nullptr, {1920, 1080}, kHdThumbnail, true);
    page.SetProject(nullptr, false);
    dialog.resize(1400, 700);
    dialog.show();
    QCoreApplication::processEvents();
    for (const Size& size : sizes) {
      SCOPED_TRACE(std::string(lang.name) + ", " + size.name);
      dialog.resize(size.dialog);
      // The first picture after the resize comes before any further event.
      const QScrollArea* half = page.findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly);
      ASSERT_NE(half, nullptr);
      EXPECT_EQ(misplaced(page), "") << "at once";
      if (size.halfFits) {
        EXPECT_FALSE(half->verticalScrollBar()->isVisible()) << "at once, the bar of the size before";
        EXPECT_FALSE(half->horizontalScrollBar()->isVisible()) << "at once, the bar of the size before";
      }
      QCoreApplication::processEvents();
      EXPECT_EQ(misplaced(page), "");
      EXPECT_EQ(dialog.size(), size.dialog) << "the page's controls need a larger dialog";
      QTabBar* tabs = page.tabWidget()->tabBar();
      for (QToolButton* arrow : tabs->findChildren<QToolButton*>()) {
        EXPECT_FALSE(arrow->isVisible()) << "a worship tab hides behind arrows";
      }
      EXPECT_LE(tabs->tabRect(tabs->count() - 1).right(), tabs->width());
      EXPECT_GE(page.runButton()->width(), page.runButton()->sizeHint().width());
      if (size.halfFits) {
        EXPECT_EQ(half->verticalScrollBar()->maximum(), 0) << "the worship half scrolls";
        EXPECT_FALSE(half->verticalScrollBar()->isVisible());
      }
    }
  }
  installUiLanguage(kLanguageEnglish);
}

TEST(WorshipPlayLayout, TheEnvironmentPutsThePreviewOnTheLeft) {
  RecordingFrame frame;
  CPropAutoWS page(&frame);
  page.resize(1200, 900);
  for (int onLeft : {0, 1, 0}) {
    frame.env.previewOnLeft = onLeft;
    page.RefreshPlayControls();
    const bool previewLeft = page.previewMonitor()->x() < page.programMonitor()->x();
    EXPECT_EQ(previewLeft, onLeft == 1) << onLeft;
  }
}

}  // namespace
}  // namespace orvella
