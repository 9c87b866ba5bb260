/*
 * Keeps a text's characters and what is derived from them: a position and a cache entry per
 * character, the lines and the box. Layout works from displayAnchor_ and zoomFactor_, which come
 * from the stored anchor_ and the page's zoom, so those two have to be set before LayoutText.
 * Edits made with insertAt and eraseRange keep characters, cache and positions aligned by index,
 * and relayout then frees the cache entries of characters that moved. Commands take the same way
 * when they change measurements. GetUpdateRect gives the area to repaint and uses up extraUpdate_
 * in doing so.
 */
#include "objects/text_object.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "objects/char_scaling.h"
#include "objects/text_services.h"
#include "records/style_records.h"
#include "render/geometry.h"
#include "render/pixel_buffer.h"
#include "render/render_math.h"

using orvella::CommandOffset;
using orvella::RectI;

namespace {

constexpr int32_t kUpdateMargin = 50;

// A format for text typed where no editor gives one (pages without a main frame, tests).
stFontAttr fallbackFormat() {
  stFontAttr f{};
  f.desc.charset = 1;
  f.desc.pitchAndFamily = 0x22;
  f.desc.pointSize = 48;
  orvella::setFaceName(f.desc, u"DejaVu Sans");
  f.widthPercent = 100;
  return f;
}

bool sameFace(const stFontDesc& a, const stFontDesc& b) {
  return orvella::faceName(a) == orvella::faceName(b);
}

}  // namespace

CLMXObjectText::CLMXObjectText() = default;

CLMXObjectText::CLMXObjectText(orvella::ObjectPage* page) : CLMXObject(page) { init(page); }

void CLMXObjectText::init(orvella::ObjectPage* page) {
  page_ = page;
  if (orvella::EditorContext* ctx = editor()) {
    const stAttribute& defaults = ctx->defaultAttributes();
    layers_ = defaults.layerSet;
    params_ = defaults.textParams;
  }
  zoomFactor_ = zoom() / 100.0f;
}

CLMXObjectText::~CLMXObjectText() {
  // EndEditing clears the shared pointer to the edited text, which would otherwise outlive this
  // object.
  if (editingObject() == this) EndEditing();
  dropEditorImage();
  freePlayoutImage();
}

orvella::EditorContext* CLMXObjectText::editor() const { return page_ ? page_->editor() : nullptr; }

stFontAttr CLMXObjectText::currentFormat() const {
  // The editor's default format goes before the text's own; the first character counts only on a
  // page without an editor, and the fallback only when there is no character either.
  if (const orvella::EditorContext* ctx = editor()) return ctx->defaultAttributes().font;
  return chars_.empty() ? fallbackFormat() : chars_.front().font;
}

void CLMXObjectText::measure(stCharAttr& ch) const { orvella::textMetrics().measure(ch, true); }

// Model -----------------------------------------------------------------------------------------

void CLMXObjectText::SetCharacters(const std::vector<stCharAttr>& chars, float x, float y) {
  anchor_ = QPointF(x, y);
  LogicalToDisplay();
  CopyCharacters(chars);
  LayoutText();
  const RectI& d = displayRect_;
  // The box is handed on with its bottom at the anchor: an anchor y of 300 and a laid-out height
  // of 80 give 220 to 300.
  const int32_t bottom = RoundToInt(static_cast<float>(displayAnchor_.y()));
  const int32_t top = RoundToInt(static_cast<float>(displayAnchor_.y()) - static_cast<float>(d.height()));
  ApplyCommand(RectI{d.l, top, d.r, bottom}, orvella::kCmdSetDisplayRect);
}

// Leaves the text without a layout; SetCharacters runs LayoutText right after, and otherwise
// Prepare can do it later.
void CLMXObjectText::CopyCharacters(const std::vector<stCharAttr>& chars) {
  chars_ = chars;
  cache_.FreeAll();
  cache_.SetSize(static_cast<int>(chars_.size()));
  clearLayout();
  dropEditorImage();
  UpdateTextString();
}

void CLMXObjectText::SetSingleChar(const stCharAttr& record) { CopyCharacters({record}); }

bool CLMXObjectText::GetStyle(stText* out) const {
  if (!out || chars_.empty()) return false;
  out->character = chars_.front();
  out->textParams = params_;
  out->layerSet = layers_;
  return true;
}

void CLMXObjectText::UpdateTextString() {
  text_.clear();
  text_.reserve(static_cast<qsizetype>(chars_.size()));
  // Only the low 16 bits of the code reach text_; the record itself is unchanged.
  for (const stCharAttr& c : chars_) text_.append(QChar(static_cast<char16_t>(c.code & 0xFFFF)));
}

