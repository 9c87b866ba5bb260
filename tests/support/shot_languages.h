#pragma once

#include <cstdint>

#include "platform/strings.h"

namespace orvella::test {

// The interface languages every picture is kept in, with the name each picture carries.
struct ShotLanguage {
  uint16_t language;
  const char* name;
};
inline constexpr ShotLanguage kShotLanguages[] = {
    {kLanguageEnglish, "en"}, {kLanguageKorean, "ko"}, {kLanguageChinese, "zh"}};

}  // namespace orvella::test
