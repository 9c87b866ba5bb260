#pragma once

#include <cstddef>
#include <cstring>

#include <QString>
#include <QStringView>

namespace orvella {

// Fixed UTF-16 fields of stored records. A field read from a file need not hold a terminator, so
// reading stops at the first NUL or at the end of the field, whichever comes first.
QString fixedToString(const char16_t* field, size_t units);

// Copies s into the field and zero-fills the rest. A string of `units` units or more does not fit
// with its terminator: it is refused (false) and the field is left as it was, never truncated.
bool stringToFixed(QStringView s, char16_t* field, size_t units);

// The same for a field inside a packed record, which may lie at any address: the bytes go through
// an aligned copy, so no char16_t pointer to the record is ever formed.
template <size_t Units>
QString packedFixedToString(const void* field) {
  char16_t units[Units];
  std::memcpy(units, field, sizeof units);
  return fixedToString(units, Units);
}

template <size_t Units>
bool stringToPackedFixed(QStringView s, void* field) {
  char16_t units[Units];
  if (!stringToFixed(s, units, Units)) return false;
  std::memcpy(field, units, sizeof units);
  return true;
}

// Ends a field read from a file inside the field: its last unit becomes NUL. Shorter texts are
// unchanged; a text that filled the whole field loses its last unit.
template <size_t Units>
void terminatePackedFixed(void* field) {
  static_assert(Units > 0);
  std::memset(static_cast<unsigned char*>(field) + 2 * (Units - 1), 0, 2);
}

}  // namespace orvella
