/*
 * Drives the worship colour dialog through its fields, pickers and buttons and compares its
 * working copy with the records it was opened on. Each test builds a fresh style block and hands
 * the dialog pointers into it; edits show in workingLayers() and workingParams() at once, but in
 * the block only after accept(). Layer colours are 0xAARRGGBB, while the pickers and the colour
 * dialog use COLORREF, 0xBBGGRR, so red and blue change places between the numbers set and the
 * numbers expected.
 */
#include "ui/worship_color_dialog.h"

#include <cstring>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "platform/strings.h"
#include "ui/color_dialog.h"
#include "ui/color_picker_button.h"
#include "ui/worship_clamp_field.h"
#include "worship/worship_settings.h"

namespace orvella {
namespace {

// A style block as the defaults make it, with a translucent edge so alpha is visible.
stWorshipStyle defaultStyle() {
  WorshipSettings s;
  SetDefaultStyles(&s, 1, kLanguageEnglish);
  stWorshipStyle style = s.play.styles[0];
  // Four different bytes: a swap of red and blue shows, and so does an alpha reset to 0 or 0xFF.
  style.layerSet.layers[stLayerSet::kEdge].color = 0x80102030u;
  return style;
}

// Types the text over the field's contents, as the operator does.
void typeInto(ClampField* field, const QString& text) {
  // With everything selected the first key replaces the old number; otherwise the digits would
  // join it.
  field->editor()->selectAll();
  QTest::keyClicks(field->editor(), text);
}

TEST(WorshipColorDialog, TypedValuesAreBoundedAndTheFieldShowsTheBound) {
  struct Case {
    int id;
    const char* typed;
    const char* shown;
    // What the working copy holds afterwards.
    std::function<int(const CDlgWSColor&)> stored;
  };
  // The alpha is the colour's top byte: 0x80102030 >> 24 gives 0x80.
  auto alpha = [](int layer) {
    return [layer](const CDlgWSColor& d) { return int(d.workingLayers().layers[layer].color >> 24); };
  };
  auto setting = [](int index) {
    return [index](const CDlgWSColor& d) { return int(d.workingParams().settings[index]); };
  };
  // The bounds are 0 to 255 for alpha, at most 10 for sizes and softness, and -10 to 10 for the
  // shadow offsets. 256 and 11 are the first values past their bounds; values inside stay as
  // typed.
  const Case cases[] = {
      {kIdFillAlpha, "300", "255", alpha(stLayerSet::kFill)},
      {kIdEdgeAlpha, "77", "77", alpha(stLayerSet::kEdge)},
      {kIdOutlineAlpha, "256", "255", alpha(stLayerSet::kOutline)},
      {kIdShadowAlpha, "0", "0", alpha(stLayerSet::kShadow)},
      {kIdEdgeSize, "11", "10", setting(stTextParams::kEdgeSize)},
      {kIdEdgeSoft, "99", "10", setting(stTextParams::kEdgeSoftness)},
      {kIdOutlineSize, "4", "4", setting(stTextParams::kOutlineSize)},
      {kIdShadowSoft, "12", "10", setting(stTextParams::kShadowSoftness)},
      {kIdShadowX, "-15", "-10", setting(stTextParams::kShadowOffsetX)},
      {kIdShadowY, "15", "10", setting(stTextParams::kShadowOffsetY)},
      {kIdShadowY, "-3", "-3", setting(stTextParams::kShadowOffsetY)},
  };
  for (const Case& c : cases) {
    stWorshipStyle style = defaultStyle();
    CDlgWSColor dialog(&style.layerSet, &style.textParams);
    ClampField* field = dialog.field(c.id);
    ASSERT_NE(field, nullptr) << c.id;
    typeInto(field, c.typed);
    EXPECT_EQ(field->editor()->text(), c.shown) << c.id << " typed " << c.typed;
    // The shown text, read as a number, must equal the stored value, so field and working copy
    // cannot drift apart.
    EXPECT_EQ(c.stored(dialog), QString(c.shown).toInt()) << c.id << " typed " << c.typed;
  }
}

TEST(WorshipColorDialog, CancelLeavesTheRecordsAndOkCopiesTheEdits) {
  for (const bool ok : {false, true}) {
    stWorshipStyle style = defaultStyle();
    const stWorshipStyle before = style;
    CDlgWSColor dialog(&style.layerSet, &style.textParams);
    typeInto(dialog.field(kIdShadowX), "-7");
    typeInto(dialog.field(kIdFillAlpha), "12");
    emit dialog.picker(stLayerSet::kShadow)->colorPicked(0x0000FF);
    // Comparing the whole block also catches a change to a field that was not edited.
    EXPECT_EQ(std::memcmp(&style, &before, sizeof style), 0) << "nothing reaches the records before OK";
    ok ? dialog.accept() : dialog.reject();
    if (!ok) {
      EXPECT_EQ(std::memcmp(&style, &before, sizeof style), 0) << "Cancel";
      continue;
    }
    EXPECT_EQ(int32_t{style.textParams.settings[stTextParams::kShadowOffsetX]}, -7);
    // 12 is 0x0C in the alpha byte; the fill's white stays.
    EXPECT_EQ(uint32_t{style.layerSet.layers[stLayerSet::kFill].color}, 0x0CFFFFFFu);
    EXPECT_EQ(uint32_t{style.layerSet.layers[stLayerSet::kShadow].color}, 0xFFFF0000u) << "COLORREF red is ARGB red";
  }
}

TEST(WorshipColorDialog, APickedColourKeepsTheLayersAlpha) {
  stWorshipStyle style = defaultStyle();
  CDlgWSColor dialog(&style.layerSet, &style.textParams);
  EXPECT_EQ(dialog.picker(stLayerSet::kEdge)->color(), 0x302010u) << "shown as COLORREF";
  emit dialog.picker(stLayerSet::kEdge)->colorPicked(0x00FF00);
  EXPECT_EQ(uint32_t{dialog.workingLayers().layers[stLayerSet::kEdge].color}, 0x8000FF00u);

  // "..." offers white as the new colour and the layer's as the current one.
  bool sawDialog = false;
  // The timer is set before the click because the click blocks in the modal dialog's own event
  // loop, where the timer then fires. If no dialog is active, sawDialog stays false and the check
  // after the click fails.
  QTimer::singleShot(0, [&] {
    auto* d = qobject_cast<CXTColorDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    sawDialog = true;
    EXPECT_EQ(d->GetColor(), 0xFFFFFFu);
    EXPECT_EQ(d->GetCurrentColor(), 0x00FF00u);
    d->SetCurrentColor(0x0000FF);
    d->accept();
  });
  dialog.moreButton(stLayerSet::kEdge)->click();
  EXPECT_TRUE(sawDialog);
  EXPECT_EQ(uint32_t{dialog.workingLayers().layers[stLayerSet::kEdge].color}, 0x80FF0000u);
  EXPECT_EQ(dialog.picker(stLayerSet::kEdge)->color(), 0x0000FFu);
}

}  // namespace
}  // namespace orvella