void CLMXObjectText::clearLayout() {
  positions_.clear();
  lines_.clear();
}

void CLMXObjectText::LayoutText() {
  clearLayout();
  if (chars_.empty()) {
    // The box of an empty text is a point where its first line's top would be, so the caret
    // stays where the text was begun.
    const float ascent = static_cast<float>(orvella::fontSizeMetric(currentFormat().desc.pointSize).ascent);
    const int32_t x = RoundToInt(static_cast<float>(displayAnchor_.x()));
    const int32_t y = RoundToInt(static_cast<float>(displayAnchor_.y()) - ascent * zoomFactor_);
    displayRect_ = {x, y, x, y};
    return;
  }
  LayoutTextLines(&positions_, &lines_, static_cast<float>(displayAnchor_.x()),
                  static_cast<float>(displayAnchor_.y()), &displayRect_, chars_, zoomFactor_,
                  zoomFactor_);
}

// Compares the positions before and after the layout and frees the cache entries that no longer
// fit their place. A character changed without moving keeps its entry, so callers that alter its
// look free that entry themselves.
void CLMXObjectText::relayout() {
  const std::vector<QPointF> before = positions_;
  LayoutText();
  dropEditorImage();
  UpdateLogicalRect(false);
  ComputeHandles();
  for (size_t i = 0; i < chars_.size(); ++i) {
    if (i >= before.size() || before[i] != positions_[i]) cache_.FreeAt(static_cast<int>(i));
  }
  if (IsEditing()) showCaret();
}

void CLMXObjectText::insertAt(int index, const std::vector<stCharAttr>& records) {
  index = std::clamp(index, 0, static_cast<int>(chars_.size()));
  chars_.insert(chars_.begin() + index, records.begin(), records.end());
  // The cache and the positions grow at the same index, so relayout compares an old character with
  // its own former position: after one insertion at 3, old position 3 stands at 4 beside the same
  // character.
  for (size_t k = 0; k < records.size(); ++k) cache_.InsertAt(index, stFES{});
  // Placeholders that match no position, so the new characters count as moved.
  if (static_cast<size_t>(index) <= positions_.size()) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    positions_.insert(positions_.begin() + index, records.size(), QPointF(nan, nan));
  }
}

void CLMXObjectText::eraseRange(int first, int last) {
  const int n = static_cast<int>(chars_.size());
  first = std::clamp(first, 0, n);
  last = std::clamp(last, first, n);
  if (first == last) return;
  chars_.erase(chars_.begin() + first, chars_.begin() + last);
  // Each removal moves the following entries down, so the index stays at first throughout.
  for (int i = first; i < last; ++i) cache_.RemoveAt(first);
  if (static_cast<size_t>(last) <= positions_.size()) {
    positions_.erase(positions_.begin() + first, positions_.begin() + last);
  }
}

// Shifts the finished layout and cache without laying out again, so the characters keep their
// cache entries. The caret comes last because it is worked out from the shifted positions.
void CLMXObjectText::moveBy(int32_t dx, int32_t dy) {
  displayAnchor_ += QPointF(dx, dy);
  for (QPointF& p : positions_) p += QPointF(dx, dy);
  for (int i = 0; i < cache_.GetSize(); ++i) cache_.OffsetAt(i, QPoint(dx, dy));
  if (editorImage_.pixels) {
    editorImage_.x = orvella::saturateToInt32(int64_t{editorImage_.x} + dx);
    editorImage_.y = orvella::saturateToInt32(int64_t{editorImage_.y} + dy);
  }
  CLMXObject::moveBy(dx, dy);
  if (IsEditing()) {
    refreshHighlight();
    showCaret();
  }
}

void CLMXObjectText::PostCharToFrame(const stCharAttr& record) {
  orvella::EditorContext* ctx = editor();
  if (!ctx) return;
  stAttribute& selection = ctx->selectionAttributes();
  selection.font = record.font;
  // Only with fillType 0 does a character's own colour reach the editor; for other types the fill
  // layer's colour there is left alone.
  if (layers_.layers[stLayerSet::kFill].fillType == 0) {
    selection.layerSet.layers[stLayerSet::kFill].color = record.color;
  }
  ctx->attributesChanged();
}

