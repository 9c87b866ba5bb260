// The text object's two stored forms: the archive record of project files and the flat buffer
// record of the clipboard and page buffers. Both are read into temporaries and taken only when
// the whole record is sound, so a damaged record changes nothing.

#include <cstdint>
#include <initializer_list>
#include <span>

#include "objects/record_fields.h"
#include "objects/text_object.h"
#include "platform/archive.h"
#include "records/record_bytes.h"

using orvella::ArchiveReader;
using orvella::ArchiveWriter;
using orvella::ByteReader;
using orvella::ByteWriter;
using orvella::RectI;
using orvella::readRecord;
using orvella::readRect;
using orvella::writeRecord;
using orvella::writeRect;

namespace {

constexpr size_t kCharRecordSize = sizeof(stCharAttr);
constexpr int32_t kBufferFixedSize = 4128;

// The character count of a record whose characters follow after `fixedBytes` more bytes, checked
// against what is left before anything is allocated; false (the reader left for the caller to
// fail) when it cannot be.
bool readCount(ByteReader& in, size_t fixedBytes, uint32_t* n) {
  *n = in.u32();
  return in.ok() && *n <= orvella::kMaxTextChars && in.remaining() >= fixedBytes &&
         *n <= (in.remaining() - fixedBytes) / kCharRecordSize;
}

// No glyph reaches further than this many of its own pixel heights in any direction, at the widest
// width and the steepest shear the program sets.
constexpr int64_t kMaxGlyphExtentPerPixel = 16;

// Whether the stored metrics are ones a font of the character's size could have given; the layout
// and the caret arithmetic take them as they are.
bool metricsInRange(const stCharAttr& ch) {
  const int64_t pixels = (int64_t{ch.font.desc.pointSize} * 4 + 2) / 3 + 1;
  const int64_t limit = pixels * kMaxGlyphExtentPerPixel;
  for (const int64_t v : {int64_t{ch.boxWidth}, int64_t{ch.boxHeight}, int64_t{ch.originX},
                          int64_t{ch.advance}, int64_t{ch.originY}}) {
    if (v < -limit || v > limit) return false;
  }
  return true;
}

bool readChars(ByteReader& in, uint32_t n, std::vector<stCharAttr>* chars) {
  chars->assign(n, orvella::blankCharAttr());
  for (stCharAttr& ch : *chars) {
    if (!readRecord(in, ch)) return false;
    // A damaged file's sizes would reach the metrics table and the scaling arithmetic.
    orvella::clampFontRanges(ch.font);
    if (!metricsInRange(ch)) return false;
  }
  return true;
}

}  // namespace

// Archive record ----------------------------------------------------------------------------------

void CLMXObjectText::store(ArchiveWriter& out) const {
  orvella::writeRecordHeader(out);
  writeFlags(out);
  out.u32(static_cast<uint32_t>(chars_.size()));
  writeRecord(out, params_);
  writeRecord(out, layers_);
  for (const stCharAttr& ch : chars_) writeRecord(out, ch);
}

bool CLMXObjectText::load(ArchiveReader& in) {
  const uint32_t extension = orvella::readRecordHeader(in);
  StoredText record;
  readFlags(in, record);
  uint32_t n = 0;
  if (!readCount(in, sizeof(stTextParams) + sizeof(stLayerSet), &n)) {
    if (in.ok()) in.fail(orvella::ArchiveStatus::BadCount);
    return false;
  }
  if (!readRecord(in, record.params) || !readRecord(in, record.layers) ||
      !readChars(in, n, &record.chars)) {
    if (in.ok()) in.fail(orvella::ArchiveStatus::BadRecord);
    return false;
  }
  record.extension = extension != 0 ? readRect(in) : extensionRect_;
  if (!in.ok()) return false;
  take(record);
  ReplaceMissingFaces();
  return true;
}

void CLMXObjectText::writeFlags(ByteWriter& out) const {
  out.i32(flagA_);
  out.i32(flagB_);
  out.i32(locked_);
  out.i32(rotation_);
  out.i32(typing_);
  out.f32(static_cast<float>(anchor_.x()));
  out.f32(static_cast<float>(anchor_.y()));
}

void CLMXObjectText::readFlags(ByteReader& in, StoredText& record) {
  record.flagA = in.i32();
  record.flagB = in.i32();
  record.locked = in.i32();
  record.rotation = in.i32();
  record.typing = in.i32();
  record.x = in.f32();
  record.y = in.f32();
}

void CLMXObjectText::take(StoredText& record) {
  flagA_ = record.flagA;
  flagB_ = record.flagB;
  locked_ = record.locked;
  rotation_ = record.rotation;
  typing_ = record.typing;
  anchor_ = QPointF(record.x, record.y);
  extensionRect_ = record.extension;
  params_ = record.params;
  layers_ = record.layers;
  CopyCharacters(record.chars);
}

// Buffer record -----------------------------------------------------------------------------------

int32_t CLMXObjectText::GetBufferSize() const {
  return kBufferFixedSize + static_cast<int32_t>(kCharRecordSize * chars_.size());
}

int32_t CLMXObjectText::GetSelectionBufferSize() const {
  const size_t n = hasSelection() ? static_cast<size_t>(selEnd_ - selStart_) : chars_.size();
  return kBufferFixedSize + static_cast<int32_t>(kCharRecordSize * n);
}

void CLMXObjectText::WriteBuffer(ByteWriter& out) const {
  out.i32(orvella::kObjectText);
  writeFlags(out);
  writeRect(out, extensionRect_);
  writeRecord(out, params_);
  writeRecord(out, layers_);
  out.u32(static_cast<uint32_t>(chars_.size()));
  for (const stCharAttr& ch : chars_) writeRecord(out, ch);
}

void CLMXObjectText::WriteSelectionBuffer(ByteWriter& out) const {
  if (!hasSelection()) {
    WriteBuffer(out);
    return;
  }
  // The whole record's head, then the selected characters only.
  ByteWriter head;
  WriteBuffer(head);
  const QByteArray& bytes = head.data();
  out.bytes(std::span(reinterpret_cast<const uint8_t*>(bytes.constData()),
                      static_cast<size_t>(kBufferFixedSize - 4)));
  out.u32(static_cast<uint32_t>(selEnd_ - selStart_));
  for (int i = selStart_; i < selEnd_; ++i) writeRecord(out, chars_[static_cast<size_t>(i)]);
}

bool CLMXObjectText::ReadBuffer(ByteReader& in, bool place) {
  if (in.i32() != orvella::kObjectText) {
    in.fail();
    return false;
  }
  StoredText record;
  readFlags(in, record);
  record.extension = readRect(in);
  if (!readRecord(in, record.params) || !readRecord(in, record.layers)) return false;
  uint32_t n = 0;
  if (!readCount(in, 0, &n)) {
    in.fail();
    return false;
  }
  if (!readChars(in, n, &record.chars) || !in.ok()) {
    in.fail();
    return false;
  }
  std::vector<stCharAttr>& chars = record.chars;

  if (IsEditing()) {
    // Pasting into the text being edited: only the characters count.
    selStart_ = selEnd_ = -1;
    refreshHighlight();
    for (stCharAttr& ch : chars) measure(ch);
    insertAt(caret_, chars);
    caret_ += static_cast<int>(chars.size());
    relayout();
    UpdateTextString();
    return true;
  }

  take(record);
  if (place) {
    LogicalToDisplay();
    LayoutText();
    ComputeHandles();
    if (page_ && !page_->IsRectVisible(displayRect_)) {
      CentreInPage();
      UpdateLogicalRect(true);
    }
  }
  return true;
}
