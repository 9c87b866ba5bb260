#pragma once

// What the attribute and effect commands need of the main frame: its two attribute blocks, the
// pages and project they act on, the mode, the Slide pane's effect-icon choice, the layer buttons,
// the ribbon's tabs and value controls, and the dialogs that pick a colour, a gradient or a
// texture. The main frame implements it; tests hand in their own.

#include <cstdint>
#include <optional>

#include <QString>
#include <QtCore/qnamespace.h>

#include "records/attribute_records.h"

class CPageManager;
class CProjectManager;

namespace orvella {

class RibbonFields;

// The effect icon the Slide pane has selected: the page it belongs to and which of its two icons.
inline constexpr int32_t kNoEffectIcon = -1;
inline constexpr int32_t kInEffectIcon = 0;
inline constexpr int32_t kOutEffectIcon = 1;
struct EffectIconChoice {
  int32_t page = -1;
  int32_t icon = kNoEffectIcon;
};

// A gradient as the colour dialog edits it; the stop colours carry their alpha in the top byte.
struct LayerGradient {
  int32_t stopCount = 0;
  uint32_t stopColors[16] = {};
  float stopPositions[16] = {};
  int32_t angle = 0;
  int32_t kind = 0;
};

class AttributeHost {
 public:
  virtual stAttribute& defaultAttributes() = 0;
  virtual stAttribute& selectionAttributes() = 0;
  // Null without an active project, or (current page) in play mode.
  virtual CPageManager* GetCurrentPage() const = 0;
  virtual CPageManager* GetCurrentIndexPage() const = 0;
  virtual CProjectManager* GetActiveProject() const = 0;
  // kModeEdit, kModePlay or kModeOutput.
  virtual int32_t mode() const = 0;
  // The modifier keys held now (the effect gallery's choices depend on them).
  virtual Qt::KeyboardModifiers keyModifiers() const = 0;

  // The Slide pane's selected effect icon; none while the pane has no selection.
  virtual EffectIconChoice selectedEffectIcon() const = 0;
  // The automation dialog's effect command on the play page's selected schedule items; false
  // when there is no automation dialog (nothing was done).
  virtual bool applyAutomationEffect(int32_t value, int32_t command) = 0;
  virtual bool hasAutomationDialog() const = 0;

  // Layer button `id` (kCmdFillLayer to kCmdShadowLayer) shows `layer`.
  virtual void showLayerInButton(int32_t id, const stLayer& layer) = 0;
  // The four layer buttons are repainted with `id` as the one selected.
  virtual void repaintLayerButtons(int32_t selectedId) = 0;
  // The four layer buttons show the default block (0) or the selection block (any other).
  virtual void UpdateLayerButtons(int32_t block) = 0;
  // The ribbon's selected tab (-1 without a ribbon), and selecting one.
  virtual int32_t ribbonTab() const = 0;
  virtual void selectRibbonTab(int32_t index) = 0;
  // The ribbon's value controls; null without a ribbon.
  virtual RibbonFields* ribbonFields() const = 0;

  // The editor's tool and the shape kind the shape tool inserts.
  virtual void setToolMode(int32_t mode) = 0;
  virtual void setInsertShape(int32_t kind) = 0;

  // The dialogs, modal; nothing when cancelled. Colours here are COLORREF (0x00BBGGRR).
  virtual std::optional<uint32_t> chooseSolidColor(uint32_t newColor, uint32_t currentColor) = 0;
  // `shapeFill`: a shape is selected and the layer is its fill.
  virtual std::optional<LayerGradient> chooseGradient(const LayerGradient& current, bool shapeFill) = 0;
  // The picture file for a texture fill; the dialog's tile/stretch choice lands in `layer`,
  // the caller's copy, so a cancelled dialog leaves the live layer alone.
  virtual std::optional<QString> chooseTextureFile(stLayer& layer) = 0;

 protected:
  ~AttributeHost() = default;
};

}  // namespace orvella
