/*
 * Checks that a colour picker button stores and signals a colour chosen in its popup grid or in
 * the full dialog behind its "more colours" action.
 */
#include "ui/color_picker_button.h"

#include <vector>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include "tests/ui/widget_input.h"
#include "ui/color_dialog.h"
#include "ui/color_palette_grid.h"
#include "ui/color_swatch.h"

namespace orvella {
namespace {

TEST(ColorPicker, PicksFromThePopupOrThroughTheDialog) {
  ColorPickerButton button(kColorStyleHex);
  button.setColor(0x123456);
  std::vector<uint32_t> picked;
  QObject::connect(&button, &ColorPickerButton::colorPicked, [&](uint32_t c) { picked.push_back(c); });

  ColorPaletteGrid* grid = button.paletteGrid();
  test::click(grid, grid->cellRect(39).center());
  EXPECT_EQ(picked, std::vector<uint32_t>{ColorPaletteGrid::standardColors()[39]});
  EXPECT_EQ(button.color(), ColorPaletteGrid::standardColors()[39]);

  struct Case {
    bool ok;
    std::vector<uint32_t> want;
  };
  for (const Case& c : {Case{false, {}}, Case{true, {0x00AA00}}}) {
    // Cleared before setColor(), so the empty list wanted after a cancel also shows that setting
    // the colour from code sends no signal.
    picked.clear();
    button.setColor(0x654321);
    bool sawDialog = false;
    // Queued first because trigger() does not return until the dialog closes; the timer runs
    // inside the dialog's loop and answers it.
    QTimer::singleShot(0, [&] {
      auto* d = qobject_cast<CXTColorDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(d, nullptr);
      sawDialog = true;
      EXPECT_EQ(d->GetColor(), 0x654321u);
      EXPECT_EQ(d->GetCurrentColor(), 0x654321u);
      EXPECT_NE(d->hexField(), nullptr) << "the button's style bits reach the dialog";
      d->SetCurrentColor(0x00AA00);
      c.ok ? d->accept() : d->reject();
    });
    button.moreColorsAction()->trigger();
    // Without this flag the cancel case would pass even if no dialog had opened.
    EXPECT_TRUE(sawDialog);
    EXPECT_EQ(picked, c.want) << c.ok;
    EXPECT_EQ(button.color(), c.ok ? 0x00AA00u : 0x654321u);
  }
}

}  // namespace
}  // namespace orvella
