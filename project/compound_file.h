#pragma once

// Streams out of an OLE compound file, the container of the binary Office formats (.ppt, .doc,
// .xls): a little file system of fixed-size sectors, a sector chain table (the FAT), a directory
// of named streams and a second, finer table for the streams under the cut-off size. Every chain,
// count and size is checked against the file, so a damaged or hostile file gives no stream rather
// than a loop or a read past its end.

#include <cstdint>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace orvella {

// True when the bytes begin with the compound file signature.
bool isCompoundFile(QByteArrayView file);

class CompoundFile {
 public:
  // Reads the file's tables and directory once, for any number of streams; false when the bytes
  // are not a sound compound file. The bytes must outlive the object.
  bool open(QByteArrayView file);

  // The bytes of the stream of that name (compared as the directory stores it, case-insensitive
  // for ASCII) anywhere in the directory; nullopt when there is none or its chain is damaged.
  std::optional<QByteArray> stream(const QString& name) const;

 private:
  using Table = std::vector<uint32_t>;
  struct Entry {
    QString name;
    uint8_t type = 0;
    uint32_t start = 0;
    uint64_t size = 0;
  };

  // Reads the tables and the directory of file_; false at the first fault.
  bool load();
  // Sector n's bytes; empty when it does not lie wholly inside the file.
  QByteArrayView sector(uint32_t n) const;
  // The links of the chain from `first` in `table`, in order; false for a link out of the table
  // or a chain longer than the table (a loop).
  static bool chain(const Table& table, uint32_t first, std::vector<uint32_t>* out);
  // The `size` bytes of the chain from `first` in `table`, whose unit n lies at (n + skip) x
  // unitBytes in `units`: the file's sectors (after the header's) or the mini stream's.
  std::optional<QByteArray> gather(const Table& table, uint32_t first, uint64_t size, QByteArrayView units,
                                   uint32_t unitBytes, uint32_t skip) const;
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

}  // namespace orvella
