#include "project/powerpoint_binary.h"

#include <map>
#include <set>

#include <QString>

#include "platform/byte_reader.h"
#include "project/compound_file.h"

namespace orvella {

namespace {

constexpr uint16_t kDocumentContainer = 0x03E8;
constexpr uint16_t kSlidePersistAtom = 0x03F3;
constexpr uint16_t kSlideListWithText = 0x0FF0;
constexpr uint16_t kUserEditAtom = 0x0FF5;
constexpr uint16_t kCurrentUserAtom = 0x0FF6;
constexpr uint16_t kPersistDirectoryAtom = 0x1772;
constexpr uint32_t kPlainHeaderToken = 0xE391C05F;  // another token: an encrypted document
constexpr uint16_t kContainerVersion = 0xF;
constexpr uint16_t kSlidesInstance = 0;  // the slide list; 1 is the masters', 2 the notes'
constexpr size_t kHeaderBytes = 8;
// More edits than any file saves: a chain of offsets that goes on is a loop.
constexpr int kMostEdits = 4096;

struct Record {
  uint16_t version = 0;
  uint16_t instance = 0;
  uint16_t type = 0;
  uint32_t length = 0;
  size_t body = 0;  // the offset of its first byte after the header
};

// The record whose header is at `at`, if it and its body fit in the stream.
std::optional<Record> recordAt(QByteArrayView stream, size_t at) {
  ByteReader r(stream);
  r.seek(at);
  const uint16_t versionAndInstance = r.u16();
  Record rec;
  rec.version = versionAndInstance & 0xF;
  rec.instance = versionAndInstance >> 4;
  rec.type = r.u16();
  rec.length = r.u32();
  rec.body = r.offset();
  if (!r.ok() || rec.length > r.remaining()) return std::nullopt;
  return rec;
}

// Every object's offset by persist id, newest edit first: an id an edit saved again points to
// its newest copy. Also the document's persist id, from the current edit.
bool readPersistDirectory(QByteArrayView stream, uint32_t currentEdit, std::map<uint32_t, uint32_t>* offsets,
                          uint32_t* documentId) {
  std::set<uint32_t> seen;
  for (uint32_t edit = currentEdit, n = 0;; ++n) {
    if (n >= kMostEdits || !seen.insert(edit).second) return false;
    const std::optional<Record> user = recordAt(stream, edit);
    if (!user || user->type != kUserEditAtom || user->length < 20) return false;
    ByteReader u(stream);
    u.seek(user->body + 4 + 2 + 1 + 1);  // last slide, version numbers
    const uint32_t lastEdit = u.u32();
    const uint32_t directory = u.u32();
    const uint32_t document = u.u32();
    if (n == 0) *documentId = document;
    const std::optional<Record> dir = recordAt(stream, directory);
    if (!dir || dir->type != kPersistDirectoryAtom) return false;
    ByteReader d(stream.sliced(static_cast<qsizetype>(dir->body), dir->length));
    while (d.ok() && d.remaining() > 0) {
      const uint32_t entry = d.u32();
      const uint32_t first = entry & 0xFFFFF;
      const uint32_t count = entry >> 20;
      for (uint32_t i = 0; i < count && d.ok(); ++i) offsets->try_emplace(first + i, d.u32());
    }
    if (!d.ok()) return false;
    if (lastEdit == 0) return true;
    // Earlier edits lie earlier in the stream.
    if (lastEdit >= edit) return false;
    edit = lastEdit;
  }
}

}  // namespace

std::optional<int> countBinaryPowerPointSlides(QByteArrayView file) {
  CompoundFile compound;
  if (!compound.open(file)) return std::nullopt;
  const std::optional<QByteArray> user = compound.stream(QStringLiteral("Current User"));
  const std::optional<QByteArray> document = compound.stream(QStringLiteral("PowerPoint Document"));
  if (!user || !document) return std::nullopt;

  const std::optional<Record> current = recordAt(*user, 0);
  if (!current || current->type != kCurrentUserAtom || current->length < 12) return std::nullopt;
  ByteReader c(*user);
  c.seek(current->body + 4);  // its size field
  if (c.u32() != kPlainHeaderToken) return std::nullopt;
  const uint32_t currentEdit = c.u32();

  std::map<uint32_t, uint32_t> offsets;
  uint32_t documentId = 0;
  if (!readPersistDirectory(*document, currentEdit, &offsets, &documentId)) return std::nullopt;
  const auto at = offsets.find(documentId);
  if (at == offsets.end()) return std::nullopt;
  const std::optional<Record> doc = recordAt(*document, at->second);
  if (!doc || doc->type != kDocumentContainer || doc->version != kContainerVersion) return std::nullopt;

  // The document's slide list, if it has one, holds one persist atom per slide.
  const size_t end = doc->body + doc->length;
  for (size_t pos = doc->body; pos < end;) {
    const std::optional<Record> child = recordAt(*document, pos);
    if (!child || child->body + child->length > end) return std::nullopt;
    if (child->type == kSlideListWithText && child->instance == kSlidesInstance) {
      int slides = 0;
      const size_t listEnd = child->body + child->length;
      for (size_t p = child->body; p < listEnd;) {
        const std::optional<Record> item = recordAt(*document, p);
        if (!item || item->body + item->length > listEnd) return std::nullopt;
        if (item->type == kSlidePersistAtom) ++slides;
        p = item->body + item->length;
      }
      return slides;
    }
    pos = child->body + child->length;
  }
  return 0;
}

}  // namespace orvella
