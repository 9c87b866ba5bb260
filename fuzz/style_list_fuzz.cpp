// Style list files of all three kinds: the reader takes what the count and the length allow, and
// no name it gives leads out of the style folder. Saving over the input keeps its tail.
#include <cstdlib>
#include <cstring>
#include <vector>

#include <QByteArray>
#include <QString>

#include "fuzz/fuzz_file.h"
#include "project/style_library.h"

namespace {

template <typename T>
void check(const orvella::fuzz::MemoryFile& file, const uint8_t* data, size_t size) {
  std::vector<T> records;
  const bool ok = orvella::loadStyleList(file.path(), &records);
  if (size < 4) {
    if (ok || !records.empty()) std::abort();
    return;
  }
  uint32_t count;
  std::memcpy(&count, data, 4);
  const size_t expected = std::min<size_t>(count, (size - 4) / sizeof(T));
  if (!ok || records.size() != expected) std::abort();
  const QString folder = QStringLiteral("/style/folder");
  for (const T& record : records) {
    const QString path = orvella::styleFilePath(folder, orvella::thumbnailName(record));
    if (!path.isEmpty() && (!path.startsWith(folder + '/') || path.mid(folder.size() + 1).contains('/')))
      std::abort();
  }
  const QByteArray old(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const QByteArray saved = orvella::styleListBytes(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(records.data()),
                               records.size() * sizeof(T)),
      static_cast<uint32_t>(records.size()), old);
  // The records read back in place; only the count may differ from the input.
  if (saved.size() != old.size() || std::memcmp(saved.constData() + 4, data + 4, size - 4) != 0)
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (size_t{1} << 20)) return 0;
  const orvella::fuzz::MemoryFile file(data, size);
  check<stText>(file, data, size);
  check<stShape>(file, data, size);
  check<stColor>(file, data, size);
  return 0;
}