void CLMXObjectText::PostAttributesToFrame() {
  orvella::EditorContext* ctx = editor();
  if (!ctx) return;
  stAttribute& selection = ctx->selectionAttributes();
  selection.layerSet = layers_;
  selection.textParams = params_;
  if (chars_.empty()) {
    ctx->attributesChanged();
  } else {
    // PostCharToFrame announces the change itself, so the editor is told once in either case.
    PostCharToFrame(chars_.front());
  }
}

void CLMXObjectText::SetSymbolFont(stFontDesc& format, int32_t symbolCommand) {
  orvella::symbolFontFor(symbolCommand, format);
}

void CLMXObjectText::ReplaceMissingFaces() {
  const orvella::FontCatalog& catalog = orvella::fontCatalog();
  for (size_t i = 0; i < chars_.size(); ++i) {
    stCharAttr& ch = chars_[i];
    const stFontDesc desc = ch.font.desc;
    const QString face = orvella::faceName(desc);
    if (catalog.isInstalled(face, desc.charset, desc.pitchAndFamily)) continue;
    if (orvella::noteMissingFace(face)) {
      qWarning("Font \"%s\" is not installed; its text is shown in a substitute.",
               qUtf8Printable(face));
    }
    // No other face name is written into the record here; its measurements and cache entry are
    // renewed.
    measure(ch);
    cache_.FreeAt(static_cast<int>(i));
  }
}

// State -----------------------------------------------------------------------------------------

bool CLMXObjectText::GetBlink() const {
  return std::any_of(chars_.begin(), chars_.end(), [](const stCharAttr& c) { return c.blink != 0; });
}

void CLMXObjectText::SetBlink(bool on) {
  if (hasSelection()) {
    for (int i = selStart_; i < selEnd_; ++i) chars_[static_cast<size_t>(i)].blink ^= 1;
    return;
  }
  for (stCharAttr& c : chars_) c.blink = on ? 1 : 0;
}

RectI CLMXObjectText::GetBoundingRect() const {
  RectI out;
  const RectI& d = displayRect_;
  GetRotatedBounds(&out, d.l, d.t, d.r, d.b, rotation_);
  return out;
}

// Drops what was worked out for the old page but keeps the characters. The zoom factor and the box
// hold plain starting values until Prepare works them out for the new page.
void CLMXObjectText::SetPage(orvella::ObjectPage* page) {
  clearLayout();
  cache_.FreeAll();
  cache_.SetSize(static_cast<int>(chars_.size()));
  dropEditorImage();
  page_ = page;
  selStart_ = selEnd_ = -1;
  highlight_.clear();
  caretRect_ = {};
  caretVisible_ = false;
  zoomFactor_ = 1.0f;
  caret_ = 0;
  displayRect_ = {};
}

orvella::ObjectOutcome CLMXObjectText::Prepare() {
  selStart_ = selEnd_ = -1;
  anchorIndex_ = -1;
  zoomFactor_ = zoom() / 100.0f;
  cache_.SetSize(static_cast<int>(chars_.size()));
  LogicalToDisplay();
  LayoutText();
  ComputeHandles();
  return orvella::ObjectOutcome::Keep;
}

// The characters and anchor_ stay. BeginEditing notices the missing layout and makes it again;
// otherwise Prepare or OnZoom does.
void CLMXObjectText::FreeCache() {
  caretRect_ = {};
  caretVisible_ = false;
  selStart_ = selEnd_ = -1;
  anchorIndex_ = -1;
  highlight_.clear();
  clearLayout();
  cache_.FreeAll();
  composition_.clear();
  dropEditorImage();
}

void CLMXObjectText::OnZoom() {
  cache_.FreeAll();
  composition_.clear();
  dropEditorImage();
  LogicalToDisplay();
  zoomFactor_ = zoom() / 100.0f;
  LayoutText();
  ComputeHandles();
  if (IsEditing()) {
    refreshHighlight();
    showCaret();
  }
}

void CLMXObjectText::LogicalToDisplay() {
  const float z = zoom();
  // At 100 the anchor is copied as it is, with no rounding. At 200 an anchor of 150 is displayed
  // at 300, and UpdateLogicalRect brings it back to 150.
  displayAnchor_ = z == 100.0f ? anchor_ : anchor_ * (z / 100.0f);
}

void CLMXObjectText::UpdateLogicalRect(bool keepSize) {
  const float z = zoom();
  anchor_ = z == 100.0f ? displayAnchor_ : displayAnchor_ * (100.0f / z);
  CLMXObject::UpdateLogicalRect(keepSize);
}

