// Play mode and the engine that plays the bound project's pages from the play page.

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <QPushButton>

#include <gtest/gtest.h>

#include "app/key_router.h"
#include "objects/shape_object.h"
#include "platform/key_state.h"
#include "platform/virtual_keys.h"
#include "playout/play_engine.h"
#include "project/page_manager.h"
#include "project/project_manager.h"
#include "tests/app/frame_fixture.h"
#include "tests/playout/manual_board.h"
#include "ui/worship_auto_dialog.h"
#include "ui/worship_play_page.h"

namespace orvella {
namespace {

// The frame on a board, so a blink hold holds: it ends only by a key.
class MainFramePlayTest : public test::FrameFixture {
 protected:
  void SetUp() override {
    test::FrameFixture::SetUp();
    frame.reset();
    frame = std::make_unique<CMainFrame>(app, board.board.get());
    ASSERT_TRUE(frame->Create());
  }
  void TearDown() override {
    frame.reset();  // the engine before the board
    test::FrameFixture::TearDown();
  }
  // Nobody makes the frames: each wait on the frame clock times out soon and the effects go on
  // by the software clock.
  static ManualSinkOptions quickTimeOut() {
    ManualSinkOptions options;
    options.patience = std::chrono::milliseconds(200);
    options.syncTimeout = std::chrono::milliseconds(20);
    return options;
  }
  test::ManualBoard board{"1080i5994", quickTimeOut()};
};

TEST_F(MainFramePlayTest, PlayKeysPlayUnderAModalDialogAndTypingStaysInIt) {
  CLumatixDoc* doc = openProject("p");
  ASSERT_NE(doc, nullptr);
  CProjectManager* project = doc->project();
  project->InsertPage(1);
  project->ExecuteCommand(CommandValue{int32_t{1}}, kCmdSelectPage);
  ASSERT_EQ(project->currentIndex(), 1);
  KeyRouter router;
  qApp->installEventFilter(&router);
  setNumLockProvider([] { return true; });
  frame->show();

  QDialog dialog(frame.get());
  auto* field = new QLineEdit(&dialog);
  (new QVBoxLayout(&dialog))->addWidget(field);
  QString typed;
  int indexAfterF8 = -1;
  QTimer::singleShot(0, &dialog, [&] {
    field->setFocus();
    // F8 is Page Up: the editor goes to the page before.
    QTest::keyClick(field, Qt::Key_F8);
    indexAfterF8 = project->currentIndex();
    QTest::keyClicks(field, "12");
    QTest::keyClick(field, Qt::Key_3, Qt::KeypadModifier);
    typed = field->text();
    QTest::keyClick(field, Qt::Key_Escape);
  });
  dialog.exec();

  EXPECT_EQ(indexAfterF8, 0) << "F8 played under the dialog";
  EXPECT_EQ(typed, QStringLiteral("123")) << "keys and keypad digits type in the dialog";
  EXPECT_FALSE(dialog.isVisible()) << "Esc answered the dialog";
  qApp->removeEventFilter(&router);
  setNumLockProvider({});
}

using MainFrameWithoutBoardTest = test::FrameFixture;

TEST_F(MainFramePlayTest, LeavingPlayModeDuringABlinkHoldStopsTheStepThatHoldsThePage) {
  CLumatixDoc* doc = openProject("p");
  ASSERT_NE(doc, nullptr);
  frame->playMode().CreatePlayEngine();
  CPageManager* page = doc->project()->GetPage(0);
  ASSERT_NE(page, nullptr);
  auto shape = std::make_unique<CLMXObjectShape>(page);
  shape->SetBlink(true);
  page->AddObject(std::move(shape));
  ASSERT_TRUE(page->HasBlinkingObject());
  frame->OnPlayMode();
  ASSERT_FALSE(frame->playMode().autoDialog()->page()->formatLocked());
  ASSERT_EQ(frame->playMode().autoDialog()->page()->controller().playList().pageCount(), 1);

  // The step puts the page on air, the next one holds it blinking until a key: play mode, not
  // output running, yet the worker renders the project's page.
  CPlayEngine& engine = *frame->playMode().engine();
  engine.take();
  ASSERT_TRUE(engine.waitUntilIdle(std::chrono::seconds(20)));
  ASSERT_EQ(engine.pageState(), kPageBlinkHold);
  const uint64_t steps = engine.stepsBegun().count();
  engine.take();
  ASSERT_TRUE(engine.stepsBegun().waitFor(steps + 1, std::chrono::seconds(20)));
  ASSERT_TRUE(engine.stepping()) << "the hold did not begin";
  EXPECT_EQ(mainFrameMode(), kModePlay);

  frame->OnPlayMode();
  EXPECT_EQ(mainFrameMode(), kModeEdit);
  EXPECT_FALSE(engine.stepping()) << "the editor got the pages back while the engine still held one";
  EXPECT_EQ(frame->playMode().autoDialog()->page()->controller().playList().pageCount(), 0);
}

// The project's kind against the output: only the heights of a known kind and the board that
// names its format lock; an unusual height never does.
TEST(OutputFormatLock, OnlyAKnownOutputOfTheOtherKindLocks) {
  struct Case {
    const char* name;
    int boardType, formatIndex, height, projectKind;
    bool locked;
  };
  const Case cases[] = {
      {"HD project on 1080 lines", 6, 1, 1080, 1, false},
      {"SD project on 1080 lines", 6, 1, 1080, 0, true},
      {"SD project on 720 lines", 6, 1, 720, 0, true},
      {"HD project on 486 lines", 6, 0, 486, 1, true},
      {"SD project on 576 lines", 6, 0, 576, 0, false},
      {"HD project on 2160 lines", 6, 1, 2160, 1, false},
      {"SD project on 2160 lines", 6, 1, 2160, 0, false},
      {"no height at all", 0, 1, 0, 0, false},
      {"board 5 names the format: HD on HD", 5, 1, 480, 1, false},
      {"board 5 names the format: HD on SD", 5, 0, 1080, 1, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(OutputFormatLocks(c.boardType, c.formatIndex, c.height, c.projectKind), c.locked) << c.name;
}

// No board: the output is the software one at 1920 by 1080, and an HD project plays there.
TEST_F(MainFrameWithoutBoardTest, AnHdProjectIsNotLockedWithoutABoard) {
  CLumatixDoc* doc = openProject("p");
  ASSERT_NE(doc, nullptr);
  frame->playMode().CreatePlayEngine();
  frame->OnPlayMode();
  EXPECT_FALSE(frame->playMode().autoDialog()->page()->formatLocked());
  EXPECT_TRUE(frame->playMode().autoDialog()->page()->runButton()->isEnabled());
  frame->OnPlayMode();
}

}  // namespace
}  // namespace orvella
