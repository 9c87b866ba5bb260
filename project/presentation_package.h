#pragma once

// What a zipped presentation (.pptx, .odp) declares about itself, read from the zip's central
// directory alone: nothing is inflated, so a package that inflates without end costs nothing
// here. The converter's own limits still hold for what the directory does not tell.

#include <cstdint>

#include <QByteArrayView>
#include <QString>

namespace orvella {

struct PresentationPackage {
  bool zip = false;            // false: no zip directory (.ppt, a flat ODF file): nothing is known
  int64_t entries = 0;
  uint64_t inflatedBytes = 0;  // the sum of the entries' declared sizes
  int slides = 0;              // a .pptx's "ppt/slides/slide<n>.xml" parts
};

// Scans the whole file's bytes. False for a zip whose directory is damaged or does not fit the
// file (a zip64 package among them: no presentation needs one); `out` then says what was read.
bool scanPresentationPackage(QByteArrayView file, PresentationPackage* out);

}  // namespace orvella
