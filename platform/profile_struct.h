#pragma once

#include <cstddef>

#include <QString>
#include <QStringView>

namespace orvella {

// A binary block as a settings value: two upper-case hex digits per byte, then the byte sum
// & 0xFF as two more, as the Windows profile functions store it.
QString encodeProfileStruct(const void* data, size_t size);
// Either case is accepted; the length must be exactly 2 * size + 2 and the checksum must match.
// On failure `data` is left as it was, so the caller's defaults stay.
bool decodeProfileStruct(QStringView text, void* data, size_t size);

// The same through a settings file (see writeProfileString and readProfileString).
bool writeProfileStruct(const QString& file, const QString& section, const QString& key,
                        const void* data, size_t size);
bool readProfileStruct(const QString& file, const QString& section, const QString& key, void* data,
                       size_t size);

}  // namespace orvella
