#include "project/presentation_package.h"

#include <algorithm>
#include <optional>

#include <QRegularExpression>

#include <zlib.h>

#include "platform/byte_reader.h"
#include "project/compound_file.h"
#include "project/powerpoint_binary.h"

namespace orvella {

namespace {

constexpr uint32_t kEndOfDirectory = 0x06054b50;
constexpr uint32_t kDirectoryEntry = 0x02014b50;
constexpr size_t kEndRecordBytes = 22;
constexpr size_t kMaxCommentBytes = 0xFFFF;
constexpr size_t kEntryBytes = 46;
constexpr uint32_t kLocalEntry = 0x04034b50;
constexpr size_t kLocalEntryBytes = 30;
constexpr uint16_t kStored = 0;
constexpr uint16_t kDeflated = 8;
constexpr qsizetype kPiece = 64 * 1024;

// Whether an OpenDocument's body holds a presentation and a page in it, from its XML fed piece by
// piece. Tags are matched as LibreOffice and its peers write them, with their usual prefixes.
class PageFinder {
 public:
  void feed(QByteArrayView piece) {
    window_ = tail_ + piece.toByteArray();
    if (!body_) {
      const qsizetype at = window_.indexOf("<office:presentation");
      if (at >= 0) {
        body_ = true;
        window_ = window_.mid(at);
      }
    }
    if (body_ && !page_) {
      for (qsizetype at = window_.indexOf("<draw:page"); at >= 0 && !page_; at = window_.indexOf("<draw:page", at + 1)) {
        // "<draw:page-thumbnail" and the like are not pages.
        const qsizetype next = at + qsizetype(sizeof "<draw:page") - 1;
        page_ = next < window_.size() && QByteArrayView(" \t\r\n>/").contains(window_[next]);
      }
    }
    tail_ = window_.right(kTail);
  }
  bool done() const { return page_; }
  // A presentation body without a page, once the whole XML was fed.
  bool empty() const { return body_ && !page_; }

