#include "platform/strings.h"

#include <atomic>
#include <memory>
#include <mutex>

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace orvella {
namespace {

// Qt's catalogue of its own texts. Qt 6 moved the file dialog's type names ("Folder", "Drive")
// to a context of their own that the installed catalogues do not translate yet; they keep
// their translations under the file dialog's context, which answers for them.
class QtCatalogue : public QTranslator {
 public:
  QString translate(const char* context, const char* source, const char* disambiguation, int n) const override {
    QString text = QTranslator::translate(context, source, disambiguation, n);
    if (text.isEmpty() && context && qstrcmp(context, "QAbstractFileIconProvider") == 0)
      text = QTranslator::translate("QFileDialog", source, disambiguation, n);
    return text;
  }
};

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
  auto translator = std::make_unique<QtCatalogue>();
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
  // Qt's own widgets (the file dialog's dates and file types) read the default locale.
  QLocale::setDefault(uiLocale());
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
