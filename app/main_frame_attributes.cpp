// The main frame's side of the attribute commands: the layer buttons, the ribbon's tabs, the Slide
// pane's effect icon, and the colour, gradient and texture dialogs they open.

#include <algorithm>

#include <QGuiApplication>

#include "app/main_frame.h"
#include "render/pixel_buffer.h"
#include "ui/color_dialog.h"
#include "ui/pane_slide.h"
#include "ui/radio_fill_color.h"
#include "ui/worship_auto_dialog.h"
#include "ui/ribbon_bar.h"

using namespace orvella;

namespace {

// The layer commands are taken as four consecutive ids, so an id minus this base is the index into
// both layerSet.layers and layerButtons_. Base + 2 is layer 2; base + 4 is already out of range.
constexpr int kFirstLayerButton = kCmdFillLayer;
constexpr int kLayerButtons = 4;

}  // namespace

// Builds the button of one layer and keeps it in layerButtons_, where the later fill and selection
// updates find it. An id outside the four layers gives nullptr and leaves the array alone. The
// button starts on the default attributes; UpdateLayerButtons moves it to the selection's when
// needed.
CRadioFillColor* CMainFrame::makeLayerButton(int id) {
  if (id < kFirstLayerButton || id >= kFirstLayerButton + kLayerButtons) return nullptr;
  auto* button = new CRadioFillColor;
  button->SetLayer(id);
  button->setMainFrameCalls(this);
  button->SetFill(&m_attrDefault.layerSet.layers[id - kFirstLayerButton]);
  button->SetSelected(id == attributes_.currentLayerId());
  // A double click opens the editor of that layer: its colour, gradient or texture.
  connect(button, &CRadioFillColor::layerEditRequested, this, [this](int layer) {
    // The layer is selected before the command runs, because the command itself carries no layer
    // id.
    SelectLayerButton(layer);
    router_.execute(kCmdColorSelection);
  });
  layerButtons_[id - kFirstLayerButton] = button;
  return button;
}

void CMainFrame::UpdateLayerButtons(int32_t block) {
  // Block 0 shows the default attributes, any other value those of the selection.
  const stAttribute& shown = block == 0 ? m_attrDefault : m_attrSelection;
  CRadioFillColor::PrepareTextures(shown.layerSet.layers, kLayerButtons);
  for (int i = 0; i < kLayerButtons; ++i) {
    // A slot stays empty until makeLayerButton has filled it, so null entries are skipped here and
    // in the loops below.
    if (layerButtons_[i]) layerButtons_[i]->SetFill(&shown.layerSet.layers[i]);
  }
}

Qt::KeyboardModifiers CMainFrame::keyModifiers() const { return QGuiApplication::keyboardModifiers(); }

EffectIconChoice CMainFrame::selectedEffectIcon() const {
  // Page and kind count only together: if either is negative, or the Slide pane does not exist
  // yet, the caller gets a default choice.
  if (!panes_.slideDlg() || panes_.slideDlg()->iconPage() < 0 || panes_.slideDlg()->iconKind() < 0) return {};
  return {panes_.slideDlg()->iconPage(), panes_.slideDlg()->iconKind()};
}

bool CMainFrame::applyAutomationEffect(int32_t value, int32_t command) {
  return play_.applyAutomationEffect(value, command);
}

bool CMainFrame::hasAutomationDialog() const { return play_.autoDialog() != nullptr; }

void CMainFrame::showLayerInButton(int32_t id, const stLayer& layer) {
  // An id that is no layer button gives an index below 0 or above 3 and is ignored.
  const int i = id - kFirstLayerButton;
  if (i >= 0 && i < kLayerButtons && layerButtons_[i]) layerButtons_[i]->SetFill(&layer);
}

// Visits the four slots, so the old button loses its mark as the new one gains it. An id matching
// none of them clears every mark.
void CMainFrame::repaintLayerButtons(int32_t selectedId) {
  for (int i = 0; i < kLayerButtons; ++i) {
    if (layerButtons_[i]) layerButtons_[i]->SetSelected(kFirstLayerButton + i == selectedId);
  }
}

int32_t CMainFrame::ribbonTab() const { return ribbon_ ? ribbon_->selectedTab() : -1; }

void CMainFrame::selectRibbonTab(int32_t index) {
  if (ribbon_) ribbon_->selectTab(index);
}

std::optional<uint32_t> CMainFrame::chooseSolidColor(uint32_t newColor, uint32_t currentColor) {
  return orvella::chooseSolidColor(this, newColor, currentColor);
}

// The layer keeps each stop's alpha in the top byte of its 0xAARRGGBB colour; the dialog takes
// COLORREFs and the alphas apart.
std::optional<LayerGradient> CMainFrame::chooseGradient(const LayerGradient& current, bool shapeFill) {
  GradientChoice edited;
  // The stored count is not relied on: clamping keeps the loop within kMaxGradientStops, and a
  // negative count becomes an empty gradient.
  const int count = std::clamp(current.stopCount, 0, kMaxGradientStops);
  for (int i = 0; i < count; ++i) {
    edited.positions[i] = current.stopPositions[i];
    edited.colors[i] = colorrefOfArgb(current.stopColors[i]);
    // For 0x80FF0000 the shift leaves 0x80, an alpha of 128. The stop colour is unsigned in the
    // result's use, so the dialog sees 0 to 255.
    edited.alphas[i] = static_cast<int>(current.stopColors[i] >> 24);
  }
  edited.count = count;
  edited.angle = current.angle;
  edited.shape = current.kind;
  edited.pathAllowed = shapeFill;
  // The dialog edits the local copy, so on Cancel the caller's gradient is unchanged and no value
  // is returned.
  if (!orvella::chooseGradient(this, &edited)) return std::nullopt;
  LayerGradient chosen;
  chosen.stopCount = std::clamp(edited.count, 0, kMaxGradientStops);
  for (int i = 0; i < chosen.stopCount; ++i) {
    chosen.stopPositions[i] = edited.positions[i];
    // The alpha is clamped before it goes back into one byte: 300 becomes 255 and -5 becomes 0, so
    // it cannot spill into other bits.
    chosen.stopColors[i] =
        argbOfColorref(edited.colors[i], static_cast<uint32_t>(std::clamp(edited.alphas[i], 0, 255)));
  }
  chosen.angle = edited.angle;
  chosen.kind = edited.shape;
  return chosen;
}
