#pragma once

// The installed fonts as the font-face list offers them, from fontconfig. A family has several
// names (fontconfig gives "NanumGothic" and "나눔고딕" for one family): the name we store and
// show is the English one (the family name fontconfig tags "en", else its first), and a lookup
// accepts any of the family's names.

#include <vector>

#include <QString>
#include <QStringList>

namespace orvella {

struct InstalledFont {
  QString face;          // the stored and shown name
  QStringList names;     // every name of the family, face first
  bool korean = false;   // covers Korean: the list's first section, charset 0x81
  bool symbol = false;   // has only a symbol character map: not offered
  bool fixedPitch = false;
};

// Every family once, sorted by face name without regard to case. Enumerated once per process.
const std::vector<InstalledFont>& installedFonts();
// Enumerates now (tests with their own fontconfig setup).
std::vector<InstalledFont> enumerateInstalledFonts();

// The family that has `name` among its names; null when none has.
const InstalledFont* findInstalledFont(const std::vector<InstalledFont>& fonts, const QString& name);

}  // namespace orvella
