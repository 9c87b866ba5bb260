#pragma once

#include <cstdint>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace orvella {

// The Windows "ANSI" code page a file without a byte-order mark was written in. It follows the
// user-interface language, as it did on the machines that wrote the files.
enum class AnsiCodePage { Cp1252, Cp949, Cp936 };

// 0x12 Korean -> CP949, 4 Chinese -> CP936, anything else -> CP1252.
AnsiCodePage ansiCodePageForLanguage(uint16_t primaryLanguage);

// Process-wide code page, set once at start-up from the user-interface language.
void setAnsiCodePage(AnsiCodePage cp);
AnsiCodePage ansiCodePage();

// Bytes that are not valid in the code page become U+FFFD; decoding never fails.
QString decodeAnsi(QByteArrayView bytes, AnsiCodePage cp);
QString decodeAnsi(QByteArrayView bytes);
// Characters the code page cannot hold become '?'.
QByteArray encodeAnsi(QStringView text, AnsiCodePage cp);
QByteArray encodeAnsi(QStringView text);

}  // namespace orvella
