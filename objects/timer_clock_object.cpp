/*
 * Builds the text of a timer or clock from its settings, turns it into measured characters, and
 * lays out, edits, stores and draws them. The settings, attribute block and logical anchor are the
 * lasting state, from which Prepare derives the characters, pen positions and display box. A
 * change of character format therefore goes to both the characters, for what is shown now, and the
 * block, for the next Prepare. Editing works in zoomed display coordinates, while output rendering
 * starts again from the lasting state and leaves the prepared characters alone.
 */
#include "objects/timer_clock_object.h"

#include <algorithm>

#include <QTime>

#include "objects/char_scaling.h"
#include "objects/record_fields.h"
#include "platform/archive.h"
#include "platform/font_match.h"
#include "platform/strings.h"
#include "records/style_records.h"
#include "render/geometry.h"
#include "render/pixel_buffer.h"
#include "render/render_math.h"
#include "render/text_image.h"

using orvella::CommandValue;
using orvella::RectI;

namespace {

constexpr int32_t kUpdateMargin = 33;
using orvella::kMaxPointSize;
using orvella::kMaxWidthPercent;
using orvella::kMinPointSize;
using orvella::kMinWidthPercent;

// The trailing syllables of a Korean weekday name ("...요일"), trimmed off in the date format.
constexpr char16_t kDaySyllable = u'\uC77C';
constexpr char16_t kYoSyllable = u'\uC694';

QString plain(int32_t v) { return QString::number(v); }
QString twoDigits(int32_t v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }
QString joined(const QString& a, const QString& b) { return a + u':' + b; }

// A format shows only the fields it names, and only the odd formats pad the leading one. With s =
// 5, m = 2 and h = 1, format 0 gives "5", format 3 "02:05" and format 6 "1:02:05".
QString timerText(int32_t format, int32_t s, int32_t m, int32_t h) {
  switch (format) {
    case 0: return plain(s);
    case 1: return twoDigits(s);
    case 2: return joined(plain(m), twoDigits(s));
    case 3: return joined(twoDigits(m), twoDigits(s));
    case 4: return joined(plain(h), twoDigits(m));
    case 5: return joined(twoDigits(h), twoDigits(m));
    case 6: return joined(joined(plain(h), twoDigits(m)), twoDigits(s));
    case 7: return joined(joined(twoDigits(h), twoDigits(m)), twoDigits(s));
    default: return {};
  }
}

void trimLeft(QString& text, QChar c) {
  qsizetype n = 0;
  while (n < text.size() && text[n] == c) ++n;
  text.remove(0, n);
}

void trimRight(QString& text, QChar c) {
  while (!text.isEmpty() && text.back() == c) text.chop(1);
}

QString dateText(const QDate& date, const QLocale& locale) {
  QString day = locale.dayName(date.dayOfWeek(), QLocale::LongFormat);
  // The final syllable has to go first, or the one before it is not yet at the end. The Korean
  // name for Sunday, "일요일", becomes "일요" and then "일"; a name without these endings stays whole.
  trimRight(day, kDaySyllable);
  trimRight(day, kYoSyllable);
  return twoDigits(date.month()) + u'.' + twoDigits(date.day()) + u'(' + day + u')';
}

QString clockText(const stTimerClock& settings, int32_t s, int32_t m, int32_t h, const QDate& date,
                  const QLocale& locale) {
  const bool hour24 = settings.hour24 != 0;
  // Hours 0 and 12 both show as 12, while 13 gives 1.
  const int32_t hour12 = h % 12 == 0 ? 12 : h % 12;
  const QString hour = twoDigits(hour24 ? h : hour12);
  const QString ap = u' ' + (h < 12 ? locale.amText() : locale.pmText());
  QString text;
  // Only the 12-hour clock loses its leading zero, and formats 2 and 4 keep it even there. At five
  // past nine in the morning format 1 starts with "9:05" and format 2 with "09:05".
  bool trim = !hour24;
  switch (settings.clockFormat) {
    case 0: text = joined(hour, twoDigits(m)); break;
    case 1: text = joined(hour, twoDigits(m)) + ap; break;
    case 2: text = joined(hour, twoDigits(m)) + ap; trim = false; break;
    case 3: text = joined(joined(hour, twoDigits(m)), twoDigits(s)) + ap; break;
    case 4: text = joined(joined(hour, twoDigits(m)), twoDigits(s)) + ap; trim = false; break;
    case 5: text = joined(joined(hour, twoDigits(m)), twoDigits(s)); break;
    // Returns before the zero trimming below, so January stays "01" on a 12-hour clock too. An
    // invalid date falls back to today.
    case 6: return dateText(date.isValid() ? date : QDate::currentDate(), locale);
    default: return {};
  }
  if (trim) trimLeft(text, u'0');
  return text;
}

int32_t clampPointSize(int32_t size) { return std::clamp(size, kMinPointSize, kMaxPointSize); }
int32_t clampWidth(int32_t width) { return std::clamp(width, kMinWidthPercent, kMaxWidthPercent); }

bool sameFace(const stFontDesc& a, const stFontDesc& b) {
  return orvella::faceName(a) == orvella::faceName(b);
}

// A face counts as installed when fontconfig has it under that name, not a substitute.
bool isInstalledFace(const stFontDesc& desc) {
  const orvella::FontFile file =
      orvella::matchFontFace(orvella::faceName(desc), desc.charset, desc.pitchAndFamily);
  return !file.path.isEmpty() && !file.substituted;
}

void measure(stCharAttr& ch) { GetCharMetrics(&ch, true); }

// A character format's face, charset and pitch and family at another size.
stFontDesc withSize(stFontDesc desc, int32_t pointSize) {
  desc.pointSize = pointSize;
  return desc;
}

constexpr stImage kNoBox{nullptr, 0, 0, 0, 0};

}  // namespace

