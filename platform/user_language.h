#pragma once

#include <cstdint>

// The user-interface language as the program stores it: the Windows primary language number.
namespace orvella {

constexpr uint16_t kLangChinese = 0x04;
constexpr uint16_t kLangEnglish = 0x09;
constexpr uint16_t kLangKorean = 0x12;

// The language chosen at start-up (English until then). Defaults that depend on the language,
// such as the default font of a new attribute block, read it.
uint16_t uiLanguage();
void setUiLanguage(uint16_t language);

}  // namespace orvella

// The user's own language if it is Chinese, English or Korean, else English.
uint16_t GetUserLanguage();
