/*
 * Runs the colour dialog in its single-colour and gradient modes, mostly through mouse and key
 * events sent to its child widgets, and checks what its getters then report. Gradient tests pass
 * parallel arrays of positions, colours and alphas. Those that work on the bar first give it a
 * fixed size, because stops are reached through pixel positions. Colours are numbers with red in
 * the low byte, so 0x0000FF is red. The last test goes through the blocking entry points and
 * answers their dialogs from a timer.
 */
#include "ui/color_dialog.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <QApplication>
#include <QColorDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

#include <gtest/gtest.h>

#include "platform/key_helpers.h"
#include "platform/strings.h"
#include "tests/ui/widget_input.h"
#include "ui/color_palette_grid.h"
#include "ui/color_swatch.h"
#include "ui/gradient_ctrl.h"

namespace orvella {
namespace {

// GetGradientStops is given no array size, so each array needs room for sixteen stops, the most a
// dialog returns.
struct Stops {
  float positions[16] = {};
  uint32_t colors[16] = {};
  int alphas[16] = {};
  int angle = 0;
  int shape = 0;
  int count = 0;
};

// Reads the dialog's working state, so it can be called before accept() and again after each
// further edit.
Stops read(const CXTColorDialog& dialog) {
  Stops s;
  dialog.GetGradientStops(s.positions, s.colors, s.alphas, &s.angle, &s.shape, &s.count);
  return s;
}

// The bar position as a point on the gradient control, in the middle of the bar.
QPoint onBar(CGradientCtrl* bar, float pos) {
  // The one-pixel step to the right is also used by the drag below, whose expected position is
  // worked out from the same pixel.
  return QPoint(bar->PosToPixel(pos) + 1, bar->BarFrame().center().y());
}

// Finds a peg by its colour because indexes shift when pegs are added, removed or dragged. Only
// the pegs between the two ends are searched, and the first match wins, so a test must give each
// peg a colour of its own.
int indexOfColour(const CGradient& g, uint32_t colour) {
  for (int i = 0; i < g.GetPegCount(); ++i)
    if (g.GetPeg(i).colour == colour) return i;
  return kPegNone;
}

class ColorDialogTest : public ::testing::Test {
 protected:
  // The installed language outlasts a test, and window titles are compared with English text.
  void SetUp() override { installUiLanguage(kLanguageEnglish); }
};

// One dialog takes all the edits in turn, so each step relies on the pegs the previous one left.
// Every stop starts with its own colour and alpha, which makes a mix-up between stops visible in
// the final comparison.
TEST_F(ColorDialogTest, AlphasStayWithTheirStopsThroughEveryEdit) {
  const float positions[] = {0.0f, 0.3f, 0.6f, 1.0f};
  const uint32_t colors[] = {0x000001, 0x000002, 0x000003, 0x000004};
  const int alphas[] = {10, 20, 30, 40};
  CXTColorDialog dialog(positions, colors, alphas, 45, 0, true, 4, kColorStyleDefault);
  CGradientCtrl* bar = dialog.gradientCtrl();
  // Sets the pixel scale before any position is turned into a pixel; another resize later would
  // move every point computed from it.
  bar->resize(410, 70);
  CGradient& g = bar->GetGradient();
  EXPECT_EQ(bar->GetSelIndex(), kPegStart);
  EXPECT_EQ(dialog.alphaField()->value(), 10);

  // A peg by double click takes the new colour and the alpha of the stop before it.
  dialog.SetCurrentColor(0x0000AA);
  // Without this the first stop would still hold 0x0000AA, and the check of the first colour at
  // the end would fail.
  g.SetPeg(kPegStart, 0x000001, 0);  // the pick above went to the selected start peg
  test::doubleClick(bar, onBar(bar, 0.45f));
  const int clicked = indexOfColour(g, 0x0000AA);
  ASSERT_NE(clicked, kPegNone);
  EXPECT_EQ(bar->GetSelIndex(), clicked);
  EXPECT_EQ(dialog.alphaField()->value(), 20);
  // The new peg copied 20 from the stop at 0.3. A value of its own shows later whether the alpha
  // moved with the right peg.
  dialog.alphaField()->setValue(25);

  // Insert on the stop at 0.6 puts a second peg at that very place: it is the one selected, and
  // the next pick colours it, not the old one.
  bar->SetSelIndex(indexOfColour(g, 0x000003));
  test::key(bar, Qt::Key_Insert);
  const int inserted = bar->GetSelIndex();
  // The count leaves out the two ends: two pegs were given, one came from the double click and one
  // from Insert.
  ASSERT_EQ(g.GetPegCount(), 4);
  EXPECT_EQ(g.GetPeg(inserted).position, 0.6f);
  // The inserted peg starts with the alpha of the stop it was put on, and is then given 35 to tell
  // the two pegs at 0.6 apart.
  EXPECT_EQ(dialog.alphaField()->value(), 30);
  dialog.SetCurrentColor(0x00BB00);
  EXPECT_EQ(g.GetPeg(inserted).colour, 0x00BB00u);
  EXPECT_NE(indexOfColour(g, 0x000003), kPegNone) << "the old peg keeps its colour";
  dialog.alphaField()->setValue(35);

  // Deleting the stop at 0.3 drops its alpha.
  bar->SetSelIndex(indexOfColour(g, 0x000002));
  test::key(bar, Qt::Key_Delete);

  // Drag the clicked peg past both pegs at 0.6; the alpha field still shows its own alpha.
  const QPoint from = bar->MarkerRect(indexOfColour(g, 0x0000AA), true).center();
  // Pressing on the marker selects its peg, so the alpha field must change to 25 before the drag
  // begins.
  test::press(bar, from);
  EXPECT_EQ(dialog.alphaField()->value(), 25);
  // Moving from 0.45 to 0.8 changes the peg's place in the order. The selection and the alpha
  // field have to follow the peg, not its old index.
  test::drag(bar, QPoint(bar->PosToPixel(0.8f) + 1, from.y()));
  test::release(bar, QPoint(bar->PosToPixel(0.8f) + 1, from.y()));
  EXPECT_EQ(dialog.alphaField()->value(), 25);
  dialog.alphaField()->setValue(26);

  dialog.accept();
  const Stops s = read(dialog);
  ASSERT_EQ(s.count, 5);
  // The two pegs at 0.6 keep the order in which they arrived: the given one first, the inserted
  // one after it. The dragged peg now comes behind both.
  const uint32_t wantColors[] = {0x000001, 0x000003, 0x00BB00, 0x0000AA, 0x000004};
  const int wantAlphas[] = {10, 30, 35, 26, 40};
  // A drag ends on a whole pixel, so the wanted position is taken back from that pixel instead of
  // being written as 0.8.
  const float wantPositions[] = {0.0f, 0.6f, 0.6f, bar->PixelToPos(bar->PosToPixel(0.8f) + 1), 1.0f};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(s.colors[i], wantColors[i]) << i;
    EXPECT_EQ(s.alphas[i], wantAlphas[i]) << i;
    EXPECT_FLOAT_EQ(s.positions[i], wantPositions[i]) << i;
  }
  EXPECT_EQ(s.angle, 45);
}

// From 15 stops the double click adds the sixteenth and Insert must then be refused; from 16 both
// must be refused.
TEST_F(ColorDialogTest, AGradientHoldsAtMostSixteenStops) {
  for (int count : {15, 16}) {
    std::vector<float> positions;
    std::vector<uint32_t> colors(count, 0x123456);
    std::vector<int> alphas(count, 200);
    for (int i = 0; i < count; ++i) positions.push_back(static_cast<float>(i) / (count - 1));
    CXTColorDialog dialog(positions.data(), colors.data(), alphas.data(), 0, 0, true, count,
                          kColorStyleDefault);
    CGradientCtrl* bar = dialog.gradientCtrl();
    bar->resize(410, 70);
    test::doubleClick(bar, onBar(bar, 0.51f));
    bar->SetSelIndex(3);
    test::key(bar, Qt::Key_Insert);
    const Stops s = read(dialog);
    EXPECT_EQ(s.count, 16) << "from " << count;
    // Stops starts out with zeros, so an added stop that got no alpha would show up here as 0
    // instead of 200.
    for (int i = 0; i < s.count; ++i) EXPECT_EQ(s.alphas[i], 200) << count << " stop " << i;
  }
}

// The number of stops is held between 2 and 16, while the caller's arrays are read up to a count
// held between 1 and 16. A count of 0 or 1 therefore gives two stops, the end one with the first
// entry's colour and alpha. A count of 17 must not read past the sixteen entries.
TEST_F(ColorDialogTest, StopCountsOutsideTwoToSixteenAreMadeSound) {
  struct Case {
    int count;
    int want;
  };
  float positions[16];
  uint32_t colors[16];
  int alphas[16];
  for (int i = 0; i < 16; ++i) {
    positions[i] = i / 15.0f;
    colors[i] = 0x100 + i;
    alphas[i] = i;
  }
  const Case cases[] = {{0, 2}, {1, 2}, {2, 2}, {16, 16}, {17, 16}, {-3, 2}, {32767, 16}};
  for (const Case& c : cases) {
    CXTColorDialog dialog(positions, colors, alphas, 0, 0, true, c.count, kColorStyleDefault);
    const Stops s = read(dialog);
    ASSERT_EQ(s.count, c.want) << c.count;
    EXPECT_EQ(s.positions[0], 0.0f);
    // The end is moved to 1.0 whatever the caller passed: with a count of 2, positions[1] is only
    // 1/15.
    EXPECT_EQ(s.positions[s.count - 1], 1.0f);
    const int last = std::clamp(c.count, 1, 16) - 1;
    EXPECT_EQ(s.colors[s.count - 1], colors[last]) << c.count;
    EXPECT_EQ(s.alphas[s.count - 1], alphas[last]) << c.count;
  }
}

TEST_F(ColorDialogTest, APickWithTheEndSelectedChangesOnlyTheEnd) {
  const float positions[] = {0.0f, 0.5f, 1.0f};
  const uint32_t colors[] = {0x111111, 0x222222, 0x333333};
  const int alphas[] = {255, 255, 255};
  CXTColorDialog dialog(positions, colors, alphas, 0, 0, true, 3, kColorStyleDefault);
  CGradientCtrl* bar = dialog.gradientCtrl();
  bar->resize(300, 70);
  // A pick goes to the selected stop, so the end has to be selected before the palette is clicked.
  test::click(bar, bar->EndSquare(true, true).center());
  ASSERT_EQ(bar->GetSelIndex(), kPegEnd);
  ColorPaletteGrid* grid = dialog.paletteGrid();
  const int cell = 16;  // pure red in the standard palette
  // Checks the cell's colour first, so a reordered palette fails here and not in the stop checks
  // further down.
  ASSERT_EQ(ColorPaletteGrid::standardColors()[cell], 0x0000FFu);
  test::click(grid, grid->cellRect(cell).center());
  const Stops s = read(dialog);
  EXPECT_EQ(s.colors[0], 0x111111u);
  EXPECT_EQ(s.colors[1], 0x222222u);
  EXPECT_EQ(s.colors[2], 0x0000FFu);
  EXPECT_EQ(s.positions[1], 0.5f);
  EXPECT_EQ(dialog.customPage()->currentColor(), QColor(255, 0, 0)) << "the other page follows";
}

// When the path shape is not allowed, the linear radio is checked and the path radio disabled, yet
// a caller's shape of 1 is still returned until the user clicks a radio. The checked radio alone
// does not tell the shape.
TEST_F(ColorDialogTest, ShapeRadiosFollowPathAllowed) {
  struct Case {
    bool pathAllowed;
    int shape;
    bool linearChecked;
    bool pathEnabled;
  };
  const Case cases[] = {{true, 0, true, true}, {true, 1, false, true}, {false, 1, true, false},
                        {false, 0, true, false}};
  const float positions[] = {0.0f, 1.0f};
  const uint32_t colors[] = {0, 0xFFFFFF};
  const int alphas[] = {255, 255};
  for (const Case& c : cases) {
    CXTColorDialog dialog(positions, colors, alphas, 0, c.shape, c.pathAllowed, 2, kColorStyleDefault);
    EXPECT_EQ(dialog.linearRadio()->isChecked(), c.linearChecked) << c.pathAllowed << c.shape;
    EXPECT_EQ(dialog.pathRadio()->isEnabled(), c.pathEnabled) << c.pathAllowed << c.shape;
    EXPECT_EQ(read(dialog).shape, c.shape) << "the caller's shape is kept";
    // In the case {false, 1} this radio is already checked, so the click toggles nothing but must
    // still turn the shape from 1 into 0.
    dialog.linearRadio()->click();
    EXPECT_EQ(read(dialog).shape, 0);
    if (c.pathEnabled) {
      dialog.pathRadio()->click();
      EXPECT_EQ(read(dialog).shape, 1);
    }
  }
}

// Values from the caller are clamped, not wrapped: 720 degrees becomes 360, and alphas of -1 and
// 300 become 0 and 255.
TEST_F(ColorDialogTest, AngleAndAlphaStayInRange) {
  const float positions[] = {0.0f, 1.0f};
  const uint32_t colors[] = {0, 0xFFFFFF};
  const int alphas[] = {-1, 300};
  CXTColorDialog dialog(positions, colors, alphas, 720, 0, true, 2, kColorStyleDefault);
  Stops s = read(dialog);
  EXPECT_EQ(s.angle, 360);
  EXPECT_EQ(s.alphas[0], 0);
  EXPECT_EQ(s.alphas[1], 255);
  // Typed text goes through the fields' ranges.
  for (QSpinBox* field : {dialog.angleField(), dialog.alphaField()}) {
    QLineEdit* edit = field->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    for (const char* keys : {"-", "9", "9", "9"}) {
      // The keys go to the spin box's inner line edit as text, which takes them through the same
      // input check as typing. The key code of 0 plays no part.
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromLatin1(keys));
      QCoreApplication::sendEvent(edit, &press);
    }
    // Return commits the typed text. Only the range is checked afterwards, not an exact value.
    test::key(edit, Qt::Key_Return);
  }
  s = read(dialog);
  EXPECT_GE(s.angle, 0);
  EXPECT_LE(s.angle, 360);
  // The alpha field edits the selected stop, which is the start when a dialog opens, so the typed
  // value arrives in alphas[0].
  EXPECT_GE(s.alphas[0], 0);
  EXPECT_LE(s.alphas[0], 255);
}

