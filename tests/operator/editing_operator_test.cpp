// An operator edits a title as the keyboard and the ribbon offer it: a dark background chosen in
// the image dialog, the title dragged over it, moved by the arrow keys after a palette colour,
// sized by a size typed into the size box, copied and pasted, and a timer inserted through the
// Insert popup. Pictures of each step are kept in every language.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "app/editor_view.h"
#include "app/gui_startup.h"
#include "app/main_frame.h"
#include "app/program.h"
#include "objects/command_ids.h"
#include "objects/text_object.h"
#include "project/page_background.h"
#include "project/page_manager.h"
#include "tests/operator/operator_support.h"
#include "tests/support/recording_prompter.h"
#include "tests/support/temp_home.h"
#include "ui/ribbon_bar.h"
#include "ui/ribbon_controls.h"
#include "ui/ribbon_gallery.h"
#include "ui/ribbon_gallery_view.h"
#include "ui/timer_dialog.h"

using namespace orvella;
using orvella::test::whenModal;

namespace {

QPoint centreOf(const RectI& r) { return QPoint((r.l + r.r) / 2, (r.t + r.b) / 2); }

// Keys go where the operator's keyboard sends them: to the widget that has the focus.
void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QWidget* focus = QApplication::focusWidget();
  ASSERT_NE(focus, nullptr);
  QTest::keyClick(focus, key, mods);
}

void typeKeys(const char* text) {
  for (const char* c = text; *c; ++c) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, *c);
    QTest::qWait(20);
  }
}

void shoot(QWidget& widget, const QString& name, const char* language) {
  QApplication::processEvents();
  widget.grab().save(test::shotPath(QStringLiteral("editing-%1-%2").arg(name, language)));
}

const CLMXObjectText* asText(const CLMXObject* object) { return dynamic_cast<const CLMXObjectText*>(object); }