RectI CLMXObjectText::effectBounds(int32_t angle) const {
  RectI out;
  const RectI& d = displayRect_;
  GetObjectBounds(&out, &params_, d.l, d.t, d.r, d.b, angle, zoomFactor_, zoomFactor_);
  return out;
}

// Has a side effect although const: extraUpdate_ is emptied, so a second call can give a smaller
// rectangle. Without a page it returns early and leaves extraUpdate_ alone.
RectI CLMXObjectText::GetUpdateRect() const {
  if (!page_) return {};
  RectI box;
  if (IsEditing()) {
    // During editing the angle is taken as 0; otherwise an existing editor image gives the area,
    // and without one the rotated bounds do.
    box = effectBounds(0);
  } else if (editorImage_.pixels) {
    const RectI image{editorImage_.x, editorImage_.y, editorImage_.x + editorImage_.width,
                      editorImage_.y + editorImage_.height};
    box = orvella::unite(image, displayRect_);
  } else {
    box = effectBounds(rotation_);
  }
  box = box.inflated(kUpdateMargin);
  if (!extraUpdate_.isEmpty()) box = orvella::unite(box, extraUpdate_.inflated(kUpdateMargin));
  extraUpdate_ = {};
  const QPoint o = page_->origin();
  const QPoint s = page_->scrollOffset();
  return orvella::intersect(box.translated(o.x() - s.x(), o.y() - s.y()), page_->pageRect().inflated(1));
}

// Commands --------------------------------------------------------------------------------------

std::vector<int> CLMXObjectText::rangeIndexes() const {
  std::vector<int> out;
  // Commands that use this list work on the selection, or on the whole text when nothing is
  // selected.
  const int first = hasSelection() ? selStart_ : 0;
  const int last = hasSelection() ? selEnd_ : static_cast<int>(chars_.size());
  for (int i = first; i < last; ++i) out.push_back(i);
  return out;
}

// In the cases handled here, false means that the value is of the wrong kind for the code; the
// font commands also return it when no character changed.
bool CLMXObjectText::ApplyCommand(const orvella::CommandValue& value, int32_t code) {
  using namespace orvella;
  switch (code) {
    case kCmdFontFace:
    case kCmdFontSize: {
      const stFontDesc* v = std::get_if<stFontDesc>(&value);
      if (!v) return false;
      bool changed = false;
      for (int i : rangeIndexes()) {
        stCharAttr& ch = chars_[static_cast<size_t>(i)];
        if (code == kCmdFontFace) {
          if (sameFace(ch.font.desc, *v)) continue;
          std::copy(std::begin(v->faceName), std::end(v->faceName), ch.font.desc.faceName);
          ch.font.desc.charset = v->charset;
          ch.font.desc.pitchAndFamily = v->pitchAndFamily;
        } else {
          if (ch.font.desc.pointSize == v->pointSize) continue;
          // A request for 1200 is stored as 999, one for 0 as 1.
          ch.font.desc.pointSize = std::clamp(int32_t{v->pointSize}, 1, 999);
        }
        measure(ch);
        // relayout frees only moved characters, and the first one can change its face or size
        // without moving.
        cache_.FreeAt(i);
        changed = true;
      }
      if (changed) relayout();
      return changed;
    }
    case kCmdEdgeSize:
    case kCmdEdgeSoftness:
    case kCmdOutlineSize:
    case kCmdShadowX:
    case kCmdShadowY:
    case kCmdShadowSoftness:
    case kCmdShadowType: {
      const stTextParams* v = std::get_if<stTextParams>(&value);
      if (!v) return false;
      cache_.FreeAll();
      params_ = *v;
      // No position changes here, so relayout is not called and the editor image is dropped
      // directly.
      dropEditorImage();
      return true;
    }
    case kCmdFillLayer: {
      const stLayer* v = std::get_if<stLayer>(&value);
      if (!v) return false;
      const int32_t oldType = layers_.layers[stLayerSet::kFill].fillType;
      layers_.layers[stLayerSet::kFill] = *v;
      if (v->fillType != oldType) cache_.FreeAll();
      // With fillType 0 and a selection only the selected characters are coloured, though the
      // layer itself changes for the whole text. For other types the colour goes to each
      // character.
      const bool selectionOnly = v->fillType == 0 && hasSelection();
      const int first = selectionOnly ? selStart_ : 0;
      const int last = selectionOnly ? selEnd_ : static_cast<int>(chars_.size());
      for (int i = first; i < last; ++i) {
        chars_[static_cast<size_t>(i)].color = v->color;
        cache_.FreeAt(i);
      }
      relayout();
      return true;
    }
    case kCmdEdgeLayer:
    case kCmdOutlineLayer:
    case kCmdShadowLayer: {
      const stLayer* v = std::get_if<stLayer>(&value);
      if (!v) return false;
      // The distance from kCmdFillLayer is the index into layers, so the command codes and the
      // layers must keep the same order.
      layers_.layers[code - kCmdFillLayer] = *v;
      cache_.FreeAll();
      dropEditorImage();
      return true;
    }
    case kCmdCharWidth:
    case kCmdLetterSpacing:
    case kCmdLeading:
    case kCmdShear: {
      const CharacterSpacing* v = std::get_if<CharacterSpacing>(&value);
      if (!v) return false;
      for (int i : rangeIndexes()) {
        stCharAttr& ch = chars_[static_cast<size_t>(i)];
        switch (code) {
          case kCmdCharWidth:
            ch.font.widthPercent = std::clamp(v->width, orvella::kMinWidthPercent, orvella::kMaxWidthPercent);
            break;
          case kCmdLetterSpacing: ch.font.letterSpacing = v->spacing; break;
          case kCmdLeading: ch.font.leading = v->leading; break;
          default: ch.font.shear = v->shear; break;
        }
        // Letter spacing and leading do not need a new measurement; the characters they move are
        // freed by relayout.
        if (code == kCmdCharWidth || code == kCmdShear) {
          measure(ch);
          cache_.FreeAt(i);
        }
      }
      relayout();
      return true;
    }
    case kCmdInsertSymbol: {
      const SymbolInsert* v = std::get_if<SymbolInsert>(&value);
      if (!v) return false;
      const RectI before = GetUpdateRect();
      InsertSymbol(v->character, v->symbolCommand);
      repaintAfterEdit(before, EnsureCaretVisible(false));
      return true;
    }
    case kCmdTextStyle: {
      const stText* const* v = std::get_if<const stText*>(&value);
      // The value carries a pointer: both a wrong kind and a null pointer are refused.
      if (!v || !*v) return false;
      return applyStyle(**v);
    }
    default:
      return CLMXObject::ApplyCommand(value, code);
  }
}