// Construction ----------------------------------------------------------------------------------

CLMXObjectTC::CLMXObjectTC() : CLMXObjectTC(nullptr) {}

CLMXObjectTC::CLMXObjectTC(orvella::ObjectPage* page) : CLMXObject(page) {
  // The block is zeroed first, then the zero width percentage is replaced by full width. The
  // settings are zero as well, which makes a timer in plain seconds.
  orvella::zeroFill(attr_);
  attr_.font.widthPercent = 100;
  zoomFactor_ = zoom() / 100.0f;
}

CLMXObjectTC::CLMXObjectTC(orvella::ObjectPage* page, const stTimerClock& settings)
    : CLMXObjectTC(page) {
  settings_ = settings;
  if (orvella::EditorContext* editor = page ? page->editor() : nullptr) {
    attr_ = editor->defaultAttributes();
  }
}

// Text ------------------------------------------------------------------------------------------

QString CLMXObjectTC::FormatText(const stTimerClock& settings, int32_t seconds, int32_t minutes,
                                 int32_t hours, const QDate& date, const QLocale& locale) {
  if (settings.mode == 0) return timerText(settings.timerFormat, seconds, minutes, hours);
  return clockText(settings, seconds, minutes, hours, date, locale);
}

QString CLMXObjectTC::displayedText() const {
  if (settings_.mode == 0) {
    // Splits the total into fields: 3725 gives 5 seconds, 2 minutes (125 / 60) and 1 hour. The
    // hours do not wrap at a day, so 90000 gives 25.
    const int32_t start = std::max(int32_t{settings_.startSeconds}, 0);
    return FormatText(settings_, start % 60, start % 3600 / 60, start / 3600, QDate(),
                      orvella::uiLocale());
  }
  // Time and date are taken from this single reading, so they cannot fall on different sides of
  // midnight.
  QDateTime now = clock_ ? clock_() : QDateTime();
  if (!now.isValid()) now = QDateTime::currentDateTime();
  const QTime time = now.time();
  return FormatText(settings_, time.second(), time.minute(), time.hour(), now.date(),
                    orvella::uiLocale());
}