void editATitle(CMainFrame& frame, const QString& darkPicture, const char* language) {
  CLumatixView* view = frame.documents().GetActiveView();
  ASSERT_NE(view, nullptr);
  CPageManager* page = frame.GetCurrentPage();
  ASSERT_NE(page, nullptr);

  // A dark background, chosen in the image dialog with its preview.
  whenModal<QFileDialog>([&](QFileDialog& dialog) {
    dialog.selectFile(darkPicture);
    // The operator clicks the file in the list, which previews it.
    for (QAbstractItemView* list : dialog.findChildren<QAbstractItemView*>()) {
      if (!list->isVisible() || !list->model()) continue;
      const QModelIndexList hits = list->model()->match(list->model()->index(0, 0, list->rootIndex()),
                                                        Qt::DisplayRole, QFileInfo(darkPicture).fileName());
      if (!hits.isEmpty())
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(hits.front()).center());
    }
    QTest::qWait(100);
    shoot(dialog, "image-dialog", language);
    QMetaObject::invokeMethod(&dialog, "accept");
  });
  ASSERT_TRUE(frame.router().execute(kCmdInsertBackground));
  ASSERT_TRUE(page->background() && page->background()->isEnabled()) << "the background was taken";
  // No window manager here gives the main window back its activation when a dialog closes.
  frame.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));

  // A later language's start reopens the project of the one before, with its objects.
  const size_t already = page->objects().size();
  const QPoint middle = centreOf(view->pageRect());
  QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, middle);
  QTest::keyClicks(view, "Title");
  QTest::keyClick(view, Qt::Key_Escape);
  ASSERT_EQ(page->objects().size(), already + 1);
  CLMXObject* title = page->objects().back().get();

  // Dragged over the dark page: the outline shows, light over dark.
  QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, middle);
  QTest::mouseMove(view, middle + QPoint(60, 40));
  QTest::mouseMove(view, middle + QPoint(120, 80));
  ASSERT_TRUE(page->IsTracking());
  shoot(*view, "drag-outline", language);
  const QImage during = view->grab().toImage();
  QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, middle + QPoint(120, 80));
  const QImage after = view->grab().toImage();
  int lighter = 0;
  for (int y = 0; y < during.height(); ++y)
    for (int x = 0; x < during.width(); ++x)
      lighter += qGray(during.pixel(x, y)) > qGray(after.pixel(x, y)) + 100;
  EXPECT_GT(lighter, 50) << "the outline was light over the dark page";
  ASSERT_EQ(page->selection().size(), 1u);

  // After a palette colour, the arrow keys still move the title.
  RibbonGallery* palette = frame.ribbon()->gallery(kCmdPalette);
  QTest::mouseClick(palette->view()->viewport(), Qt::LeftButton, {}, palette->view()->visualRect(9).center());
  RectI before = title->displayRect();
  press(Qt::Key_Right);
  press(Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(title->displayRect().l - before.l, 1);
  EXPECT_EQ(title->displayRect().t - before.t, 10);

  // A size typed into the size box, in the list or not, is taken on Enter.
  RibbonCombo* size = frame.ribbon()->combo(kCmdFontSize);
  for (const char* typed : {"90", "13"}) {
    QTest::mouseClick(size->lineEdit(), Qt::LeftButton);
    size->lineEdit()->selectAll();
    typeKeys(typed);
    press(Qt::Key_Return);
    ASSERT_NE(asText(title), nullptr);
    EXPECT_EQ(int32_t{asText(title)->characters().front().font.desc.pointSize}, std::atoi(typed)) << typed;
  }
  before = title->displayRect();
  press(Qt::Key_Left);
  EXPECT_EQ(title->displayRect().l - before.l, -1) << "Enter gave the keyboard back to the view";

  // Copied and pasted: a second title.
  press(Qt::Key_C, Qt::ControlModifier);
  press(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(page->objects().size(), already + 2);

  // The Insert popup opens and inserts a timer.
  auto* insert = frame.ribbon()->findChild<QToolButton*>(QStringLiteral("command244"));
  ASSERT_NE(insert, nullptr);
  frame.router().updateAll();
  ASSERT_TRUE(insert->isEnabled());
  QTimer::singleShot(100, [&] {
    if (QMenu* menu = insert->menu(); menu && menu->isVisible()) {
      shoot(*menu, "insert-popup", language);
      menu->close();
    }
  });
  insert->showMenu();
  whenModal<QDialog>([](QDialog& dialog) { QMetaObject::invokeMethod(&dialog, "accept"); });
  ASSERT_TRUE(frame.router().execute(kCmdInsertTimer));
  ASSERT_EQ(page->objects().size(), already + 3);
  frame.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
  const CLMXObject* timer = page->objects().back().get();
  EXPECT_EQ(timer->GetType(), kObjectTimerClock);
  EXPECT_EQ(timer->GetName(), QStringLiteral("9")) << "the dialog's first settings";
  shoot(frame, "main-window", language);

  // The timer shows its text, not only its handles: over the dark page its light fill, over the
  // light editor background (the page picture erased) its dark edge. The timers of the languages
  // before stand in the same place and show alike.
  const QPoint shift = page->origin() - page->scrollOffset();
  const RectI inside = timer->displayRect().translated(shift.x(), shift.y()).inflated(-6);
  ASSERT_FALSE(inside.isEmpty());
  const auto countInside = [&inside](const std::function<bool(int, int)>& counted) {
    int n = 0;
    for (int y = inside.t; y < inside.b; ++y)
      for (int x = inside.l; x < inside.r; ++x) n += counted(x, y);
    return n;
  };
  shoot(*view, "timer-dark", language);
  const QImage overDark = view->grab().toImage();
  EXPECT_GT(countInside([&](int x, int y) { return qGray(overDark.pixel(x, y)) > 160; }), 20)
      << "the timer's text shows over the dark page";
  ASSERT_TRUE(frame.router().execute(kCmdEraseBackground));
  shoot(*view, "timer-light", language);
  const QImage overLight = view->grab().toImage();
  // The page's centre lines cross the centred timer: their rows and columns are not counted.
  const QPoint centre = centreOf(view->pageRect());
  EXPECT_GT(countInside([&](int x, int y) {
              return std::abs(x - centre.x()) > 2 && std::abs(y - centre.y()) > 2 &&
                     qGray(overLight.pixel(x, y)) < 60;
            }),
            20)
      << "the timer's text shows over the light editor background";
}

}  // namespace

TEST(EditingOperator, DragsMovesSizesCopiesAndInsertsATimerInEveryLanguage) {
  test::TempHome home;
  test::RecordingPrompter answers;
  QImage dark(320, 180, QImage::Format_ARGB32);
  dark.fill(0xFF101828u);
  const QString darkPicture = home.path("dark.png");
  ASSERT_TRUE(dark.save(darkPicture));
  for (const test::ShotLanguage& l : test::kShotLanguages) {
    if (l.language != 0x09) test::storeLanguage(l.language);
    const int code = runProgram(*qApp, test::softwareOutputRun(&answers, [&](GuiStartup& hooks) {
      CMainFrame& frame = *hooks.frame();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
      frame.activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
      editATitle(frame, darkPicture, l.name);
      frame.close();
    }));
    EXPECT_EQ(code, 0) << l.name;
  }
}
