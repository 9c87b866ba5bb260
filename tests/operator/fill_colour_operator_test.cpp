// An operator colours a title through the ribbon: a palette colour first, then a colour of the
// colour dialog, and the page goes to air in that colour.

#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/editor_view.h"
#include "app/gui_startup.h"
#include "app/main_frame.h"
#include "app/program.h"
#include "objects/command_ids.h"
#include "objects/text_object.h"
#include "platform/key_state.h"
#include "platform/strings.h"
#include "playout/play_engine.h"
#include "project/page_manager.h"
#include "resources/string_ids.h"
#include "tests/operator/operator_support.h"
#include "tests/support/recording_prompter.h"
#include "tests/support/temp_home.h"
#include "ui/color_dialog.h"
#include "ui/ribbon_bar.h"
#include "ui/ribbon_gallery.h"

using namespace orvella;

namespace {

constexpr uint32_t kRed = 0xFFFF0000u;  // opaque red, as the output's 0xAARRGGBB words carry it

// How many pixels of a frame are exactly red.
int64_t redPixels(const ArrivedFrame& frame) {
  int64_t hits = 0;
  const int64_t n = int64_t{frame.width} * frame.height;
  for (int64_t i = 0; i < n; ++i) hits += frame.pixels[i] == kRed;
  return hits;
}

// Runs `step` on the colour dialog once it is open and modal (the click that opens it does not
// return before the dialog closes).
void whenColourDialogOpens(std::function<void(CXTColorDialog&)> step) {
  QTimer::singleShot(50, [step] {
    if (auto* dialog = qobject_cast<CXTColorDialog*>(QApplication::activeModalWidget())) {
      step(*dialog);
    } else {
      whenColourDialogOpens(step);
    }
  });
}

// The dialog's own button of that caption (the embedded colour page keeps hidden ones).
QPushButton* buttonNamed(QWidget& dialog, const QString& text) {
  for (QPushButton* b : dialog.findChildren<QPushButton*>()) {
    if (b->isVisible() && b->text().remove(u'&') == text) return b;
  }
  return nullptr;
}

uint32_t fillColour(CMainFrame& frame) {
  CPageManager* page = frame.GetCurrentPage();
  if (!page || page->objects().empty()) return 0;
  const auto* text = dynamic_cast<const CLMXObjectText*>(page->objects().front().get());
  return text ? text->layers().layers[0].color : 0;
}

}  // namespace

TEST(Operator, ColoursATitleThroughTheRibbonAndPlaysItInThatColour) {
  test::TempHome home;
  test::RecordingPrompter answers;
  setNumLockProvider([] { return false; });
  test::BestFrameWatch watch(redPixels);

  // The steps stop at the first failed check; the window closes either way, so the run ends.
  const auto steps = [&](CMainFrame& frame) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    CLumatixView* view = frame.documents().GetActiveView();
    ASSERT_NE(view, nullptr);
    const RectI r = view->pageRect();
    QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, QPoint((r.l + r.r) / 2, (r.t + r.b) / 2));
    ASSERT_NE(CLMXObjectText::editingObject(), nullptr);
    QTest::keyClicks(view, "ON AIR");
    QTest::keyClick(view, Qt::Key_Escape);
    ASSERT_TRUE(frame.router().execute(kCmdSelectAll)) << "Select All";
    frame.router().updateAll();

    // A palette colour: green (0, 128, 0), the palette's twelfth entry.
    RibbonBar* ribbon = frame.ribbon();
    ASSERT_NE(ribbon, nullptr);
    RibbonGallery* palette = ribbon->gallery(kCmdPalette);
    ASSERT_NE(palette, nullptr);
    ASSERT_TRUE(palette->isEnabled()) << "a text is selected and its fill is solid";
    palette->choose(11);
    EXPECT_EQ(fillColour(frame) & 0xFFFFFFu, 0x008000u);

    // Then red from the colour dialog's own page, taken with OK.
    QWidget* colourButton = ribbon->control(219);
    ASSERT_NE(colourButton, nullptr);
    bool picked = false;
    whenColourDialogOpens([&](CXTColorDialog& dialog) {
      ASSERT_NE(dialog.customPage(), nullptr);
      dialog.customPage()->setCurrentColor(QColor(255, 0, 0));
      dialog.grab().save(test::shotPath("fill-colour-dialog-en"));
      QPushButton* ok = buttonNamed(dialog, loadString(kStrColorOk));
      ASSERT_NE(ok, nullptr);
      picked = true;
      QTest::mouseClick(ok, Qt::LeftButton);
    });
    QTest::mouseClick(colourButton, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return picked && !QApplication::activeModalWidget(); }, 10000));
    EXPECT_EQ(fillColour(frame), kRed);
    frame.grab().save(test::shotPath("fill-colour-red-en"));

    // On air with a cut: the output's frames carry the red of the fill.
    test::takeWithCut(*frame.GetCurrentPage(), *view, watch);
    if (::testing::Test::HasFatalFailure()) return;
    EXPECT_TRUE(QTest::qWaitFor([&] { return watch.most() > 1000; }, 10000))
        << "red pixels at the output: " << watch.most();
    QTest::keyClick(view, Qt::Key_Enter, Qt::KeypadModifier);
  };
  const auto run = [&](GuiStartup& hooks) {
    steps(*hooks.frame());
    if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    hooks.frame()->close();
  };
  EXPECT_EQ(runProgram(*qApp, test::softwareOutputRun(&answers, run,
                                                      [&watch](const ArrivedFrame& f) { watch.onFrame(f); })),
            0);
  setNumLockProvider({});
}