// Storage ---------------------------------------------------------------------------------------

// What the two records hold, read before any of it is taken.
struct CLMXObjectTC::StoredFields {
  int32_t flagA = 0;
  int32_t flagB = 0;
  int32_t locked = 0;
  QPointF anchor;
  RectI extension;
  stAttribute attr;
  stTimerClock settings{};

  void readPlace(orvella::ByteReader& in) {
    flagA = in.i32();
    flagB = in.i32();
    locked = in.i32();
    // Read into locals first because C++ leaves the evaluation order of function arguments open,
    // and x has to come off the stream before y.
    const float x = in.f32();
    const float y = in.f32();
    anchor = QPointF(x, y);
  }
  bool readLook(orvella::ByteReader& in) {
    return orvella::readRecord(in, attr) && orvella::readRecord(in, settings);
  }
};

void CLMXObjectTC::writePlace(orvella::ByteWriter& out) const {
  out.i32(flagA_);
  out.i32(flagB_);
  out.i32(locked_);
  out.f32(static_cast<float>(anchor_.x()));
  out.f32(static_cast<float>(anchor_.y()));
}

void CLMXObjectTC::writeLook(orvella::ByteWriter& out) const {
  orvella::writeRecord(out, attr_);
  orvella::writeRecord(out, settings_);
}

void CLMXObjectTC::take(const StoredFields& stored) {
  // A face that is not installed stays in the block: it is resolved when glyphs are measured,
  // so the name survives the next save.
  flagA_ = stored.flagA;
  flagB_ = stored.flagB;
  locked_ = stored.locked;
  anchor_ = stored.anchor;
  extensionRect_ = stored.extension;
  attr_ = stored.attr;
  settings_ = stored.settings;
  clampLoaded();
}

void CLMXObjectTC::store(orvella::ArchiveWriter& out) const {
  orvella::writeRecordHeader(out);
  writePlace(out);
  writeLook(out);
}

bool CLMXObjectTC::load(orvella::ArchiveReader& in) {
  const uint32_t extension = orvella::readRecordHeader(in);
  StoredFields stored;
  stored.readPlace(in);
  if (!stored.readLook(in)) return false;
  stored.extension = extension != 0 ? orvella::readRect(in) : extensionRect_;
  // The plain reads in readPlace report no failure themselves, so the stream is checked here.
  // Nothing is assigned before take runs, so a failed load leaves the object as it was.
  if (!in.ok()) return false;
  take(stored);
  return true;
}

// Unlike the archive record, this one starts with the type code and has the rectangle between the
// two halves; ReadBuffer follows the same order.
void CLMXObjectTC::WriteBuffer(orvella::ByteWriter& out) const {
  out.i32(orvella::kObjectTimerClock);
  writePlace(out);
  orvella::writeRect(out, extensionRect_);
  writeLook(out);
}

bool CLMXObjectTC::ReadBuffer(orvella::ByteReader& in, bool /*place*/) {
  in.skip(4);  // the type code, read by whoever made this object
  StoredFields stored;
  stored.readPlace(in);
  stored.extension = orvella::readRect(in);
  if (!stored.readLook(in)) return false;
  take(stored);
  return true;
}

// FormatText gives no text for a format out of range, so a stored timer format of 9 becomes 7 and
// a stored -1 becomes 0. The mode needs no limit, since any non-zero value is a clock.
void CLMXObjectTC::clampLoaded() {
  settings_.timerFormat = std::clamp(int32_t{settings_.timerFormat}, 0, kTimerFormatCount - 1);
  settings_.clockFormat = std::clamp(int32_t{settings_.clockFormat}, 0, kClockFormatCount - 1);
  attr_.font.desc.pointSize = clampPointSize(attr_.font.desc.pointSize);
  attr_.font.widthPercent = clampWidth(attr_.font.widthPercent);
}

// Lifecycle -------------------------------------------------------------------------------------

