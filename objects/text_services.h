#pragma once

// What text objects ask of the fonts: the glyph metrics of a character and whether a face is
// installed. Both default to FreeType and fontconfig; tests put a fixed source in their place.
// Set them at start-up (or at the start of a test), before text objects exist.

#include <cstdint>

#include <QString>

#include "records/attribute_records.h"

namespace orvella {

class TextMetricsSource {
 public:
  virtual ~TextMetricsSource() = default;
  // Fills the character's five glyph metrics from its code and format; width and shear apply
  // only with useWidthAndShear.
  virtual void measure(stCharAttr& ch, bool useWidthAndShear) const = 0;
};

class FontCatalog {
 public:
  virtual ~FontCatalog() = default;
  // Whether the face itself is installed (not a substitute for it).
  virtual bool isInstalled(const QString& face, uint8_t charset, uint8_t pitchAndFamily) const = 0;
};

// The sources in use; null restores the default.
const TextMetricsSource& textMetrics();
void setTextMetrics(const TextMetricsSource* source);
const FontCatalog& fontCatalog();
void setFontCatalog(const FontCatalog* catalog);

// Notes a face that is not installed; true the first time for each face in this run, so the
// caller warns once.
bool noteMissingFace(const QString& face);

// The four faces whose characters are symbols rather than text.
bool isSymbolFace(const QString& face);

// The character format of a symbol command of the symbol gallery; false (format unchanged) for a
// command without a symbol font of its own.
bool symbolFontFor(int32_t symbolCommand, stFontDesc& format);

}  // namespace orvella