 private:
  static constexpr qsizetype kTail = 24;  // longer than any tag looked for
  QByteArray window_, tail_;
  bool body_ = false;
  bool page_ = false;
};

// Feeds the part (stored or deflated) to `finder` until it finds a page, the part ends, or
// kMaxScannedContentBytes were inflated. False when the part cannot be read to its end.
bool scanPart(QByteArrayView file, uint64_t localOffset, uint16_t method, uint64_t packed, PageFinder* finder) {
  ByteReader r(file);
  r.seek(localOffset);
  if (r.u32() != kLocalEntry) return false;
  r.skip(kLocalEntryBytes - 4 - 4);
  const uint16_t nameBytes = r.u16();
  const uint16_t extraBytes = r.u16();
  r.skip(size_t{nameBytes} + extraBytes);
  const std::span<const uint8_t> data = r.bytes(packed);
  if (!r.ok()) return false;
  if (method == kStored) {
    if (data.size() > kMaxScannedContentBytes) return false;
    finder->feed(QByteArrayView(data.data(), qsizetype(data.size())));
    return true;
  }
  if (method != kDeflated) return false;
  z_stream z{};
  if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return false;
  z.next_in = const_cast<Bytef*>(data.data());
  z.avail_in = static_cast<uInt>(std::min<size_t>(data.size(), UINT32_MAX));
  QByteArray out(kPiece, Qt::Uninitialized);
  int status = Z_OK;
  while (status == Z_OK && !finder->done() && z.total_out < kMaxScannedContentBytes) {
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    status = inflate(&z, Z_NO_FLUSH);
    if (status != Z_OK && status != Z_STREAM_END) break;
    finder->feed(QByteArrayView(out.constData(), out.size() - qsizetype(z.avail_out)));
  }
  inflateEnd(&z);
  return status == Z_STREAM_END || finder->done();
}

// The end-of-directory record's offset: searched backwards over the largest comment it may carry.
std::optional<size_t> findEnd(QByteArrayView file) {
  const auto* data = reinterpret_cast<const uint8_t*>(file.data());
  const size_t size = static_cast<size_t>(file.size());
  if (size < kEndRecordBytes) return std::nullopt;
  const size_t lowest = size - kEndRecordBytes > kMaxCommentBytes ? size - kEndRecordBytes - kMaxCommentBytes : 0;
  for (size_t at = size - kEndRecordBytes + 1; at-- > lowest;) {
    ByteReader r(data + at, size - at);
    if (r.u32() == kEndOfDirectory) return at;
  }
  return std::nullopt;
}

}  // namespace

bool scanPresentationPackage(QByteArrayView file, PresentationPackage* out) {
  *out = {};
  if (isCompoundFile(file)) {
    // A binary PowerPoint file whose records cannot be read is left to the converter.
    if (const std::optional<int> slides = countBinaryPowerPointSlides(file)) {
      out->slides = *slides;
      out->noSlides = *slides == 0;
    }
    return true;
  }
  const std::optional<size_t> end = findEnd(file);
  if (!end) {
    // Not a zip: a flat OpenDocument file is its XML.
    if (!file.startsWith("<")) return true;
    PageFinder finder;
    const qsizetype most = static_cast<qsizetype>(std::min<uint64_t>(file.size(), kMaxScannedContentBytes));
    for (qsizetype at = 0; at < most && !finder.done(); at += kPiece) finder.feed(file.sliced(at, std::min(kPiece, most - at)));
    out->noSlides = most == file.size() && finder.empty();
    return true;
  }
  out->zip = true;
  ByteReader r(file);
  r.seek(*end + 4);
  r.skip(2 + 2 + 2);  // disk numbers, this disk's entries
  const uint16_t entries = r.u16();
  const uint32_t directoryBytes = r.u32();
  const uint32_t directoryOffset = r.u32();
  // A zip64 package says 0xFFFF or 0xFFFFFFFF here; none is a presentation anyone makes.
  if (!r.ok() || uint64_t{directoryOffset} + directoryBytes > *end) return false;
  static const QRegularExpression slidePart(QStringLiteral("^ppt/slides/slide[0-9]+\\.xml$"));
  struct Part {
    uint32_t localOffset;
    uint16_t method;
    uint32_t packed;
  };
  std::optional<Part> content;
  bool powerPoint = false;
  r.seek(directoryOffset);
  for (uint32_t i = 0; i < entries; ++i) {
    if (r.u32() != kDirectoryEntry || r.remaining() < kEntryBytes - 4) return false;
    r.skip(2 + 2 + 2);  // versions, flags
    const uint16_t method = r.u16();
    r.skip(2 + 2 + 4);  // time, date, crc
    const uint32_t packed = r.u32();
    const uint32_t inflated = r.u32();
    const uint16_t nameBytes = r.u16();
    const uint16_t extraBytes = r.u16();
    const uint16_t commentBytes = r.u16();
    r.skip(2 + 2 + 4);  // disk, attributes
    const uint32_t localOffset = r.u32();
    const std::span<const uint8_t> name = r.bytes(nameBytes);
    r.skip(size_t{extraBytes} + commentBytes);
    if (!r.ok() || r.offset() > uint64_t{directoryOffset} + directoryBytes) return false;
    ++out->entries;
    out->inflatedBytes += inflated;
    const QString part = QString::fromUtf8(reinterpret_cast<const char*>(name.data()), static_cast<qsizetype>(name.size()));
    if (slidePart.match(part).hasMatch()) ++out->slides;
    if (part == QLatin1String("ppt/presentation.xml")) powerPoint = true;
    if (part == QLatin1String("content.xml")) content = {localOffset, method, packed};
  }
  if (powerPoint) {
    out->noSlides = out->slides == 0;
  } else if (content) {
    PageFinder finder;
    if (scanPart(file, content->localOffset, content->method, content->packed, &finder)) out->noSlides = finder.empty();
  }
  return true;
}

}  // namespace orvella
