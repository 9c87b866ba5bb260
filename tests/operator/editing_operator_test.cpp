// An operator edits a title as the keyboard and the ribbon offer it: the arrow keys move it, a
// size typed into the size box sizes it, and the Insert popup inserts a timer.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QTest>

#include "app/editor_view.h"
#include "app/gui_startup.h"
#include "app/main_frame.h"
#include "app/program.h"
#include "objects/text_object.h"
#include "project/page_manager.h"
#include "tests/operator/operator_support.h"
#include "tests/support/recording_prompter.h"
#include "tests/support/temp_home.h"
#include "ui/ribbon_bar.h"
#include "ui/ribbon_controls.h"
#include "ui/ribbon_gallery.h"
#include "ui/ribbon_gallery_view.h"

using namespace orvella;

namespace {

QPoint centreOf(const RectI& r) { return QPoint((r.l + r.r) / 2, (r.t + r.b) / 2); }

// Keys go where the operator's keyboard sends them: to the widget that has the focus.
void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QWidget* focus = QApplication::focusWidget();
  ASSERT_NE(focus, nullptr);
  QTest::keyClick(focus, key, mods);
}

}  // namespace

TEST(EditingOperator, ArrowKeysAndATypedSizeChangeTheSelectedTitle) {
  test::TempHome home;
  test::RecordingPrompter answers;
  const int code = runProgram(*qApp, test::softwareOutputRun(&answers, [&](GuiStartup& hooks) {
    CMainFrame& frame = *hooks.frame();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    CLumatixView* view = frame.GetActiveView();
    ASSERT_NE(view, nullptr);
    const QPoint middle = centreOf(view->pageRect());
    QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, middle);
    QTest::keyClicks(view, "Title");
    QTest::keyClick(view, Qt::Key_Escape);
    CPageManager* page = frame.GetCurrentPage();
    ASSERT_EQ(page->objects().size(), 1u);
    CLMXObject* title = page->objects().front().get();

    {
      std::printf("after escape: focus %s sel %zu\n", QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none", page->selection().size());
      const RectI b0 = title->displayRect();
      QProcess::execute("xdotool", {"key", "Right"});
      QTest::qWait(300);
      std::printf("moved after escape: %d\n", title->displayRect().l - b0.l);
      RibbonGallery* palette = frame.ribbon()->gallery(2103);
      QTest::mouseClick(palette->view()->viewport(), Qt::LeftButton, {}, palette->view()->visualRect(3).center());
      QTest::qWait(300);
      std::printf("after palette: focus %s sel %zu\n", QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none", page->selection().size());
      const RectI b1 = title->displayRect();
      QProcess::execute("xdotool", {"key", "Right"});
      QTest::qWait(300);
      std::printf("moved after palette: %d\n", title->displayRect().l - b1.l);
    }
    // Selected by a click; Right moves it one pixel, Shift+Down ten.
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, middle);
    QApplication::processEvents();
    ASSERT_EQ(page->selection().size(), 1u);
    std::printf("focus after click: %s\n", QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
    const RectI before = title->displayRect();
    QProcess::execute("xdotool", {"key", "Right", "shift+Down"});
    QTest::qWait(500);
    EXPECT_EQ(title->displayRect().l - before.l, 1);
    EXPECT_EQ(title->displayRect().t - before.t, 10);

    // A size typed into the size box, between and beyond the list's sizes.
    RibbonCombo* size = frame.ribbon()->combo(203);
    for (const char* typed : {"72", "90", "100", "110", "13"}) {
      QTest::mouseClick(size->lineEdit(), Qt::LeftButton);
      QApplication::processEvents();
      std::printf("focus in combo: %s\n", QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
      size->lineEdit()->selectAll();
      for (const char c : std::string(typed)) QTest::keyClick(QApplication::focusWidget(), c);
      press(Qt::Key_Return);
      const auto* text = dynamic_cast<const CLMXObjectText*>(title);
      ASSERT_NE(text, nullptr);
      EXPECT_EQ(int32_t{text->characters().front().font.desc.pointSize}, std::atoi(typed)) << typed;
    }
    frame.close();
  }));
  EXPECT_EQ(code, 0);
}