void CLMXObjectTC::freeLayout() {
  positions_.clear();
  lines_.clear();
  chars_.clear();
  glyphBoxes_.clear();
}

void CLMXObjectTC::SetPage(orvella::ObjectPage* page) {
  freeLayout();
  zoomFactor_ = 1.0f;
  page_ = page;
  displayRect_ = {};
}

void CLMXObjectTC::FreeCache() { freeLayout(); }

// Each step feeds the next: the scale gives the display anchor, and the anchor and characters give
// the layout. The handles come last, once the display box is set.
orvella::ObjectOutcome CLMXObjectTC::Prepare() {
  zoomFactor_ = zoom() / 100.0f;
  displayAnchor_ = anchor_ * zoomFactor_;
  buildCharacters();
  layout();
  ComputeHandles();
  return orvella::ObjectOutcome::Keep;
}

// The characters are kept, not rebuilt, so a clock shows the same time after zooming. They need no
// new measuring either, because layout applies the zoom factor itself.
void CLMXObjectTC::OnZoom() {
  dropGlyphBoxes();
  zoomFactor_ = zoom() / 100.0f;
  displayAnchor_ = anchor_ * zoomFactor_;
  layout();
  ComputeHandles();
}

// Changes no member, so RenderScaled can call it on an unprepared object. Each UTF-16 unit of the
// text becomes one character, and all of them share the block's format and fill colour.
std::vector<stCharAttr> CLMXObjectTC::makeCharacters() const {
  const QString text = displayedText();
  std::vector<stCharAttr> chars;
  chars.reserve(static_cast<size_t>(text.size()));
  for (const QChar unit : text) {
    stCharAttr ch = orvella::blankCharAttr();
    ch.code = unit.unicode();
    ch.font = attr_.font;
    ch.color = attr_.layerSet.layers[stLayerSet::kFill].color;
    ch.blink = 0;
    measure(ch);
    chars.push_back(ch);
  }
  return chars;
}

void CLMXObjectTC::buildCharacters() {
  // Replaced whole, so preparing twice gives the same characters.
  chars_ = makeCharacters();
  glyphBoxes_.assign(chars_.size(), kNoBox);
}

void CLMXObjectTC::layout() {
  const float x = static_cast<float>(displayAnchor_.x());
  const float y = static_cast<float>(displayAnchor_.y());
  // An empty text still has a place: a box of zero size at the rounded anchor, instead of what the
  // last layout left.
  if (chars_.empty()) {
    positions_.clear();
    lines_.clear();
    const int32_t l = RoundToInt(x);
    const int32_t t = RoundToInt(y);
    displayRect_ = {l, t, l, t};
    return;
  }
  LayoutTextLines(&positions_, &lines_, x, y, &displayRect_, chars_, zoomFactor_, zoomFactor_);
}

// Used after edits that move or reshape characters. The layout has to come first, because the
// glyph loop indexes positions_ by character; UpdateLogicalRect then stores the anchor it started
// from.
void CLMXObjectTC::relayout() {
  layout();
  UpdateLogicalRect(false);
  ComputeHandles();
  glyphBoxes_.resize(chars_.size());
  for (size_t i = 0; i < chars_.size(); ++i) {
    stImage box = kNoBox;
    const QPointF p = positions_[i];
    GetCharImageBox(static_cast<float>(p.x()), static_cast<float>(p.y()), &box, &chars_[i],
                    &attr_.textParams, zoomFactor_, zoomFactor_);
    // Only the rectangle is kept. The boxes are dropped elsewhere without freeing anything, so
    // none may own pixels.
    box.pixels = nullptr;
    glyphBoxes_[i] = box;
  }
}

void CLMXObjectTC::dropGlyphBoxes() { glyphBoxes_.assign(chars_.size(), kNoBox); }

// Geometry --------------------------------------------------------------------------------------

