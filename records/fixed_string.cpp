/*
 * Converts fixed UTF-16 fields to and from strings; the packed-field templates pass their aligned
 * copies through here.
 */
#include "records/fixed_string.h"

#include <algorithm>

namespace orvella {

QString fixedToString(const char16_t* field, size_t units) {
  const char16_t* end = std::find(field, field + units, u'\0');
  return QStringView(field, end - field).toString();
}

bool stringToFixed(QStringView s, char16_t* field, size_t units) {
  if (static_cast<size_t>(s.size()) >= units) return false;
  const char16_t* begin = s.utf16();
  char16_t* rest = std::copy(begin, begin + s.size(), field);
  // The size check leaves at least one unit to zero: 259 units of text in 260 get one NUL.
  std::fill(rest, field + units, u'\0');
  return true;
}

}  // namespace orvella
