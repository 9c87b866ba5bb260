// The application's key filter in play mode: a play key the play page leaves to the focused
// control (typing in its fields) reaches that control; one it takes never does.

#include "app/key_router.h"

#include <QApplication>
#include <QTest>
#include <QTextCursor>

#include "app/main_frame.h"
#include "tests/app/frame_fixture.h"
#include "ui/line_number_edit.h"
#include "ui/worship_auto_dialog.h"
#include "ui/worship_play_page.h"

namespace orvella {
namespace {

class KeyRouterTest : public test::FrameFixture {};

TEST_F(KeyRouterTest, KeysThePlayPageLeavesReachTheFocusedControl) {
  ASSERT_NE(openProject("p"), nullptr);
  KeyRouter router;
  qApp->installEventFilter(&router);
  frame->show();
  frame->OnPlayMode();
  ASSERT_EQ(mainFrameMode(), kModePlay);
  CAutoDlg* dialog = frame->playMode().autoDialog();
  ASSERT_NE(dialog, nullptr);
  CPropAutoWS* page = dialog->page();
  ASSERT_FALSE(page->formatLocked()) << "an HD project plays without a board";
  QApplication::setActiveWindow(dialog);
  CLineNumberEdit* edit = page->textEdit();
  edit->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == edit; }, 5000));

  struct Case {
    const char* name;
    Qt::Key key;
    int cursorAfter;  // the caret starts at 3 in "abc def"
  };
  const Case cases[] = {
      {"keypad Home moves the caret", Qt::Key_Home, 0},
      {"keypad End moves the caret", Qt::Key_End, 7},
      {"keypad * is Stop and types nothing", Qt::Key_Asterisk, 3},
  };
  for (const Case& c : cases) {
    edit->setPlainText(QStringLiteral("abc def"));
    QTextCursor caret = edit->textCursor();
    caret.setPosition(3);
    edit->setTextCursor(caret);
    QTest::keyClick(edit, c.key, Qt::KeypadModifier);
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("abc def")) << c.name;
    EXPECT_EQ(edit->textCursor().position(), c.cursorAfter) << c.name;
  }
  frame->OnPlayMode();
}

}  // namespace
}  // namespace orvella
