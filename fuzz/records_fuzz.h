// What the page and project fuzz targets share: the classes they read with (every object class
// that is built, a stand-in for the others) and the check that what reads writes back stably.
#pragma once

#include <cstdint>
#include <cstdlib>

#include <QByteArrayView>

#include "platform/archive.h"
#include "tests/support/record_object.h"

namespace orvella::fuzz {

inline const ArchiveClassRegistry& classes() {
  static const ArchiveClassRegistry registry = [] {
    ArchiveClassRegistry c;
    test::registerRecordClasses(c, /*realFirst=*/true);
    return c;
  }();
  return registry;
}

inline QByteArrayView view(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)};
}

// Bytes written from what was read must read again and write the same bytes.
template <class Read, class Write>
void checkStable(QByteArrayView written, Read read, Write write) {
  auto again = read(written);
  if (!again || write(*again) != written) std::abort();
}

}  // namespace orvella::fuzz