void CLMXObjectTC::UpdateLogicalRect(bool /*keepSize*/) {
  // At 200 percent a display anchor of (300, 100) is stored as (150, 50). At 100 percent it is
  // copied, with no arithmetic to round it.
  const float z = zoom();
  anchor_ = z == 100.0f ? displayAnchor_ : displayAnchor_ * 100.0 / static_cast<double>(z);
}

void CLMXObjectTC::ComputeHandles() {
  CLMXObject::ComputeHandles();
  handles_[orvella::kRotationHandle] = {};
}

// Joins the bounds of the effects with the widened display box, shifts the result by page origin
// less scroll, and clips it to just past the page. With an origin of y = 20 and a scroll of 100, a
// top edge at 150 lands at 70.
RectI CLMXObjectTC::GetUpdateRect() const {
  if (!page_) return {};
  const RectI& d = displayRect_;
  RectI effects;
  GetObjectBounds(&effects, &attr_.textParams, d.l, d.t, d.r, d.b, 0, zoomFactor_, zoomFactor_);
  const QPoint o = page_->origin();
  const QPoint s = page_->scrollOffset();
  const RectI area = orvella::unite(effects, d.inflated(kUpdateMargin));
  return orvella::intersect(area.translated(o.x() - s.x(), o.y() - s.y()),
                            page_->pageRect().inflated(1));
}

// A whole-pixel shift leaves the glyph shapes alone, so positions and boxes are moved along
// without a new layout. Box coordinates are added in 64 bits and saturated, so a far move stops at
// the int32 limits.
void CLMXObjectTC::moveBy(int32_t dx, int32_t dy) {
  displayAnchor_ += QPointF(dx, dy);
  for (QPointF& p : positions_) p += QPointF(dx, dy);
  for (stImage& box : glyphBoxes_) {
    box.x = orvella::saturateToInt32(int64_t{box.x} + dx);
    box.y = orvella::saturateToInt32(int64_t{box.y} + dy);
  }
  CLMXObject::moveBy(dx, dy);
}

// Commands --------------------------------------------------------------------------------------

orvella::CommandOffset CLMXObjectTC::nudgeStep(int32_t code, const orvella::CommandOffset&) const {
  using namespace orvella;
  switch (code) {
    case kCmdNudgeRight: return {1, 0};
    case kCmdNudgeLeft: return {-1, 0};
    case kCmdNudgeUp: return {0, -1};
    default: return {0, 1};
  }
}

