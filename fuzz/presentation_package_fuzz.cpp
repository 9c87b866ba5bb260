// The presentation package scan: any bytes are scanned without reading past them, and what a
// scan reports fits the file it came from.
#include <cstdlib>

#include <QByteArrayView>

#include "project/presentation_package.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  orvella::PresentationPackage package;
  const bool ok = orvella::scanPresentationPackage(
      QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), &package);
  // Each directory entry takes at least 46 bytes of the file.
  if (package.entries * 46 > static_cast<int64_t>(size)) std::abort();
  if (package.zip && package.slides > package.entries) std::abort();
  if (!package.zip && (!ok || package.entries != 0)) std::abort();
  // Each slide of a binary deck is a record of at least 8 bytes.
  if (!package.zip && package.slides * int64_t{8} > static_cast<int64_t>(size)) std::abort();
  return 0;
}
