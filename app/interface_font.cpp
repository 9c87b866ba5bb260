#include "app/interface_font.h"

#include <QStringList>

#include "platform/strings.h"

namespace orvella {

QFont interfaceFont(uint16_t language, QFont base) {
  const QString latin = QStringLiteral("DejaVu Sans"), korean = QStringLiteral("NanumGothic"),
                chinese = QStringLiteral("Noto Sans CJK SC");
  // Generic names such as "Sans Serif" are no faces: Qt skips them in a list of families, so
  // every entry names a face.
  switch (uiLanguageFromStored(language)) {
    case kLanguageKorean: base.setFamilies({korean, QStringLiteral("Noto Sans CJK KR"), latin}); break;
    case kLanguageChinese: base.setFamilies({chinese, korean, latin}); break;
    default: base.setFamilies({latin, korean, chinese}); break;
  }
  return base;
}

}  // namespace orvella