bool CLMXObjectTC::ApplyCommand(const CommandValue& value, int32_t code) {
  using namespace orvella;
  switch (code) {
    // Each character keeps its own point size. Those that already have the face are skipped, and
    // if that is all of them, or there are none, the command returns false and the block is left
    // alone.
    case kCmdFontFace: {
      const stFontDesc* desc = std::get_if<stFontDesc>(&value);
      if (!desc) return false;
      bool changed = false;
      for (stCharAttr& ch : chars_) {
        if (sameFace(ch.font.desc, *desc)) continue;
        ch.font.desc = withSize(*desc, ch.font.desc.pointSize);
        measure(ch);
        changed = true;
      }
      if (!changed) return false;
      attr_.font.desc = withSize(*desc, attr_.font.desc.pointSize);
      relayout();
      return true;
    }
    case kCmdFontSize: {
      const stFontDesc* desc = std::get_if<stFontDesc>(&value);
      if (!desc) return false;
      // Only the size is read from the descriptor. It is clamped before the comparison, so asking
      // for more than the maximum when already there counts as no change.
      const int32_t size = clampPointSize(desc->pointSize);
      bool changed = false;
      for (stCharAttr& ch : chars_) {
        if (ch.font.desc.pointSize == size) continue;
        ch.font.desc.pointSize = size;
        measure(ch);
        changed = true;
      }
      if (!changed) return false;
      attr_.font.desc.pointSize = size;
      relayout();
      return true;
    }
    case kCmdEdgeSize:
    case kCmdEdgeSoftness:
    case kCmdOutlineSize:
    case kCmdShadowX:
    case kCmdShadowY:
    case kCmdShadowSoftness: {
      const stTextParams* params = std::get_if<stTextParams>(&value);
      if (!params) return false;
      // Effects change the image but not the pen positions, so no layout is needed. The boxes were
      // worked out with the old parameters and stay empty until the next relayout.
      dropGlyphBoxes();
      attr_.textParams = *params;
      return true;
    }
    case kCmdFillLayer:
    case kCmdEdgeLayer:
    case kCmdOutlineLayer:
    case kCmdShadowLayer: {
      const stLayer* layer = std::get_if<stLayer>(&value);
      if (!layer) return false;
      if (code == kCmdFillLayer) {
        for (stCharAttr& ch : chars_) ch.color = layer->color;
      }
      // Relies on the layer codes being consecutive and in the order of the layers array: the fill
      // code gives index 0, the code after it 1.
      attr_.layerSet.layers[code - kCmdFillLayer] = *layer;
      dropGlyphBoxes();
      return true;
    }
    case kCmdCharWidth:
    case kCmdLetterSpacing:
    case kCmdLeading:
    case kCmdShear: {
      const CharacterSpacing* v = std::get_if<CharacterSpacing>(&value);
      if (!v) return false;
      const auto set = [code, v](stFontAttr& font) {
        switch (code) {
          case kCmdCharWidth: font.widthPercent = clampWidth(v->width); break;
          case kCmdLetterSpacing: font.letterSpacing = v->spacing; break;
          case kCmdLeading: font.leading = v->leading; break;
          default: font.shear = v->shear; break;
        }
      };
      // Width and shear change the glyphs; spacing and leading only their places.
      const bool remeasure = code == kCmdCharWidth || code == kCmdShear;
      for (stCharAttr& ch : chars_) {
        set(ch.font);
        if (remeasure) measure(ch);
      }
      set(attr_.font);
      relayout();
      return true;
    }
    case kCmdTextStyle: {
      const stText* const* style = std::get_if<const stText*>(&value);
      if (!style || !*style) return false;
      applyTextStyle(**style);
      return true;
    }
    default:
      return CLMXObject::ApplyCommand(value, code);
  }
}

void CLMXObjectTC::applyTextStyle(const stText& style) {
  // Only the style's character format and colour are taken, not its layers or effects.
  const stFontDesc desc = style.character.font.desc;
  const uint32_t color = style.character.color;
  const int32_t size = clampPointSize(desc.pointSize);
  // When the face is not installed, the present face stays and only the style's size and colour
  // are taken.
  const bool wholeFormat = isInstalledFace(desc);
  for (stCharAttr& ch : chars_) {
    ch.color = color;
    if (wholeFormat) ch.font.desc = desc;
    // Has to follow the whole descriptor, which brings the style's unclamped size with it.
    ch.font.desc.pointSize = size;
    measure(ch);
  }
  if (wholeFormat) attr_.font.desc = desc;
  attr_.font.desc.pointSize = size;
  // The characters are rebuilt from the block at every Prepare, so the colour goes there too.
  attr_.layerSet.layers[stLayerSet::kFill].color = color;
  relayout();
}

void CLMXObjectTC::postCharacterFormat(stAttribute& selection) const {
  if (chars_.empty()) return;
  const stCharAttr& first = chars_.front();
  selection.font = first.font;
  stLayer& fill = selection.layerSet.layers[stLayerSet::kFill];
  if (attr_.layerSet.layers[stLayerSet::kFill].fillType == 0) fill.color = first.color;
}

void CLMXObjectTC::PostAttributesToFrame() {
  orvella::EditorContext* editor = page_ ? page_->editor() : nullptr;
  if (!editor) return;
  stAttribute& selection = editor->selectionAttributes();
  // The layer set goes first: postCharacterFormat may then replace the fill colour in it, and
  // copying afterwards would undo that.
  selection.layerSet = attr_.layerSet;
  selection.textParams = attr_.textParams;
  postCharacterFormat(selection);
  editor->attributesChanged();
}

