#pragma once

// The text import dialog's preview: a number of lines of "A" in a character format and layer set,
// with the last line's baseline at y, rendered on an opaque black page and scaled to the
// thumbnail size.

#include <vector>

#include <QImage>
#include <QPointF>
#include <QSize>

#include "records/attribute_records.h"

namespace orvella {

struct TextImportPreview {
  std::vector<QPointF> positions;  // of each "A", page pixels, after the shift to y
  QImage thumbnail;                // RGB32, the thumbnail size; null when it could not be made
};

TextImportPreview renderTextImportPreview(QSize page, QSize thumbnail, const stAttribute& block,
                                          int lines, float x, float y);

}  // namespace orvella