TEST_F(ColorDialogTest, TheHexFieldOnlyWithItsStyleBit) {
  const float positions[] = {0.0f, 1.0f};
  const uint32_t colors[] = {0, 0xFFFFFF};
  const int alphas[] = {255, 255};
  for (uint32_t style : {kColorStyleDefault, kColorStyle3dFrame, kColorStyleHex, kColorStyleHex | kColorStyle3dFrame}) {
    CXTColorDialog solid(0x0000FF, 0xFF00FF00, style, nullptr);
    CXTColorDialog gradient(positions, colors, alphas, 0, 0, true, 2, style);
    for (CXTColorDialog* d : {&solid, &gradient}) {
      const bool want = (style & kColorStyleHex) != 0;
      // The hex field carries the object name "101". Searching by name shows that it was not
      // created at all, in either mode, when the style bit is missing.
      EXPECT_EQ(d->findChild<QLineEdit*>(QStringLiteral("101")) != nullptr, want) << style;
      if (!want) continue;
      EXPECT_TRUE(d->hexField()->isReadOnly());
      d->SetCurrentColor(0x0080FF);
      EXPECT_EQ(d->hexField()->text(), ::FormatHexColor(0x0080FF));
    }
  }
}

TEST_F(ColorDialogTest, SingleColourShowsNewOverOldAndReturnsThePick) {
  CXTColorDialog dialog(0xFFFFFF, 0xAB123456, kColorStyleDefault, nullptr);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Solid Color"));
  EXPECT_FALSE(dialog.IsGradientMode());
  // The second constructor argument serves as both the old and the current colour, with only its
  // low three bytes kept.
  EXPECT_EQ(dialog.GetCurrentColor(), 0x123456u) << "top byte cleared";
  ASSERT_NE(dialog.swatch(), nullptr);
  EXPECT_EQ(dialog.swatch()->oldColor(), 0x123456u);
  dialog.customPage()->setCurrentColor(QColor(0x10, 0x20, 0x30));
  EXPECT_EQ(dialog.GetColor(), 0x302010u);
  EXPECT_EQ(dialog.swatch()->newColor(), 0x302010u);
  dialog.show();
  const QImage shot = dialog.swatch()->grab().toImage();
  const QRect area = dialog.swatch()->swatchRect();
  // Also keeps the two pixel reads below inside the picture.
  ASSERT_TRUE(shot.rect().contains(area)) << shot.width() << "x" << shot.height() << " " << dialog.swatch()->width();
  // QImage gives red in the high byte, the reverse of the dialog's numbers: 0x302010 is read as
  // 0x102030, and the old 0x123456 as 0x563412. The mask drops the alpha byte.
  EXPECT_EQ(shot.pixel(area.left() + 1, area.top() + 1) & 0xFFFFFF, 0x102030u) << "new above";
  EXPECT_EQ(shot.pixel(area.left() + 1, area.bottom() - 1) & 0xFFFFFF, 0x563412u) << "old below";

  const float positions[] = {0.0f, 1.0f};
  const uint32_t colors[] = {0, 0xFFFFFF};
  const int alphas[] = {255, 255};
  CXTColorDialog gradient(positions, colors, alphas, 0, 0, true, 2, kColorStyleDefault);
  EXPECT_EQ(gradient.windowTitle(), QStringLiteral("Gradient"));
}

