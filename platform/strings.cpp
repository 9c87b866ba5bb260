#include "platform/strings.h"

#include <atomic>
#include <memory>
#include <mutex>

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace orvella {
namespace {

std::atomic<uint16_t> gLanguage{kLanguageEnglish};
std::mutex gTranslatorMutex;
std::unique_ptr<QTranslator> gTranslator;    // guarded by gTranslatorMutex
std::unique_ptr<QTranslator> gQtTranslator;  // Qt's own texts (standard dialogs); guarded too

QString tableName(uint16_t language) {
  switch (language) {
    case kLanguageChinese: return QStringLiteral("orvella_zh_CN");
    case kLanguageKorean: return QStringLiteral("orvella_ko");
    default: return QStringLiteral("orvella_en");
  }
}

// Qt's own translation of the texts its standard widgets show (the colour dialog's labels, the
// file dialog's buttons); English needs none. Qt's catalogue may be missing: its texts then stay
// English, which is no reason to fail.
void installQtTranslator(uint16_t language) {
  if (gQtTranslator) {
    QCoreApplication::removeTranslator(gQtTranslator.get());
    gQtTranslator.reset();
  }
  const QString name = language == kLanguageChinese  ? QStringLiteral("qtbase_zh_CN")
                       : language == kLanguageKorean ? QStringLiteral("qtbase_ko")
                                                     : QString();
  if (name.isEmpty()) return;
  auto translator = std::make_unique<QTranslator>();
  if (translator->load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
      QCoreApplication::installTranslator(translator.get())) {
    gQtTranslator = std::move(translator);
  }
}

}  // namespace

uint16_t uiLanguageFromStored(uint16_t stored) {
  return stored == kLanguageChinese || stored == kLanguageKorean ? stored : kLanguageEnglish;
}

uint32_t localeIdForLanguage(uint16_t primaryLanguage) {
  switch (primaryLanguage) {
    case kLanguageChinese: return 0x0804;
    case kLanguageKorean: return 0x0412;
    default: return 0x0409;
  }
}

bool installUiLanguage(uint16_t primaryLanguage) {
  const uint16_t language = uiLanguageFromStored(primaryLanguage);
  gLanguage.store(language, std::memory_order_relaxed);

  std::lock_guard lock(gTranslatorMutex);
  if (gTranslator) {
    QCoreApplication::removeTranslator(gTranslator.get());
    gTranslator.reset();
  }
  if (!QCoreApplication::instance()) return false;
  installQtTranslator(language);
  auto translator = std::make_unique<QTranslator>();
  if (!translator->load(tableName(language), QStringLiteral(":/i18n")) ||
      !QCoreApplication::installTranslator(translator.get()))
    return false;
  gTranslator = std::move(translator);
  return true;
}

uint16_t uiLanguage() { return gLanguage.load(std::memory_order_relaxed); }

QLocale uiLocale() {
  switch (uiLanguage()) {
    case kLanguageChinese:
      return QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
    case kLanguageKorean: return QLocale(QLocale::Korean, QLocale::SouthKorea);
    default: return QLocale(QLocale::English, QLocale::UnitedStates);
  }
}

QString loadString(int id) {
  const QByteArray key = QByteArray::number(id);
  return qtTrId(key.constData());
}

}  // namespace orvella
