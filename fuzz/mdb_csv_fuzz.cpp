// The .mdb import's reader of mdb-export's CSV. What it reads must have as many fields in every
// row as in the header, and written back as CSV must read again as the same table.
#include <cstdint>
#include <cstdlib>

#include <QByteArray>

#include "worship/mdb_import.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

// Every text quoted, NULL as an empty field, one line per record.
QByteArray toCsv(const orvella::CsvTable& table) {
  auto quoted = [](const QString& text) {
    return '"' + text.toUtf8().replace('"', "\"\"") + '"';
  };
  QByteArray out;
  for (qsizetype i = 0; i < table.header.size(); ++i)
    out += (i ? "," : "") + quoted(table.header[i]);
  out += '\n';
  for (const auto& row : table.rows) {
    for (size_t i = 0; i < row.size(); ++i) {
      if (i) out += ',';
      if (row[i]) out += quoted(*row[i]);
    }
    out += '\n';
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (size_t{1} << 20)) return 0;
  const QByteArrayView csv(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  orvella::CsvTable table;
  QString error;
  if (!orvella::parseMdbCsv(csv, &table, &error)) {
    check(!error.isEmpty() && table.header.isEmpty());
    return 0;
  }
  for (const auto& row : table.rows) check(row.size() == static_cast<size_t>(table.header.size()));
  orvella::CsvTable back;
  check(orvella::parseMdbCsv(toCsv(table), &back, &error));
  check(back.header == table.header && back.rows == table.rows);
  return 0;
}
