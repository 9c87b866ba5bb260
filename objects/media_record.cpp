/*
 * Writes and reads a path field whose length in units does not depend on the path.
 */
#include "objects/media_record.h"

namespace orvella {

void writePathField(ByteWriter& out, const QString& path) {
  // A path of 259 units still leaves room for the zero; one of 260 does not.
  const bool fits = static_cast<size_t>(path.size()) < kMediaPathUnits;
  for (size_t i = 0; i < kMediaPathUnits; ++i) {
    const bool inPath = fits && i < static_cast<size_t>(path.size());
    out.u16(inPath ? path.at(static_cast<qsizetype>(i)).unicode() : 0);
  }
}

std::optional<QString> readPathField(ByteReader& in) {
  QString path;
  bool terminated = false;
  // Runs on past the terminator so that the next field is read from its proper place.
  for (size_t i = 0; i < kMediaPathUnits; ++i) {
    const char16_t unit = in.u16();
    if (unit == 0) terminated = true;
    if (!terminated) path.append(QChar(unit));
  }
  if (!in.ok() || !terminated) return std::nullopt;
  return path;
}

}  // namespace orvella
