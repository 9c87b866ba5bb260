#pragma once

// Zip central directories written by hand from the layout, for the package scan and the import.

#include <cstdint>
#include <vector>

#include <QByteArray>

namespace orvella::test {

struct Part {
  QByteArray name;
  uint32_t inflated;
};

// A zip's central directory and end record, after `before` bytes of (here meaningless) local
// entries; the directory says nothing of their contents.
QByteArray zipDirectory(const std::vector<Part>& parts, QByteArray before = QByteArray(16, 'L'));

struct Content {
  QByteArray name;
  QByteArray bytes;
};

// A whole zip of the parts, each stored or deflated, with its local entries and its directory.
QByteArray zipPackage(const std::vector<Content>& parts, bool deflate);

}  // namespace orvella::test
