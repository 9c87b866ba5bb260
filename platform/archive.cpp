/*
 * Writes and reads the tagged object format, with writer and reader each numbering classes and
 * objects as they go, so both must advance their index at the same points or later class tags name
 * the wrong entry. Objects nest by recursion: storing or loading one calls its own store or load,
 * which may come back for strings, counts and further objects. The reader checks lengths and
 * counts against the bytes left before using them, and a fault stops it, keeping the first cause
 * and offset.
 */
#include "platform/archive.h"

#include <QtGlobal>

namespace orvella {

namespace {

constexpr uint16_t kNullTag = 0;
constexpr uint16_t kNewClassTag = 0xFFFF;
constexpr uint16_t kClassTag = 0x8000;
constexpr uint16_t kBigIndexTag = 0x7FFF;
constexpr uint32_t kBigClassTag = 0x80000000;
constexpr uint16_t kUnicodeMarker = 0xFFFE;

}  // namespace

void ArchiveWriter::writeString(QStringView text) {
  const size_t n = static_cast<size_t>(text.size());
  u8(0xFF);
  u16(kUnicodeMarker);
  // A length of 0xFFFE units already takes the dword form, because that word is the Unicode
  // marker. 300 units give 0xFF, 0xFFFE, 0xFF and the word 300.
  if (n < 0xFF) {
    u8(static_cast<uint8_t>(n));
  } else if (n < 0xFFFE) {
    u8(0xFF);
    u16(static_cast<uint16_t>(n));
  } else {
    Q_ASSERT(n < 0xFFFFFFFF);
    u8(0xFF);
    u16(0xFFFF);
    u32(static_cast<uint32_t>(n));
  }
  for (QChar c : text) u16(c.unicode());
}

void ArchiveWriter::writeCount(size_t count) {
  Q_ASSERT(count < 0xFFFFFFFF);
  if (count < 0xFFFF) {
    u16(static_cast<uint16_t>(count));
  } else {
    u16(0xFFFF);
    u32(static_cast<uint32_t>(count));
  }
}

void ArchiveWriter::writeObject(const ArchiveObject* object) {
  if (!object) {
    u16(kNullTag);
    return;
  }
  const std::string_view name = object->className();
  Q_ASSERT(!name.empty() && name.size() <= ArchiveClassRegistry::kMaxNameLength);
  auto known = classIndex_.find(name);
  if (known == classIndex_.end()) {
    u16(kNewClassTag);
    u16(object->schema());
    u16(static_cast<uint16_t>(name.size()));
    bytes({reinterpret_cast<const uint8_t*>(name.data()), name.size()});
    // The class takes its index before its object does: with nothing nested, the first object of
    // an archive gives class 1 and object 2, and a second one of that class writes 0x8001 and
    // takes 3.
    classIndex_.emplace(std::string(name), nextIndex_++);
  } else if (known->second < kBigIndexTag) {
    u16(static_cast<uint16_t>(kClassTag | known->second));
  } else {
    u16(kBigIndexTag);
    u32(kBigClassTag | known->second);
  }
  ++nextIndex_;  // the object's own index
  // Stored after the index is taken, since nested objects written here take the following ones.
  object->store(*this);
}

ArchiveReader::ArchiveReader(QByteArrayView data, const ArchiveClassRegistry* classes)
    : ByteReader(data), classes_(classes), codePage_(ansiCodePage()) {}

void ArchiveReader::fail(ArchiveStatus status, size_t at) {
  // A short read leaves ok() false with status_ still Ok, so a later call cannot rename it and
  // status() reports Truncated.
  if (status_ == ArchiveStatus::Ok && ok()) {
    status_ = status;
    faultOffset_ = at;
  }
  ByteReader::fail();
}

ArchiveStatus ArchiveReader::status() const {
  if (status_ != ArchiveStatus::Ok) return status_;
  return ok() ? ArchiveStatus::Ok : ArchiveStatus::Truncated;
}

size_t ArchiveReader::faultOffset() const {
  return status_ != ArchiveStatus::Ok ? faultOffset_ : offset();
}

QString ArchiveReader::readString() {
  const size_t at = offset();
  // Each step of the length ladder that holds all ones leads to the next, wider one.
  auto widen = [this](uint64_t word) -> uint64_t {
    if (word < 0xFFFF) return word;
    const uint32_t dword = u32();
    return dword < 0xFFFFFFFF ? dword : u64();
  };
  size_t unitSize = 1;
  uint64_t length = u8();
  if (length == 0xFF) {
    const uint16_t word = u16();
    if (word == kUnicodeMarker) {
      unitSize = 2;
      length = u8();
      if (length == 0xFF) length = widen(u16());
    } else {
      length = widen(word);
    }
  }
  if (!ok()) return {};
  // Dividing the bytes left avoids the overflow that multiplying a 64-bit length from the file
  // could cause.
  if (length > remaining() / unitSize) {
    fail(ArchiveStatus::BadCount, at);
    return {};
  }
  const std::span<const uint8_t> units = bytes(static_cast<size_t>(length) * unitSize);
  if (unitSize == 1)
    return decodeAnsi(QByteArrayView(units.data(), static_cast<qsizetype>(units.size())), codePage_);
  QString text(static_cast<qsizetype>(length), Qt::Uninitialized);
  QChar* out = text.data();
  for (size_t i = 0; i < length; ++i)
    out[i] = QChar(static_cast<char16_t>(units[2 * i] | (units[2 * i + 1] << 8)));
  return text;
}

size_t ArchiveReader::readCount(size_t minItemSize) {
  Q_ASSERT(minItemSize > 0);
  const size_t at = offset();
  uint64_t count = u16();
  if (count == 0xFFFF) {
    count = u32();
    if (count == 0xFFFFFFFF) count = u64();
  }
  if (!ok()) return 0;
  if (count > remaining() / minItemSize) {
    fail(ArchiveStatus::BadCount, at);
    return 0;
  }
  return static_cast<size_t>(count);
}

const ArchiveClassRegistry::Entry* ArchiveReader::readNewClass(size_t at) {
  const uint16_t schema = u16();
  const uint16_t length = u16();
  if (ok() && (length == 0 || length > ArchiveClassRegistry::kMaxNameLength)) {
    fail(ArchiveStatus::UnknownClass, at);
    return nullptr;
  }
  const std::span<const uint8_t> name = bytes(length);
  if (!ok()) return nullptr;
  const ArchiveClassRegistry::Entry* entry =
      classes_ ? classes_->find({reinterpret_cast<const char*>(name.data()), name.size()}) : nullptr;
  if (!entry) {
    fail(ArchiveStatus::UnknownClass, at);
    return nullptr;
  }
  if (entry->schema != schema) {
    fail(ArchiveStatus::BadSchema, at);
    return nullptr;
  }
  // Pushed before the object's own null entry, matching the order in which the writer numbers
  // them.
  indexes_.push_back(entry);
  return entry;
}

std::unique_ptr<ArchiveObject> ArchiveReader::readAnyObject() {
  if (!ok()) return nullptr;
  const size_t at = offset();
  const uint16_t word = u16();
  // The big form carries the class bit in its dword, the short form in bit 15 of its word.
  const uint32_t tag = word == kBigIndexTag
                           ? u32()
                           : (static_cast<uint32_t>(word & kClassTag) << 16) |
                                 static_cast<uint32_t>(word & ~kClassTag & 0xFFFF);
  if (!ok()) return nullptr;

  if (!(tag & kBigClassTag)) {
    if (tag == 0) return nullptr;  // the null object
    const bool namesObject = tag < indexes_.size() && indexes_[tag] == nullptr;
    fail(namesObject ? ArchiveStatus::ObjectReference : ArchiveStatus::BadTag, at);
    return nullptr;
  }

  const ArchiveClassRegistry::Entry* entry = nullptr;
  if (word == kNewClassTag) {
    entry = readNewClass(at);
    if (!entry) return nullptr;
  } else {
    const uint32_t index = tag & ~kBigClassTag;
    // An index that belongs to an object holds null here, so it fails like one out of range.
    if (index < indexes_.size()) entry = indexes_[index];
    if (!entry) {
      fail(ArchiveStatus::BadTag, at);
      return nullptr;
    }
  }

  // depth_ counts the loads in progress, so levels 0 to 63 pass and a deeper object is refused
  // before it is created, which bounds the recursion.
  if (depth_ >= kMaxObjectDepth) {
    fail(ArchiveStatus::TooDeep, at);
    return nullptr;
  }
  std::unique_ptr<ArchiveObject> object = entry->create();
  if (!object) {
    fail(ArchiveStatus::UnknownClass, at);
    return nullptr;
  }
  indexes_.push_back(nullptr);  // the object takes its index before its record is read
  ++depth_;
  const bool loaded = object->load(*this);
  --depth_;
  if (!loaded) fail(ArchiveStatus::BadRecord, at);
  // A load that returns true after a failed read still loses its object here.
  if (!ok()) return nullptr;
  return object;
}

}  // namespace orvella
