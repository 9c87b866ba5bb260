// The attribute choices: font face, page type, fill type, shadow type, the colour selection by
// fill type, and the palette, symbol and shape galleries; picture keying.

#include <QFileInfo>

#include "app/attribute_commands.h"
#include "app/attribute_fields.h"
#include "objects/object_host.h"
#include "platform/prompter.h"
#include "project/page_manager.h"
#include "render/pixel_buffer.h"
#include "resources/string_ids.h"
#include "ui/ribbon_fields.h"

namespace orvella {

namespace {

constexpr int32_t kFillSolid = 0;
constexpr int32_t kFillGradient = 1;
constexpr int32_t kFillTexture = 2;
constexpr int32_t kMaxStops = 16;

// The picture kinds a texture fill takes.
bool isTextureFile(const QFileInfo& file) {
  // Only the name's last suffix is tested, in lower case, so "SKY.TIF" passes; the contents are
  // not read. A missing file or a folder fails the isFile test whatever its suffix.
  static const QStringList kinds = {"bmp", "jpeg", "jpg", "png", "tga", "tif", "tiff", "gif"};
  return file.isFile() && kinds.contains(file.suffix().toLower());
}
}  // namespace

// True means the id belongs to this family, not that something changed: a cancelled dialog or a
// refused value also ends in true. The ids here must match isChoice, which decides whether this
// method is reached.
bool AttributeCommands::runChoice(int id) {
  switch (id) {
    case kCmdFontFace: chooseFontFace(); break;
    case kCmdPageType: choosePageType(); break;
    case kCmdFillType: chooseFillType(); break;
    case kCmdShadowType: chooseShadowType(); break;
    case kCmdColorSelection: openColorSelection(); break;
    case kCmdPalette: choosePaletteColor(); break;
    case kCmdInsertSymbol: chooseSymbol(); break;
    case kCmdInsertShapeGallery: chooseShape(); break;
    case kCmdStartKeying:
      // The same test enables the control in updateChoice, so a command that arrives while the
      // control is disabled does nothing.
      if (isSinglePictureSelected()) RouteAttributeCommand(int32_t{0}, kCmdStartKeying);
      break;
    case kCmdResetKey:
      if (isPictureInSelection()) RouteAttributeCommand(int32_t{0}, kCmdResetKey);
      break;
    default: return false;
  }
  return true;
}

// Reads the stored values without editing them. Values go out through showIndex and showText,
// which skip a control that already shows them, so frequent calls do not overwrite what the
// operator has just chosen.
bool AttributeCommands::updateChoice(int id, CommandState* state) {
  switch (id) {
    case kCmdFontFace:
      state->enabled = true;
      // GetCharFormat falls back to the default block, so its result needs no null check, unlike
      // the layer and text parameters below.
      showText(id, faceName(*GetCharFormat()));
      return true;
    case kCmdPageType: {
      const CPageManager* page = host_.GetCurrentPage();
      state->enabled = page != nullptr;
      if (page) showIndex(id, page->pageType());
      return true;
    }
    case kCmdFillType: {
      const stLayer* layer = GetCurrentLayer();
      state->enabled = layer != nullptr;
      if (layer) showIndex(id, layer->fillType);
      return true;
    }
    case kCmdShadowType: {
      const stTextParams* params = GetTextParams();
      state->enabled = params != nullptr;
      if (params) showIndex(id, params->settings[stTextParams::kShadowType]);
      return true;
    }
    case kCmdColorSelection:
      state->enabled = GetCurrentLayer() != nullptr;
      return true;
    case kCmdPalette: {
      const stLayer* layer = GetCurrentLayer();
      state->enabled = layer && layer->fillType == kFillSolid;
      return true;
    }
    case kCmdInsertSymbol:
      state->enabled = true;
      return true;
    case kCmdInsertShapeGallery:
      state->enabled = host_.GetCurrentPage() != nullptr;
      return true;
    case kCmdStartKeying: {
      const CPageManager* page = host_.GetCurrentPage();
      state->enabled = isSinglePictureSelected();
      state->checked = page && page->IsPictureInEditMode();
      return true;
    }
    case kCmdResetKey:
      state->enabled = isPictureInSelection();
      return true;
    default:
      return false;
  }
}

void AttributeCommands::chooseFontFace() {
  RibbonFields* fields = host_.ribbonFields();
  if (!fields) return;
  // Only a face the list offers: a typed name that matches no installed font changes nothing.
  const std::optional<FontChoice> font = fields->installedFont(fields->fieldText(kCmdFontFace).trimmed());
  if (!font) return;
  // This is the rule of charFormatTarget: with no text or timer in the selection the face goes to
  // the default block, even when other objects are selected.
  const bool toSelection = isTextOrTimerInSelection();
  stAttribute& target = toSelection ? host_.selectionAttributes() : host_.defaultAttributes();
  // The face is set in a copy, so a name that setFaceName refuses leaves the block as it was, with
  // face, charset and pitch still belonging together.
  stFontDesc desc = target.font.desc;
  if (!setFaceName(desc, font->face)) return;
  desc.charset = font->charSet;
  desc.pitchAndFamily = font->pitchAndFamily;
  target.font.desc = desc;
  // A new default face is only stored for later objects: nothing is sent and the font does not
  // enter the recent list.
  if (!toSelection) return;
  RouteAttributeCommand(desc, kCmdFontFace);
  fields->AddRecentFont(*font);
}

void AttributeCommands::choosePageType() {
  CPageManager* page = host_.GetCurrentPage();
  RibbonFields* fields = host_.ribbonFields();
  if (!page || !fields) return;
  const int32_t type = fields->fieldIndex(kCmdPageType);
  const int32_t old = page->pageType();
  // An index outside the page types, such as a control with no valid choice, is ignored, and so is
  // choosing the present type again, which would otherwise ask about losing objects for no reason.
  if (type < kPageStill || type > kPageCrawl || type == old) return;
  // A roll's or crawl's objects go with its type: the operator confirms first.
  if (page->IsScrollPage() &&
      showMessage(kMsgObjectsLost, MessageKind::Question, Buttons::YesNo) != kReplyYes) {
    // The control already shows the refused type, so the old one is put back by hand.
    fields->showFieldIndex(kCmdPageType, old);
    return;
  }
  RouteAttributeCommand(int32_t{type}, kCmdPageType);
}

void AttributeCommands::chooseFillType() {
  stLayer* layer = GetCurrentLayer();
  RibbonFields* fields = host_.ribbonFields();
  if (!layer || !fields) return;
  const int32_t type = fields->fieldIndex(kCmdFillType);
  if (type < kFillSolid || type > kFillTexture) return;
  stLayer updated = *layer;
  // The file is checked even when the type does not change. If a layer already has the texture
  // fill but its picture has been deleted, choosing texture again passes the next test and opens
  // the file chooser instead of returning early.
  const bool textureMissing = type == kFillTexture && !isTextureFile(QFileInfo(texturePath(updated)));
  if (type == updated.fillType && !textureMissing) return;
  updated.fillType = type;
  // A texture fill without a picture would paint nothing: without a chosen file the layer
  // keeps its fill.
  if (textureMissing && !chooseTexture(updated)) {
    fields->showFieldIndex(kCmdFillType, layer->fillType);
    return;
  }
  *layer = updated;
  SetLayer(updated);
}

// The type is stored in whichever block the selection rule gives. It is sent on only if the
// selection holds an object with an attribute block, so with nothing selected it just becomes the
// default.
void AttributeCommands::chooseShadowType() {
  stTextParams* params = GetTextParams();
  RibbonFields* fields = host_.ribbonFields();
  if (!params || !fields) return;
  const int32_t type = fields->fieldIndex(kCmdShadowType);
  if (type != 0 && type != 1) return;
  params->settings[stTextParams::kShadowType] = type;
  // A copy is passed, which keeps the value sent apart from the block that params points into.
  ApplyToSelection(stTextParams(*params), kCmdShadowType);
}

// Returns false when the operator cancels, the file is not a usable picture or its path is too
// long; only the last shows a message. Callers pass a copy of the layer and write it back on true,
// so a false result leaves the stored layer alone.
bool AttributeCommands::chooseTexture(stLayer& layer) {
  const std::optional<QString> path = host_.chooseTextureFile(layer);
  if (!path) return false;
  const QFileInfo file(*path);
  if (!isTextureFile(file)) return false;
  // The layer's path field is fixed: a longer path is refused, never cut.
  if (!setTexturePath(layer, file.absoluteFilePath())) {
    showMessage(kMsgTexturePathTooLong);
    return false;
  }
  layer.fillType = kFillTexture;
  return true;
}

void AttributeCommands::openColorSelection() {
  stLayer* layer = GetCurrentLayer();
  if (!layer) return;
  switch (layer->fillType) {
    case kFillSolid: {
      // The dialog works in COLORREF order while the layer holds ARGB, hence the conversion on the
      // way in; SetSolidColor converts back and keeps the layer's alpha.
      if (const std::optional<uint32_t> color = host_.chooseSolidColor(0x00FFFFFFu, colorrefOfArgb(layer->color)))
        SetSolidColor(*color);
      return;
    }
    case kFillGradient: {
      LayerGradient current;
      // The stored count is clamped too, because it comes from a record. All the slots are copied,
      // not just those in use, so stops beyond the count survive a round trip through the dialog.
      current.stopCount = clampTo(layer->stopCount, 0, kMaxStops);
      for (int i = 0; i < kMaxStops; ++i) {
        current.stopColors[i] = layer->stopColors[i];
        current.stopPositions[i] = layer->stopPositions[i];
      }
      current.angle = layer->gradientAngle;
      current.kind = layer->gradientKind;
      // The dialog is told of a shape fill only when a shape is selected and the fill button is
      // current; for the edge, outline and shadow layers the flag is false.
      const bool shapeFill = isShapeInSelection() && currentLayer_ == kCmdFillLayer;
      const std::optional<LayerGradient> chosen = host_.chooseGradient(current, shapeFill);
      if (!chosen) return;
      stLayer updated = *layer;
      // Never more stops than the record holds, whatever the dialog hands back.
      updated.stopCount = static_cast<int16_t>(clampTo(chosen->stopCount, 0, kMaxStops));
      for (int i = 0; i < kMaxStops; ++i) {
        updated.stopColors[i] = chosen->stopColors[i];
        updated.stopPositions[i] = chosen->stopPositions[i];
      }
      // The angle is clamped before it is narrowed to 16 bits: 40000 is stored as 32767, where a
      // bare cast would wrap it to -25536.
      updated.gradientAngle = static_cast<int16_t>(clampTo(chosen->angle, -32768, 32767));
      updated.gradientKind = chosen->kind;
      *layer = updated;
      SetLayer(updated);
      return;
    }
    case kFillTexture: {
      stLayer updated = *layer;
      // The layer already has a texture fill, so opening the colour selection means choosing
      // another picture for it.
      if (!chooseTexture(updated)) return;
      *layer = updated;
      SetLayer(updated);
      return;
    }
    default:
      return;
  }
}

// Works on a solid fill only, the same condition that enables the palette in updateChoice. The
// item's value is taken as a COLORREF.
void AttributeCommands::choosePaletteColor() {
  const stLayer* layer = GetCurrentLayer();
  RibbonFields* fields = host_.ribbonFields();
  if (!layer || layer->fillType != kFillSolid || !fields) return;
  const std::optional<int64_t> color = fields->chosenItemValue(kCmdPalette);
  if (!color) return;
  paletteIndex_ = fields->fieldIndex(kCmdPalette);
  SetSolidColor(static_cast<uint32_t>(*color));
}

void AttributeCommands::chooseSymbol() {
  RibbonFields* fields = host_.ribbonFields();
  if (!fields) return;
  const std::optional<int64_t> item = fields->chosenItemValue(kCmdInsertSymbol);
  if (!item) return;
  // The choice is remembered before the editing test, so a symbol picked while no text is being
  // edited still becomes the current one, though nothing is inserted.
  symbolSel_ = fields->fieldIndex(kCmdInsertSymbol);
  const CPageManager* page = host_.GetCurrentPage();
  if (!page || !page->IsEditingText()) return;
  // The item's value is its strip x 65536 + the character code.
  const SymbolInsert symbol{static_cast<char16_t>(*item & 0xFFFF), static_cast<uint16_t>((*item >> 16) & 0xFFFF)};
  // An item value of 131137 is 2 x 65536 + 65, so it is sent as strip 2 with character code 65.
  RouteAttributeCommand(symbol, kCmdInsertSymbol);
}

// No object is made here. The kind is stored first and the insert tool switched on after it, so
// the tool starts with the new shape already set.
void AttributeCommands::chooseShape() {
  RibbonFields* fields = host_.ribbonFields();
  if (!fields || !host_.GetCurrentPage()) return;
  const std::optional<int64_t> kind = fields->chosenItemValue(kCmdInsertShapeGallery);
  if (!kind) return;
  host_.setInsertShape(static_cast<int32_t>(*kind));
  host_.setToolMode(kToolInsertShape);
}

}  // namespace orvella
