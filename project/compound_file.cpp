#include "project/compound_file.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/byte_reader.h"

namespace orvella {

namespace {

constexpr uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kLastRegularSector = 0xFFFFFFFA;
constexpr size_t kHeaderBytes = 512;
constexpr size_t kHeaderTableEntries = 109;  // the first FAT sectors' numbers, in the header
constexpr size_t kEntryBytes = 128;
constexpr uint8_t kStreamEntry = 2;
constexpr uint8_t kRootEntry = 5;

using Table = std::vector<uint32_t>;

class CompoundFile {
 public:
  explicit CompoundFile(QByteArrayView file) : file_(file) {}

  bool open();
  std::optional<QByteArray> stream(const QString& name) const;

 private:
  struct Entry {
    QString name;
    uint8_t type = 0;
    uint32_t start = 0;
    uint64_t size = 0;
  };

  // Sector n's bytes; empty when it does not lie wholly inside the file.
  QByteArrayView sector(uint32_t n) const;
  // The sectors of the chain from `first` in `table`, in order; false for a link out of the table
  // or a chain longer than the table (a loop).
  static bool chain(const Table& table, uint32_t first, std::vector<uint32_t>* out);
  // A stream of `size` bytes stored in regular sectors from `first`.
  std::optional<QByteArray> regular(uint32_t first, uint64_t size) const;
  // Appends a sector's 32-bit entries to the table.
  bool appendTable(uint32_t sectorNumber, Table* table) const;

  QByteArrayView file_;
  uint32_t sectorBytes_ = 0;
  uint32_t miniBytes_ = 0;
  uint32_t cutoff_ = 0;
  bool version3_ = true;
  Table fat_;
  Table miniFat_;
  std::vector<Entry> entries_;
  QByteArray miniStream_;
};

QByteArrayView CompoundFile::sector(uint32_t n) const {
  const uint64_t at = (uint64_t{n} + 1) * sectorBytes_;
  if (at + sectorBytes_ > static_cast<uint64_t>(file_.size())) return {};
  return file_.sliced(static_cast<qsizetype>(at), sectorBytes_);
}

bool CompoundFile::chain(const Table& table, uint32_t first, std::vector<uint32_t>* out) {
  out->clear();
  for (uint32_t s = first; s != kEndOfChain; s = table[s]) {
    if (s > kLastRegularSector || s >= table.size() || out->size() >= table.size()) return false;
    out->push_back(s);
  }
  return true;
}

std::optional<QByteArray> CompoundFile::regular(uint32_t first, uint64_t size) const {
  if (size > static_cast<uint64_t>(file_.size())) return std::nullopt;
  std::vector<uint32_t> sectors;
  if (!chain(fat_, first, &sectors) || uint64_t{sectors.size()} * sectorBytes_ < size) return std::nullopt;
  QByteArray bytes;
  bytes.reserve(static_cast<qsizetype>(size));
  for (uint32_t s : sectors) {
    if (static_cast<uint64_t>(bytes.size()) >= size) break;
    const QByteArrayView piece = sector(s);
    if (piece.isEmpty()) return std::nullopt;
    bytes.append(piece.first(static_cast<qsizetype>(std::min<uint64_t>(piece.size(), size - bytes.size()))));
  }
  return bytes;
}

bool CompoundFile::appendTable(uint32_t sectorNumber, Table* table) const {
  const QByteArrayView bytes = sector(sectorNumber);
  if (bytes.isEmpty()) return false;
  ByteReader r(bytes);
  for (uint32_t i = 0; i < sectorBytes_ / 4; ++i) table->push_back(r.u32());
  return true;
}

bool CompoundFile::open() {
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
  for (size_t i = 0; i < kHeaderTableEntries && fatSectorNumbers.size() < fatSectors; ++i)
    fatSectorNumbers.push_back(h.u32());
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
  if (entries_.empty() || entries_.front().type != kRootEntry) return false;

  // The streams under the cut-off live in the root's stream, in 64-byte sectors of their own.
  if (!chain(fat_, firstMiniFat, &sectors)) return false;
  for (uint32_t s : sectors)
    if (!appendTable(s, &miniFat_)) return false;
  const Entry& root = entries_.front();
  if (root.size > 0) {
    std::optional<QByteArray> mini = regular(root.start, root.size);
    if (!mini) return false;
    miniStream_ = std::move(*mini);
  }
  return true;
}

std::optional<QByteArray> CompoundFile::stream(const QString& name) const {
  const auto found = std::find_if(entries_.begin() + 1, entries_.end(), [&](const Entry& e) {
    return e.type == kStreamEntry && e.name.compare(name, Qt::CaseInsensitive) == 0;
  });
  if (found == entries_.end()) return std::nullopt;
  if (found->size >= cutoff_) return regular(found->start, found->size);
  std::vector<uint32_t> sectors;
  if (!chain(miniFat_, found->start, &sectors) || uint64_t{sectors.size()} * miniBytes_ < found->size)
    return std::nullopt;
  QByteArray bytes;
  for (uint32_t s : sectors) {
    if (static_cast<uint64_t>(bytes.size()) >= found->size) break;
    const uint64_t at = uint64_t{s} * miniBytes_;
    if (at + miniBytes_ > static_cast<uint64_t>(miniStream_.size())) return std::nullopt;
    bytes.append(QByteArrayView(miniStream_).sliced(static_cast<qsizetype>(at), miniBytes_));
  }
  bytes.truncate(static_cast<qsizetype>(found->size));
  return bytes;
}

}  // namespace

bool isCompoundFile(QByteArrayView file) {
  return file.size() >= static_cast<qsizetype>(sizeof kSignature) &&
         std::memcmp(file.data(), kSignature, sizeof kSignature) == 0;
}

std::optional<QByteArray> readCompoundStream(QByteArrayView file, const QString& name) {
  CompoundFile compound(file);
  if (!compound.open()) return std::nullopt;
  return compound.stream(name);
}

}  // namespace orvella