bool CLMXObjectText::applyStyle(const stText& style) {
  layers_ = style.layerSet;
  params_ = style.textParams;
  const stFontDesc desc = style.character.font.desc;
  const bool installed =
      orvella::fontCatalog().isInstalled(orvella::faceName(desc), desc.charset, desc.pitchAndFamily);
  for (int i : rangeIndexes()) {
    stCharAttr& ch = chars_[static_cast<size_t>(i)];
    ch.color = style.character.color;
    if (installed) {
      ch.font = style.character.font;
    } else {
      // A face that is not installed is not taken over; the characters keep their own font and get
      // only the size and the colour.
      ch.font.desc.pointSize = desc.pointSize;
    }
    measure(ch);
  }
  // Colours and layers can change without moving a character, which relayout's comparison would
  // miss.
  cache_.FreeAll();
  relayout();
  return true;
}

// Resizing --------------------------------------------------------------------------------------

bool CLMXObjectText::TrackResize(const RectI& rect) {
  const RectI before = displayRect_;
  // A handle dragged across the opposite edge gives the box the other way round, not a negative
  // size.
  const RectI target = rect.normalized();
  if (target == before || target.width() < 1 || target.height() < 1) return false;
  displayRect_ = target;
  UpdateLogicalRect(false);
  cache_.FreeAll();
  dropEditorImage();
  // relayout inside ScaleToBox sets displayRect_ from the scaled characters, so the final box may
  // differ from the target; the logical rectangle and the handles are worked out again from it.
  ScaleToBox(before, target);
  UpdateLogicalRect(false);
  ComputeHandles();
  return true;
}

void CLMXObjectText::ScaleToBox(const RectI& oldRect, const RectI& newRect) {
  const RectI to = newRect.normalized();
  const bool sameWidth = to.width() == oldRect.width();
  const bool sameHeight = to.height() == oldRect.height();
  // This also makes sure that there is a first character for PostCharToFrame at the end.
  if (chars_.empty() || (sameWidth && sameHeight)) return;
  if (to.width() < 1 || to.height() < 1 || oldRect.width() < 1 || oldRect.height() < 1) return;

  orvella::ScaleCharsToBox(chars_, oldRect, to, zoomFactor_, &displayAnchor_,
                           [this](stCharAttr& ch) { measure(ch); });
  cache_.FreeAll();
  relayout();
  PostCharToFrame(chars_.front());
}
