#pragma once

#include <cstdint>

#include <QLocale>
#include <QString>

namespace orvella {

// Windows primary language ids, as the settings file stores the user-interface language.
inline constexpr uint16_t kLanguageChinese = 0x04;
inline constexpr uint16_t kLanguageEnglish = 0x09;
inline constexpr uint16_t kLanguageKorean = 0x12;

// The stored language word: Chinese and Korean stay, any other value means English.
uint16_t uiLanguageFromStored(uint16_t stored);
// 0x0804 Chinese (PRC), 0x0412 Korean, else 0x0409 English (US).
uint32_t localeIdForLanguage(uint16_t primaryLanguage);

// Makes the language's string table the one loadString reads (4 Chinese, 0x12 Korean, anything
// else English), replacing the table installed before. Needs a QCoreApplication; false when there
// is none or the table cannot be loaded. The language is taken for uiLocale even then.
bool installUiLanguage(uint16_t primaryLanguage);
// The language installed last (English before the first call).
uint16_t uiLanguage();
// The locale of the user-interface language, from Qt's own locale data (AM/PM, day names),
// whatever the system's locale is.
QLocale uiLocale();

// The string table entry in the user-interface language. An id the table lacks, or a call
// before any language is installed, gives the id in decimal, so a missing entry shows up as a
// number rather than as an empty message box.
QString loadString(int id);

}  // namespace orvella
