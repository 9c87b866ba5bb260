/*
 * Reads named streams out of a compound file held in memory. open() clears the object and runs
 * load(), which builds the FAT first, because the directory, the mini FAT and the root's stream
 * are all found through it. stream() then looks up an entry and lets gather() copy its bytes,
 * either from the file or from the root's stream that load() kept. A failed load leaves no
 * entries, so stream() gives nullopt.
 */
#include "project/compound_file.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/byte_reader.h"

namespace orvella {

namespace {

constexpr uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
// Higher values are markers, not sector numbers; chain() accepts just the end marker among them.
constexpr uint32_t kLastRegularSector = 0xFFFFFFFA;
constexpr size_t kHeaderBytes = 512;
constexpr size_t kHeaderTableEntries = 109;  // the first FAT sectors' numbers, in the header
constexpr size_t kEntryBytes = 128;
constexpr uint8_t kStreamEntry = 2;
constexpr uint8_t kRootEntry = 5;

}  // namespace

QByteArrayView CompoundFile::sector(uint32_t n) const {
  // The header takes up the first sector's place, so with 512-byte sectors sector 0 starts at 512.
  // The 64-bit sum keeps a large n from wrapping round to a valid offset.
  const uint64_t at = (uint64_t{n} + 1) * sectorBytes_;
  if (at + sectorBytes_ > static_cast<uint64_t>(file_.size())) return {};
  return file_.sliced(static_cast<qsizetype>(at), sectorBytes_);
}

bool CompoundFile::chain(const Table& table, uint32_t first, std::vector<uint32_t>* out) {
  out->clear();
  for (uint32_t s = first; s != kEndOfChain; s = table[s]) {
    // The range test must come before table[s] is read. A chain without repeats has at most
    // table.size() links, so one more proves a loop. A chain that starts with the end marker is
    // valid and empty.
    if (s > kLastRegularSector || s >= table.size() || out->size() >= table.size()) return false;
    out->push_back(s);
  }
  return true;
}

std::optional<QByteArray> CompoundFile::gather(const Table& table, uint32_t first, uint64_t size, QByteArrayView units,
                                               uint32_t unitBytes, uint32_t skip) const {
  // Tested before reserve(), so a false size cannot ask for more memory than the source holds.
  if (size > static_cast<uint64_t>(units.size())) return std::nullopt;
  std::vector<uint32_t> links;
  if (!chain(table, first, &links) || uint64_t{links.size()} * unitBytes < size) return std::nullopt;
  QByteArray bytes;
  bytes.reserve(static_cast<qsizetype>(size));
  for (uint32_t n : links) {
    if (static_cast<uint64_t>(bytes.size()) >= size) break;
    const uint64_t at = (uint64_t{n} + skip) * unitBytes;
    if (at + unitBytes > static_cast<uint64_t>(units.size())) return std::nullopt;
    // The last unit is cut to what is left: 1100 bytes in 512-byte units are taken as 512, 512 and
    // 76. Links beyond the size are ignored.
    const uint64_t take = std::min<uint64_t>(unitBytes, size - static_cast<uint64_t>(bytes.size()));
    bytes.append(units.sliced(static_cast<qsizetype>(at), static_cast<qsizetype>(take)));
  }
  return bytes;
}

bool CompoundFile::appendTable(uint32_t sectorNumber, Table* table) const {
  const QByteArrayView bytes = sector(sectorNumber);
  if (bytes.isEmpty()) return false;
  ByteReader r(bytes);
  // Entries are found by position, so sectors must be appended in chain order: with 512-byte
  // sectors, the second one supplies entries 128 to 255.
  for (uint32_t i = 0; i < sectorBytes_ / 4; ++i) table->push_back(r.u32());
  return true;
}

bool CompoundFile::open(QByteArrayView file) {
  *this = CompoundFile();
  file_ = file;
  if (load()) return true;
  *this = CompoundFile();  // nothing of a damaged file stays readable
  return false;
}

bool CompoundFile::load() {
  if (!isCompoundFile(file_) || static_cast<size_t>(file_.size()) < kHeaderBytes) return false;
  ByteReader h(file_.first(kHeaderBytes));
  h.seek(0x1A);
  const uint16_t major = h.u16();
  const uint16_t byteOrder = h.u16();
  const uint16_t sectorShift = h.u16();
  const uint16_t miniShift = h.u16();
  if (byteOrder != 0xFFFE || (major != 3 && major != 4) || sectorShift != (major == 3 ? 9 : 12) || miniShift != 6)
    return false;
  version3_ = major == 3;
  sectorBytes_ = 1u << sectorShift;
  miniBytes_ = 1u << miniShift;
  h.seek(0x2C);
  const uint32_t fatSectors = h.u32();
  const uint32_t firstDirectory = h.u32();
  h.skip(4);  // transaction signature
  cutoff_ = h.u32();
  const uint32_t firstMiniFat = h.u32();
  h.skip(4);  // mini FAT sector count: the chain says it
  uint32_t nextTableSector = h.u32();
  const uint32_t tableSectors = h.u32();
  // Every FAT sector is a sector of the file.
  if (!h.ok() || uint64_t{fatSectors} * sectorBytes_ > static_cast<uint64_t>(file_.size())) return false;

  // The FAT sectors' numbers: 109 in the header, the rest in a chain of sectors whose last entry
  // links the next.
  std::vector<uint32_t> fatSectorNumbers;
  // The header reads have ended at 0x4C, where this list starts; its 109 numbers fill the header
  // exactly to byte 512.
  for (size_t i = 0; i < kHeaderTableEntries && fatSectorNumbers.size() < fatSectors; ++i)
    fatSectorNumbers.push_back(h.u32());
  // A 512-byte sector holds 127 numbers and the link, so 300 FAT sectors take 109 from the header,
  // 127 from the first table sector and 64 from the second. The limit on n ends a looping chain.
  for (uint32_t n = 0; fatSectorNumbers.size() < fatSectors; ++n) {
    if (n >= tableSectors) return false;
    const QByteArrayView bytes = sector(nextTableSector);
    if (bytes.isEmpty()) return false;
    ByteReader r(bytes);
    for (uint32_t i = 0; i + 1 < sectorBytes_ / 4 && fatSectorNumbers.size() < fatSectors; ++i)
      fatSectorNumbers.push_back(r.u32());
    r.seek(sectorBytes_ - 4);
    nextTableSector = r.u32();
  }
  for (uint32_t s : fatSectorNumbers)
    if (!appendTable(s, &fat_)) return false;

  std::vector<uint32_t> sectors;
  if (!chain(fat_, firstDirectory, &sectors)) return false;
  for (uint32_t s : sectors) {
    const QByteArrayView bytes = sector(s);
    if (bytes.isEmpty()) return false;
    for (qsizetype at = 0; at + static_cast<qsizetype>(kEntryBytes) <= bytes.size(); at += kEntryBytes) {
      ByteReader r(bytes.sliced(at, kEntryBytes));
      char16_t name[32];
      for (char16_t& unit : name) unit = r.u16();
      // 22 bytes give 10 characters. The clamp turns a count of 0 into an empty name and keeps a
      // too large one inside the array.
      const int units = std::clamp(r.u16() / 2 - 1, 0, 31);  // its byte count holds the closing zero
      Entry e;
      e.name = QString::fromUtf16(name, units);
      e.type = r.u8();
      r.seek(0x74);
      e.start = r.u32();
      e.size = version3_ ? r.u32() : r.u64();  // version 3 leaves the high half undefined
      entries_.push_back(std::move(e));
    }
  }
  // stream() relies on the root being first and skips it in its search.
  if (entries_.empty() || entries_.front().type != kRootEntry) return false;

  // The streams under the cut-off live in the root's stream, in 64-byte sectors of their own.
  if (!chain(fat_, firstMiniFat, &sectors)) return false;
  for (uint32_t s : sectors)
    if (!appendTable(s, &miniFat_)) return false;
  const Entry& root = entries_.front();
  if (root.size > 0) {
    // The root's stream is read through the FAT whatever its size, since it is itself the source
    // of the mini sectors.
    std::optional<QByteArray> mini = gather(fat_, root.start, root.size, file_, sectorBytes_, 1);
    if (!mini) return false;
    miniStream_ = std::move(*mini);
  }
  return true;
}

std::optional<QByteArray> CompoundFile::stream(const QString& name) const {
  if (entries_.empty()) return std::nullopt;  // not opened
  // Entries are searched in stored order, without following the directory tree, so the first of
  // several streams with the same name is returned.
  const auto found = std::find_if(entries_.begin() + 1, entries_.end(), [&](const Entry& e) {
    return e.type == kStreamEntry && e.name.compare(name, Qt::CaseInsensitive) == 0;
  });
  if (found == entries_.end()) return std::nullopt;
  // A size equal to the cut-off still means regular sectors. The skip is 1 for the file, to pass
  // the header, and 0 for the mini stream, which has none.
  if (found->size >= cutoff_) return gather(fat_, found->start, found->size, file_, sectorBytes_, 1);
  return gather(miniFat_, found->start, found->size, miniStream_, miniBytes_, 0);
}

bool isCompoundFile(QByteArrayView file) {
  return file.size() >= static_cast<qsizetype>(sizeof kSignature) &&
         std::memcmp(file.data(), kSignature, sizeof kSignature) == 0;
}

}  // namespace orvella