// Drawing ---------------------------------------------------------------------------------------

stImage CLMXObjectTC::compose(const std::vector<stCharAttr>& chars,
                              const std::vector<QPointF>& positions, float sx, float sy) const {
  stImage image{};
  // A layout has one pen position more than it has characters, so 3 characters need 4. Any other
  // number means the two do not belong together, and an empty image is returned.
  if (chars.empty() || positions.size() != chars.size() + 1) return image;
  CFESArray cache;
  if (!RenderTextImage(chars, &cache, positions, &attr_.textParams, &attr_.layerSet, sx, sy, 0,
                       &image, &orvella::RenderPool::shared())) {
    orvella::freeImagePixels(image.pixels);
    return stImage{};
  }
  return image;
}

void CLMXObjectTC::Draw() {
  if (page_) DrawTo(page_->drawingSurface());
}

void CLMXObjectTC::DrawTo(QPainter* surface) {
  if (!surface || (page_ && !page_->IsRectVisible(displayRect_))) return;
  const stImage image = compose(chars_, positions_, zoomFactor_, zoomFactor_);
  DrawImage(image, surface);
  orvella::freeImagePixels(image.pixels);
}

void CLMXObjectTC::RenderScaled(QPainter* surfaceA, QPainter* /*surfaceB*/, int32_t /*width*/,
                                int32_t /*height*/, float sx, float sy) {
  if (!surfaceA) return;
  // The page on air is an unprepared copy: its characters are built here, from the block.
  const std::vector<stCharAttr> chars = makeCharacters();
  if (chars.empty()) return;
  std::vector<QPointF> positions;
  std::vector<orvella::TextLine> lines;
  RectI box;
  // Starts from the logical anchor and the output scale, not the editor's zoom: an anchor at x =
  // 100 with sx = 1.5 begins at 150. Only local vectors are filled, so the editor's layout is
  // unaffected.
  LayoutTextLines(&positions, &lines, static_cast<float>(anchor_.x()) * sx,
                  static_cast<float>(anchor_.y()) * sy, &box, chars, sx, sy);
  const stImage image = compose(chars, positions, sx, sy);
  if (image.pixels) DrawImageRecord(&image, surfaceA);
  orvella::freeImagePixels(image.pixels);
}


// Resizing --------------------------------------------------------------------------------------

RectI CLMXObjectTC::resizedRect(const RectI& start, int handle, int32_t dx, int32_t dy) const {
  return CLMXObject::resizedRect(start, handle, dx, dy).normalized();
}

bool CLMXObjectTC::TrackResize(const RectI& rect) {
  const RectI box = rect.normalized();
  if (box.width() < 1 || box.height() < 1 || box == displayRect_) return false;
  const RectI old = displayRect_;
  displayRect_ = box;
  dropGlyphBoxes();
  if (chars_.empty()) {
    // Nothing to scale (an empty text): the box alone changes until the next Prepare.
    ComputeHandles();
    return true;
  }
  // The scaling needs the boxes before and after, hence the copy taken before displayRect_ was
  // overwritten. relayout then sets displayRect_ again from the scaled characters, so the final
  // box can differ from the one dragged.
  orvella::ScaleCharsToBox(chars_, old, box, zoomFactor_, &displayAnchor_, measure);
  // The characters were built from one block, so the first stands for them all. Without this copy
  // the next Prepare would rebuild them at the old size.
  const stFontAttr first = chars_.front().font;
  attr_.font.desc.pointSize = first.desc.pointSize;
  attr_.font.widthPercent = first.widthPercent;
  attr_.font.letterSpacing = first.letterSpacing;
  attr_.font.leading = first.leading;
  attr_.font.shear = first.shear;
  // Laid out with the stored anchor following, as the scaling may have moved it.
  relayout();
  if (orvella::EditorContext* editor = page_ ? page_->editor() : nullptr) {
    postCharacterFormat(editor->selectionAttributes());
    editor->attributesChanged();
  }
  return true;
}

