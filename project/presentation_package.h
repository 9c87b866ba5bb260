#pragma once

// What a presentation declares about itself. Of a zipped one (.pptx, .odp) the zip's central
// directory is read, and nothing is inflated but the first part of an OpenDocument's content.xml,
// so a package that inflates without end costs little here; of a binary PowerPoint file (.ppt)
// its slide list. The converter's own limits still hold for what the package does not tell.

#include <cstdint>

#include <QByteArrayView>
#include <QString>

namespace orvella {

struct PresentationPackage {
  bool zip = false;            // false: no zip directory (.ppt, a flat ODF file)
  int64_t entries = 0;
  uint64_t inflatedBytes = 0;  // the sum of the entries' declared sizes
  int slides = 0;              // a .pptx's "ppt/slides/slide<n>.xml" parts, a .ppt's slide list
  // The deck says it has no slide: a .pptx without slide parts, a .ppt whose slide list is empty,
  // or an OpenDocument presentation (zipped or a flat file) whose body holds no page. The
  // converter would make a blank one.
  bool noSlides = false;
};

// Scans the whole file's bytes. False for a zip whose directory is damaged or does not fit the
// file (a zip64 package among them: no presentation needs one); `out` then says what was read.
// A content.xml that cannot be inflated, or is larger than kMaxScannedContentBytes before its first
// page, leaves noSlides false: the converter decides.
inline constexpr uint64_t kMaxScannedContentBytes = uint64_t{64} << 20;
bool scanPresentationPackage(QByteArrayView file, PresentationPackage* out);

}  // namespace orvella
