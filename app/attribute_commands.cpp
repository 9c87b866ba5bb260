// The attribute commands' dispatch, the target-block rule and the helpers the commands share.

#include "app/attribute_commands.h"

#include "app/attribute_fields.h"
#include "app/message_bus.h"
#include "objects/picture_object.h"
#include "project/project_manager.h"
#include "ui/ribbon_fields.h"

namespace orvella {

namespace {

// The layer buttons' ids must stay consecutive, with fill first and shadow last: they are tested
// as a range, and the distance from the first one is the layer's index in the block.
constexpr int32_t kFirstLayerButton = kCmdFillLayer;
constexpr int32_t kLastLayerButton = kCmdShadowLayer;

// Must list the same ids as runChoice and updateChoice. An id handled there but absent here gets
// no action and no state from this class.
bool isChoice(int id) {
  switch (id) {
    case kCmdFontFace:
    case kCmdPageType:
    case kCmdFillType:
    case kCmdShadowType:
    case kCmdColorSelection:
    case kCmdPalette:
    case kCmdInsertSymbol:
    case kCmdInsertShapeGallery:
    case kCmdStartKeying:
    case kCmdResetKey:
      return true;
    default:
      return false;
  }
}

bool isEffectCommand(int id) {
  return id == kCmdToggleFadeIn || id == kCmdToggleFadeOut || id == kCmdToggleDiscard ||
         id == kCmdEffectGallery;
}

}  // namespace

AttributeCommands::AttributeCommands(AttributeHost& host) : host_(host) {}


void AttributeCommands::attributesChanged(AttributeBlock block) {
  if (block == AttributeBlock::kSelection)
    postMessage(kWmAttributesChanged);
  else
    host_.UpdateLayerButtons(0);
}

// Colour, fill type, gradient, texture and alpha changes are sent under the id of the current
// layer button, so the four layer ids cover them all. Commands not listed, such as page type,
// keying and symbols, go to the current page even in master mode.
bool AttributeCommands::isMasterRouted(int32_t command) {
  switch (command) {
    case kCmdFontFace:
    case kCmdFontSize:
    case kCmdEdgeSize:
    case kCmdEdgeSoftness:
    case kCmdOutlineSize:
    case kCmdShadowX:
    case kCmdShadowY:
    case kCmdShadowSoftness:
    case kCmdFillLayer:
    case kCmdEdgeLayer:
    case kCmdOutlineLayer:
    case kCmdShadowLayer:
    case kCmdCharWidth:
    case kCmdLetterSpacing:
    case kCmdLeading:
    case kCmdShear:
    case kCmdShadowType:
    case kCmdTextStyle:
      return true;
    default:
      return false;
  }
}

void AttributeCommands::showIndex(int id, int index) {
  RibbonFields* fields = host_.ribbonFields();
  if (!fields) return;
  auto it = shownIndex_.find(id);
  if (it != shownIndex_.end() && it->second == index) return;
  fields->showFieldIndex(id, index);
  // While the operator works in the field its record is dropped, so a later update writes the
  // stored value again. Recording it here would make that update skip a field whose text the
  // operator has since changed.
  if (fields->isFieldActive(id))
    shownIndex_.erase(id);
  else
    shownIndex_[id] = index;
}

void AttributeCommands::showText(int id, const QString& text) {
  RibbonFields* fields = host_.ribbonFields();
  if (!fields) return;
  auto it = shownText_.find(id);
  if (it != shownText_.end() && it->second == text) return;
  fields->showFieldText(id, text);
  if (fields->isFieldActive(id))
    shownText_.erase(id);
  else
    shownText_[id] = text;
}

// Returns an empty action for an id outside these families. Otherwise the work is deferred:
// nothing changes until the returned function runs.
CommandTarget::Action AttributeCommands::action(int id) {
  // Each family once: its ids, and what running one does.
  if (const FieldRule* rule = findField(id)) {
    return [this, id, rule] {
      // The record is forgotten before the command runs, here and in the other families. If the
      // command refuses the entry, the stored value stays the same, and with the record still in
      // place the next update would take the control as up to date and leave the refused entry on
      // show.
      forgetShown(id);
      return runField(*rule);
    };
  }
  if (id == kCmdMasterAttributes) {
    return [this, id] {
      forgetShown(id);
      // Only the routing of later commands changes; no attribute is sent by the switch itself.
      master_ = !master_;
      return true;
    };
  }
  if (id >= kFirstLayerButton && id <= kLastLayerButton) {
    return [this, id] {
      forgetShown(id);
      SelectLayerButton(id);
      return true;
    };
  }
  if (isChoice(id)) {
    return [this, id] {
      forgetShown(id);
      return runChoice(id);
    };
  }
  if (isEffectCommand(id)) {
    return [this, id] {
      forgetShown(id);
      return runEffect(id);
    };
  }
  return {};
}

// The families are tested in the same order as in action, so an id is enabled by the family that
// runs it. False means the id is not one of them.
bool AttributeCommands::onUpdate(int id, CommandState* state) {
  if (const FieldRule* rule = findField(id)) {
    updateField(*rule, state);
    return true;
  }
  if (id == kCmdMasterAttributes) {
    state->enabled = true;
    state->checked = master_;
    return true;
  }
  if (id >= kFirstLayerButton && id <= kLastLayerButton) {
    state->enabled = true;
    state->checked = id == currentLayer_;
    return true;
  }
  if (isChoice(id)) return updateChoice(id, state);
  if (isEffectCommand(id)) return updateEffect(id, state);
  return false;
}

int AttributeCommands::RouteAttributeCommand(const CommandValue& value, int32_t command) {
  CPageManager* page = host_.GetCurrentPage();
  CProjectManager* project = host_.GetActiveProject();
  // Both are required, even though only one receives the command: without an active project a
  // command for the page alone also returns 0.
  if (!page || !project) return 0;
  if (master_ && isMasterRouted(command)) return project->ExecuteCommand(value, command, 0);
  return page->ExecuteCommand(value, command, nullptr);
}

// The target-block rule ---------------------------------------------------------------------------

AttributeCommands::Target AttributeCommands::layerTarget() const {
  if (!hasSelection()) return Target::Default;
  // A selection without any object that uses an attribute block gives None, not the default block,
  // so the layer controls are disabled instead of quietly editing what new objects take.
  return isAttributeObjectInSelection() ? Target::Selection : Target::None;
}

// Unlike the layer rule this one has no None result: a selection without text or timer falls back
// to the default block, so font face and size can be set at any time.
AttributeCommands::Target AttributeCommands::charFormatTarget() const {
  if (!hasSelection()) return Target::Default;
  return isTextOrTimerInSelection() ? Target::Selection : Target::Default;
}

// Stricter than the other two rules: spacing needs exactly one suitable object selected. Leading
// is also allowed where the single text test alone holds. ApplyFontScale repeats this condition
// when sending, so the two must change together.
AttributeCommands::Target AttributeCommands::fontScaleTarget(int32_t command) const {
  if (!hasSelection()) return Target::Default;
  const bool reached = command == kCmdLeading
                           ? isSingleTextSelected() || isSingleTextOrTimerSelected()
                           : isSingleTextOrTimerSelected();
  return reached ? Target::Selection : Target::None;
}

// The pointer leads straight into the host's block, so a write through it is stored at once,
// before and apart from any command sent to the objects. Null stands for None.
stAttribute* AttributeCommands::block(Target target) {
  switch (target) {
    case Target::Default: return &host_.defaultAttributes();
    case Target::Selection: return &host_.selectionAttributes();
    case Target::None: break;
  }
  return nullptr;
}

bool AttributeCommands::layerTargetIsSelection() const { return layerTarget() == Target::Selection; }

bool AttributeCommands::charFormatTargetIsSelection() const {
  return charFormatTarget() == Target::Selection;
}

stLayer* AttributeCommands::GetCurrentLayer() {
  stAttribute* b = block(layerTarget());
  // The index stays in range because currentLayer_ starts at the fill layer and SelectLayerButton
  // refuses ids outside the buttons. With the fill button current it is 0.
  return b ? &b->layerSet.layers[currentLayer_ - kFirstLayerButton] : nullptr;
}

stTextParams* AttributeCommands::GetTextParams() {
  stAttribute* b = block(layerTarget());
  return b ? &b->textParams : nullptr;
}

stFontAttr* AttributeCommands::GetFontScale(int32_t command) {
  stAttribute* b = block(fontScaleTarget(command));
  return b ? &b->font : nullptr;
}

// The dereference relies on charFormatTarget giving Default or Selection; a None result there
// would make it a null access.
stFontDesc* AttributeCommands::GetCharFormat() { return &block(charFormatTarget())->font.desc; }

// Selection tests ---------------------------------------------------------------------------------

bool AttributeCommands::hasSelection() const {
  // Without a page there is no selection either, so the target rules choose the default block.
  const CPageManager* page = host_.GetCurrentPage();
  return page && page->HasSelection();
}

bool AttributeCommands::isAttributeObjectInSelection() const {
  const CPageManager* page = host_.GetCurrentPage();
  if (!page) return false;
  // One suitable object is enough, so a mixed selection counts as reached.
  for (const CLMXObject* object : page->selection())
    if (CPageManager::UsesAttributeBlock(*object)) return true;
  return false;
}

bool AttributeCommands::isTextOrTimerInSelection() const {
  const CPageManager* page = host_.GetCurrentPage();
  return page && page->IsTextOrTimerInSelection();
}

bool AttributeCommands::isSingleTextOrTimerSelected() const {
  const CPageManager* page = host_.GetCurrentPage();
  return page && page->IsSingleTextOrTimerSelected();
}

bool AttributeCommands::isSingleTextSelected() const {
  const CPageManager* page = host_.GetCurrentPage();
  return page && page->IsSingleTextSelected();
}

bool AttributeCommands::isSinglePictureSelected() const {
  const CPageManager* page = host_.GetCurrentPage();
  return page && page->IsSinglePictureSelected();
}

bool AttributeCommands::isPictureInSelection() const {
  const CPageManager* page = host_.GetCurrentPage();
  return page && page->IsPictureInSelection();
}

bool AttributeCommands::isShapeInSelection() const {
  const CPageManager* page = host_.GetCurrentPage();
  return page && page->IsShapeInSelection();
}

int32_t AttributeCommands::selectedPictureAlpha() const {
  const CPageManager* page = host_.GetCurrentPage();
  // Several selected pictures also give -1, since they need not share one alpha. As -1 lies
  // outside the 0 to 255 that SetLayerAlpha stores, it can mean that there is no value.
  if (!page || page->selection().size() != 1) return -1;
  const CLMXObject* object = page->selection().front();
  if (object->GetType() != kObjectPicture) return -1;
  const auto* picture = dynamic_cast<const CLMXObjectPicture*>(object);
  return picture ? picture->alpha() : -1;
}

// Helpers -----------------------------------------------------------------------------------------

void AttributeCommands::ApplyToSelection(const CommandValue& value, int32_t command) {
  if (isAttributeObjectInSelection()) RouteAttributeCommand(value, command);
}

void AttributeCommands::ApplyFontScale(const CommandValue& value, int32_t command) {
  // When nothing suitable is selected the value is not sent, and remains just in the block where
  // the caller stored it.
  if ((command == kCmdLeading && isSingleTextSelected()) || isSingleTextOrTimerSelected())
    RouteAttributeCommand(value, command);
}

void AttributeCommands::SetLayer(const stLayer& layer) {
  // The button is refreshed first and in every case, because an edit of the default block must
  // show there too although no object receives it.
  host_.showLayerInButton(currentLayer_, layer);
  if (isAttributeObjectInSelection()) RouteAttributeCommand(layer, currentLayer_);
}

void AttributeCommands::SetSolidColor(uint32_t colorRef) {
  stLayer* layer = GetCurrentLayer();
  if (!layer) return;
  // COLORREF keeps red in the low byte, the layer colour keeps it above green and blue. With a
  // layer colour of 0x80000000 and a COLORREF of 0x000000FF, red is 0xFF and the result is
  // 0x80FF0000: full red, alpha 0x80 kept.
  const uint32_t red = colorRef & 0xFFu, green = (colorRef >> 8) & 0xFFu, blue = (colorRef >> 16) & 0xFFu;
  const uint32_t color = (layer->color & 0xFF000000u) | (red << 16) | (green << 8) | blue;
  // Choosing the colour already stored ends here, so the objects get no command that changes
  // nothing.
  if (color == layer->color) return;
  layer->color = color;
  SetLayer(*layer);
}

void AttributeCommands::SetLayerAlpha(int32_t alpha) {
  stLayer* layer = GetCurrentLayer();
  if (!layer) return;
  // Clamping keeps the shifted value inside the top byte: an alpha of 300 becomes 255 and sets
  // 0xFF000000, with the colour bits below untouched.
  const uint32_t color = (layer->color & 0x00FFFFFFu) | (static_cast<uint32_t>(clampTo(alpha, 0, 255)) << 24);
  if (color == layer->color) return;
  layer->color = color;
  // Sends the layer directly and not through SetLayer, so the layer button is not redrawn for a
  // change of alpha.
  if (isAttributeObjectInSelection()) RouteAttributeCommand(stLayer(*layer), currentLayer_);
}

void AttributeCommands::SelectLayerButton(int32_t id) {
  // Clicking the current button again is ignored, and the range test protects the layer index
  // computed in GetCurrentLayer.
  if (id < kFirstLayerButton || id > kLastLayerButton || id == currentLayer_) return;
  currentLayer_ = id;
  host_.repaintLayerButtons(id);
}

void AttributeCommands::ShowEffectTab(int32_t effectType) {
  // Roll and crawl leave the operator on the present tab; other effect types switch, unless the
  // effect tab is already open.
  if (effectType == kRollTransition || effectType == kCrawlTransition) return;
  if (host_.ribbonTab() != kEffectTab) host_.selectRibbonTab(kEffectTab);
}

}  // namespace orvella