// The standard colours fill their page, centred, instead of keeping a corner of it; a click still
// picks the cell under it.
TEST_F(ColorDialogTest, TheStandardColoursFillTheirPage) {
  CXTColorDialog dialog(0xFFFFFF, 0x000000, kColorStyleDefault, nullptr);
  dialog.resize(900, 650);
  dialog.show();
  QApplication::processEvents();
  ColorPaletteGrid* grid = dialog.paletteGrid();
  const QWidget* page = grid->parentWidget();
  const int last = static_cast<int>(ColorPaletteGrid::standardColors().size()) - 1;
  // The rectangle around the first and last cell, moved from the grid's coordinates to the page's
  // so that the margins can be compared.
  const QRect cells = grid->cellRect(0).united(grid->cellRect(last)).translated(grid->pos());
  const int pitch = grid->cellRect(1).left() - grid->cellRect(0).left();
  EXPECT_GT(pitch, grid->sizeHint().width() / 8) << "the cells grew";
  EXPECT_EQ(grid->cellRect(0).width(), grid->cellRect(0).height());
  // The cells stay square, so they can fill the page in one direction only; coming within two
  // pitches of either width or height is enough.
  EXPECT_TRUE(cells.width() >= page->width() - 2 * pitch || cells.height() >= page->height() - 2 * pitch)
      << "cells " << cells.width() << "x" << cells.height() << " in " << page->width() << "x" << page->height();
  // QRect::right() is the last column inside the rectangle, hence the extra 1 in the right margin.
  // Half a pitch is allowed for whole-pixel rounding.
  EXPECT_LE(std::abs(cells.left() - (page->width() - 1 - cells.right())), pitch / 2) << "centred across";
  EXPECT_LE(std::abs(cells.top() - (page->height() - 1 - cells.bottom())), pitch / 2) << "centred down";
  test::click(grid, grid->cellRect(last).center());
  EXPECT_EQ(dialog.GetColor(), ColorPaletteGrid::standardColors()[last]);
}

