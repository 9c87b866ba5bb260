/*
 * Reads the system locale rather than Qt's default one, so installing another user-interface
 * language does not change the answer.
 */
#include "platform/user_language.h"

#include <QLocale>

#include "platform/strings.h"

uint16_t GetUserLanguage() {
  switch (QLocale::system().language()) {
    case QLocale::Chinese: return orvella::kLanguageChinese;
    case QLocale::Korean: return orvella::kLanguageKorean;
    default: return orvella::kLanguageEnglish;
  }
}
