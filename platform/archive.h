#pragma once

// The framework's archive format, byte for byte, so existing project files read and write:
//  - string: 0xFF, 0xFFFE (UTF-16 marker), then the length in code units (a byte below 255; else
//    0xFF and a word below 0xFFFE; else 0xFF, 0xFFFF and a dword; a dword of all ones leads to a
//    qword), then the units. Without the marker the same ladder gives an 8-bit ("ANSI") string,
//    in which a word 0xFFFE cannot be a length. The writer always writes the UTF-16 form.
//  - count: a word below 0xFFFF, else 0xFFFF and a dword (all ones: a qword follows).
//  - object: a class tag, then the object's own record. A class seen for the first time writes
//    0xFFFF, its schema (word), its name length (word) and the 8-bit name; later objects of it write
//    0x8000 | class index, or 0x7FFF and the dword 0x80000000 | index once the index reaches 0x7FFF.
//    The null object is the word 0. Every class and every object takes the next index, counted
//    from 1 across the whole archive.
//  - object list: a count, then that many objects.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include "platform/ansi_codec.h"
#include "platform/archive_registry.h"
#include "platform/byte_reader.h"

namespace orvella {

enum class ArchiveStatus : uint8_t {
  Ok,
  Truncated,         // a read ran past the end of the data
  BadCount,          // a count or string length larger than the bytes left can hold
  BadTag,            // a class or object tag that names no earlier class or object
  UnknownClass,      // a class name that is not registered (or longer than any class name)
  BadSchema,         // a registered class stored with another schema
  ObjectReference,   // a reference to an earlier object, see ArchiveReader
  UnexpectedObject,  // null, or an object of another class, where the caller needs its own class
  TooDeep,           // objects nested deeper than kMaxObjectDepth
  BadRecord,         // an object refused its record, or a caller-level fault
};

class ArchiveWriter : public ByteWriter {
 public:
  void writeString(QStringView text);
  void writeCount(size_t count);
  // Always stores the object in full (this program never writes references); null writes the
  // null tag.
  void writeObject(const ArchiveObject* object);

  // Any range of raw or smart pointers to objects.
  template <class Range>
  void writeObjectList(const Range& objects) {
    writeCount(static_cast<size_t>(std::size(objects)));
    for (const auto& object : objects) writeObject(std::to_address(object));
  }

 private:
  std::map<std::string, uint32_t, std::less<>> classIndex_;
  uint32_t nextIndex_ = 1;
};

// Reads an archive from memory (the caller keeps the bytes alive). The first fault, with its
// offset, is kept; after it every read returns zero, empty or null.
//
// Objects read here are owned by whoever reads them, so a tag that refers back to an object read
// earlier in the archive cannot be honoured: its index is checked like any other (a bad one is
// BadTag) and a valid one is reported as ObjectReference. This program never writes such tags.
class ArchiveReader : public ByteReader {
 public:
  static constexpr int kMaxObjectDepth = 64;

  // Without classes, every object read fails as UnknownClass.
  explicit ArchiveReader(QByteArrayView data, const ArchiveClassRegistry* classes = nullptr);
  explicit ArchiveReader(QByteArray&&, const ArchiveClassRegistry* = nullptr) = delete;

  // The code page of 8-bit strings; the process-wide one unless set.
  void setCodePage(AnsiCodePage codePage) { codePage_ = codePage; }

  QString readString();
  // A count of items that take at least minItemSize bytes each; more than the bytes left can hold
  // is BadCount (and gives 0), so the result is safe to reserve.
  size_t readCount(size_t minItemSize);

  // Null for the null tag (ok() stays true) or on a fault. An object that is not a T is
  // UnexpectedObject.
  template <class T = ArchiveObject>
  std::unique_ptr<T> readObject() {
    const size_t at = offset();
    std::unique_ptr<ArchiveObject> object = readAnyObject();
    if (!object) return nullptr;
    if (T* typed = dynamic_cast<T*>(object.get())) {
      object.release();
      return std::unique_ptr<T>(typed);
    }
    fail(ArchiveStatus::UnexpectedObject, at);
    return nullptr;
  }

  // A list of owned objects of class T: a null entry is UnexpectedObject. `out` is replaced only
  // when the whole list was read.
  template <class T>
  bool readObjectList(std::vector<std::unique_ptr<T>>& out) {
    const size_t count = readCount(kMinObjectSize);
    std::vector<std::unique_ptr<T>> list;
    list.reserve(count);
    for (size_t i = 0; i < count && ok(); ++i) {
      const size_t at = offset();
      list.push_back(readObject<T>());
      if (!list.back()) fail(ArchiveStatus::UnexpectedObject, at);
    }
    if (!ok()) return false;
    out = std::move(list);
    return true;
  }

  // Records the first fault (at the current offset, or at `at`) and stops the reader.
  void fail(ArchiveStatus status) { fail(status, offset()); }
  void fail(ArchiveStatus status, size_t at);

  // Ok while nothing failed; a short read shows as Truncated where it happened.
  ArchiveStatus status() const;
  size_t faultOffset() const;

 private:
  static constexpr size_t kMinObjectSize = 2;  // the shortest tag

  std::unique_ptr<ArchiveObject> readAnyObject();
  const ArchiveClassRegistry::Entry* readNewClass(size_t at);

  const ArchiveClassRegistry* classes_;
  AnsiCodePage codePage_;
  // Index -> class, or null for the objects (and for index 0, the null object).
  std::vector<const ArchiveClassRegistry::Entry*> indexes_{nullptr};
  int depth_ = 0;
  ArchiveStatus status_ = ArchiveStatus::Ok;
  size_t faultOffset_ = 0;
};

}  // namespace orvella
