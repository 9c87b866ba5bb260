/*
 * Builds compound files in memory from a list of named streams, or from slide counts. The
 * PowerPoint part makes two streams whose records refer to each other by byte offset, then hands
 * them to the container part. That part gives sectors to the FAT, directory, mini FAT, mini stream
 * and large streams in turn, then writes the bytes in the same order. The two orders must stay
 * alike, since the header, the FAT and the directory hold the sector numbers given out first.
 */
#include "tests/project/compound_file_builder.h"

#include <algorithm>

#include "platform/byte_reader.h"

namespace orvella::test {

namespace {

constexpr uint32_t kSector = 512;
constexpr uint32_t kMini = 64;
constexpr uint32_t kCutoff = 4096;
constexpr uint32_t kEnd = 0xFFFFFFFE;
constexpr uint32_t kFree = 0xFFFFFFFF;
constexpr uint32_t kFatSector = 0xFFFFFFFD;
constexpr uint32_t kNoEntry = 0xFFFFFFFF;

// Rounds up: 100 bytes in units of 64 take (100 + 63) / 64 = 2 units, and no bytes take none.
uint32_t sectorsFor(qsizetype bytes, uint32_t unit) { return static_cast<uint32_t>((bytes + unit - 1) / unit); }

QByteArray padded(QByteArray bytes, uint32_t unit) {
  bytes.append(QByteArray(static_cast<qsizetype>(sectorsFor(bytes.size(), unit) * unit - bytes.size()), '\0'));
  return bytes;
}

// Links `count` units from `first` into one chain of `table`.
void linkChain(std::vector<uint32_t>& table, uint32_t first, uint32_t count) {
  // With `first` 2 and `count` 3, entries 2, 3 and 4 become 3, 4 and kEnd. A count of 0 writes
  // nothing.
  for (uint32_t i = 0; i < count; ++i) table[first + i] = i + 1 < count ? first + i + 1 : kEnd;
}

void directoryEntry(ByteWriter& w, const QString& name, uint8_t type, uint32_t child, uint32_t right, uint32_t start,
                    uint32_t size) {
  const size_t at = w.position();
  for (QChar c : name) w.u16(c.unicode());
  w.seek(at + 64);
  // The length is in bytes and counts the closing zero: "Root Entry" gives (10 + 1) * 2 = 22. The
  // name field has 64 bytes, so a name may have at most 31 characters.
  w.u16(name.isEmpty() ? 0 : static_cast<uint16_t>((name.size() + 1) * 2));
  w.u8(type);
  w.u8(1);  // black
  w.u32(kNoEntry);  // left
  w.u32(right);
  w.u32(child);
  w.seek(at + 0x74);
  w.u32(start);
  w.u64(size);
}

// The version takes the low 4 bits and the instance the 12 above: version 0xF with instance 1
// gives 0x001F. The size field leaves out the 8 header bytes.
QByteArray record(uint16_t version, uint16_t instance, uint16_t type, const QByteArray& body) {
  ByteWriter w;
  w.u16(static_cast<uint16_t>(instance << 4 | version));
  w.u16(type);
  w.u32(static_cast<uint32_t>(body.size()));
  return w.take() + body;
}

}  // namespace

QByteArray compoundFile(const std::vector<CompoundStream>& streams) {
  QByteArray mini;
  std::vector<uint32_t> miniFat;
  // One entry per stream, in the order of `streams`. A large stream holds kEnd here until its
  // sectors are placed further down.
  std::vector<uint32_t> starts;
  for (const CompoundStream& s : streams) {
    if (s.bytes.size() >= kCutoff) {
      starts.push_back(kEnd);  // placed below
      continue;
    }
    const uint32_t first = static_cast<uint32_t>(mini.size() / kMini);
    const uint32_t count = sectorsFor(s.bytes.size(), kMini);
    miniFat.resize(first + count);
    linkChain(miniFat, first, count);
    starts.push_back(count ? first : kEnd);
    mini += padded(s.bytes, kMini);
  }
  const uint32_t entries = static_cast<uint32_t>(streams.size()) + 1;
  const uint32_t directorySectors = sectorsFor(entries * 128, kSector);
  const uint32_t miniFatSectors = sectorsFor(static_cast<qsizetype>(miniFat.size()) * 4, kSector);
  const uint32_t miniSectors = sectorsFor(mini.size(), kSector);
  uint32_t contentSectors = directorySectors + miniFatSectors + miniSectors;
  for (const CompoundStream& s : streams)
    if (s.bytes.size() >= kCutoff) contentSectors += sectorsFor(s.bytes.size(), kSector);
  // The FAT has entries for its own sectors too, so its size depends on itself: 127 other sectors
  // fit one FAT sector of 128 entries, 128 need two.
  uint32_t fatSectors = 1;
  while (fatSectors * (kSector / 4) < fatSectors + contentSectors) ++fatSectors;

  std::vector<uint32_t> fat(fatSectors * (kSector / 4), kFree);
  std::fill(fat.begin(), fat.begin() + fatSectors, kFatSector);
  uint32_t next = fatSectors;
  // Hands out sectors in file order. An empty part takes none and gets kEnd as its start.
  const auto place = [&](uint32_t count) {
    const uint32_t first = next;
    linkChain(fat, first, count);
    next += count;
    return count ? first : kEnd;
  };
  const uint32_t directory = place(directorySectors);
  const uint32_t miniFatStart = place(miniFatSectors);
  const uint32_t miniStart = place(miniSectors);
  QByteArray regular;
  for (size_t i = 0; i < streams.size(); ++i) {
    if (streams[i].bytes.size() < kCutoff) continue;
    starts[i] = place(sectorsFor(streams[i].bytes.size(), kSector));
    regular += padded(streams[i].bytes, kSector);
  }

  ByteWriter w;
  w.bytes(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"), 8));
  w.seek(0x18);
  w.u16(0x3E);
  w.u16(3);
  w.u16(0xFFFE);
  w.u16(9);
  w.u16(6);
  w.seek(0x2C);
  w.u32(fatSectors);
  w.u32(directory);
  w.u32(0);
  w.u32(kCutoff);
  w.u32(miniFatStart);
  w.u32(miniFatSectors);
  w.u32(kEnd);  // no further FAT sector list
  w.u32(0);
  // The FAT lies right after the header, from sector 0 on. These 109 slots fill the header up to
  // 512 bytes and are the one place where FAT sectors are listed, so a file may have at most 109 *
  // 128 = 13952 sectors.
  for (uint32_t i = 0; i < 109; ++i) w.u32(i < fatSectors ? i : kFree);
  for (uint32_t v : fat) w.u32(v);
  // The root's children as one chain of right siblings.
  const size_t directoryAt = w.position();
  directoryEntry(w, QStringLiteral("Root Entry"), 5, streams.empty() ? kNoEntry : 1, kNoEntry, miniStart,
                 static_cast<uint32_t>(mini.size()));
  for (size_t i = 0; i < streams.size(); ++i) {
    w.seek(directoryAt + (i + 1) * 128);
    const uint32_t right = i + 1 < streams.size() ? static_cast<uint32_t>(i + 2) : kNoEntry;
    directoryEntry(w, streams[i].name, 2, kNoEntry, right, starts[i], static_cast<uint32_t>(streams[i].bytes.size()));
  }
  for (size_t i = entries; i < directorySectors * kSector / 128; ++i) {
    w.seek(directoryAt + i * 128);
    directoryEntry(w, QString(), 0, kNoEntry, kNoEntry, 0, 0);
  }
  w.seek(directoryAt + directorySectors * kSector);
  for (uint32_t v : miniFat) w.u32(v);
  w.seek(directoryAt + (directorySectors + miniFatSectors) * kSector);
  QByteArray file = w.take();
  return file + padded(mini, kSector) + regular;
}

std::vector<CompoundStream> powerPointStreams(const std::vector<int>& slidesPerEdit, int pad, uint32_t headerToken) {
  QByteArray document;
  uint32_t lastEdit = 0;
  for (int slides : slidesPerEdit) {
    // This list holds a slide atom too, so a count that ignores the instance comes out one too
    // high.
    QByteArray lists = record(0xF, 1, 0x0FF0, record(0, 0, 0x03F3, QByteArray(20, '\0')));  // the master's
    if (slides >= 0) {
      QByteArray atoms;
      for (int i = 0; i < slides; ++i) {
        ByteWriter atom;
        atom.u32(static_cast<uint32_t>(i + 2));  // persist id
        atom.u32(0);
        atom.u32(0);
        atom.u32(static_cast<uint32_t>(256 + i));  // slide id
        atom.u32(0);
        atoms += record(0, 0, 0x03F3, atom.take());
      }
      lists += record(0xF, 0, 0x0FF0, atoms);
    }
    // Offsets count from the start of the stream. With 2 slides the document takes 8 + 48 + 36 +
    // 64 = 156 bytes and the persist directory 16, so the first edit atom lies at 172 and the next
    // document at 208.
    const uint32_t documentAt = static_cast<uint32_t>(document.size());
    document += record(0xF, 0, 0x03E8, record(1, 0, 0x03E9, QByteArray(40, '\0')) + lists);
    const uint32_t directoryAt = static_cast<uint32_t>(document.size());
    ByteWriter dir;
    dir.u32(1u << 20 | 1u);  // one offset, of persist id 1
    dir.u32(documentAt);
    document += record(0, 0, 0x1772, dir.take());
    const uint32_t editAt = static_cast<uint32_t>(document.size());
    ByteWriter edit;
    edit.u32(0);  // last slide viewed
    edit.u16(0);
    edit.u8(0);
    edit.u8(3);
    // The first edit stores 0 for "none before". No edit atom can lie at offset 0, as its document
    // comes before it.
    edit.u32(lastEdit);
    edit.u32(directoryAt);
    edit.u32(1);  // the document's persist id
    edit.u32(2);  // the next persist id
    edit.u16(1);
    edit.u16(0);
    document += record(0, 0, 0x0FF5, edit.take());
    lastEdit = editAt;
  }
  // Added last, so the offsets above stay valid. With its 8 header bytes a pad of 4088 is enough
  // to reach the 4096 bytes of a large stream.
  if (pad > 0) document += record(0, 0, 0x7FFF, QByteArray(pad, '\0'));
  ByteWriter user;
  user.u32(0x14);
  user.u32(headerToken);
  user.u32(lastEdit);
  user.u16(0);  // user name length
  user.u16(0x03F4);
  user.u8(3);
  user.u8(0);
  user.u16(0);
  user.u32(8);
  return {{QStringLiteral("Current User"), record(0, 0, 0x0FF6, user.take())},
          {QStringLiteral("PowerPoint Document"), document}};
}

QByteArray powerPointFile(const std::vector<int>& slidesPerEdit, int pad) {
  return compoundFile(powerPointStreams(slidesPerEdit, pad));
}

}  // namespace orvella::test