TEST_F(ColorDialogTest, EntryPointsReturnOnOkAndNothingOnCancel) {
  // Must be called before the entry point, which blocks in a modal dialog. The timer fires inside
  // that dialog's event loop, makes the pick and closes it.
  auto answer = [](bool ok, uint32_t pick) {
    QTimer::singleShot(0, [ok, pick] {
      auto* d = qobject_cast<CXTColorDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(d, nullptr);
      d->SetCurrentColor(pick);
      if (d->IsGradientMode()) d->gradientCtrl()->SetSelIndex(kPegStart);
      ok ? d->accept() : d->reject();
    });
  };
  answer(true, 0x00FF00);
  EXPECT_EQ(chooseSolidColor(nullptr, 0xFFFFFF, 0), std::optional<uint32_t>(0x00FF00));
  answer(false, 0x00FF00);
  // The pick was made before the dialog was cancelled and must still not come back.
  EXPECT_EQ(chooseSolidColor(nullptr, 0xFFFFFF, 0), std::nullopt);

  GradientChoice choice;
  choice.count = 3;
  choice.positions[1] = 0.25f;
  choice.colors[0] = 0x01;
  choice.colors[1] = 0x02;
  choice.colors[2] = 0x03;
  choice.alphas[0] = 7;
  choice.alphas[1] = 8;
  choice.alphas[2] = 9;
  choice.angle = 90;
  // Shape 1 with the path not allowed: nobody clicks a radio, so it has to come through an
  // accepted dialog unchanged.
  choice.shape = 1;
  choice.pathAllowed = false;
  const GradientChoice before = choice;
  answer(false, 0x0000FF);
  EXPECT_FALSE(chooseGradient(nullptr, &choice));
  EXPECT_EQ(choice.colors[0], before.colors[0]);
  answer(true, 0x0000FF);
  ASSERT_TRUE(chooseGradient(nullptr, &choice));
  EXPECT_EQ(choice.count, 3);
  EXPECT_EQ(choice.colors[0], 0x0000FFu) << "picked into the selected start";
  EXPECT_EQ(choice.colors[1], 0x02u);
  EXPECT_EQ(choice.positions[1], 0.25f);
  EXPECT_EQ(choice.positions[2], 1.0f);
  EXPECT_EQ(choice.alphas[1], 8);
  EXPECT_EQ(choice.angle, 90);
  EXPECT_EQ(choice.shape, 1);
}

}  // namespace
}  // namespace orvella
