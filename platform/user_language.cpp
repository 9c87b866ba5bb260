#include "platform/user_language.h"

#include <atomic>

#include <QLocale>

namespace orvella {

namespace {
std::atomic<uint16_t> g_language{kLangEnglish};
}

uint16_t uiLanguage() { return g_language.load(std::memory_order_relaxed); }
void setUiLanguage(uint16_t language) { g_language.store(language, std::memory_order_relaxed); }

}  // namespace orvella

uint16_t GetUserLanguage() {
  switch (QLocale::system().language()) {
    case QLocale::Chinese: return orvella::kLangChinese;
    case QLocale::Korean: return orvella::kLangKorean;
    default: return orvella::kLangEnglish;
  }
}
