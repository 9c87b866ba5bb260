#pragma once

// The fonts tests render with, from the Debian font packages, pinned by file so that results do
// not depend on fontconfig's choice on the machine.

#include <QString>

#include "platform/font_match.h"

namespace orvella::test {

inline const QString kDejaVuSansFile = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
inline const QString kNanumGothicFile = QStringLiteral("/usr/share/fonts/truetype/nanum/NanumGothic.ttf");
inline const QString kNotoSansCjkFile = QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc");
inline constexpr int kNotoSansCjkKrIndex = 1;

// Face names that resolve to the files above: TrueType Latin, TrueType Hangul, CFF (cubic) CJK.
inline const QString kTestSans = QStringLiteral("Orvella Test Sans");
inline const QString kTestHangul = QStringLiteral("Orvella Test Hangul");
inline const QString kTestCff = QStringLiteral("Orvella Test CJK");

inline void pinTestFonts() {
  pinFontFace(kTestSans, kDejaVuSansFile, 0);
  pinFontFace(kTestHangul, kNanumGothicFile, 0);
  pinFontFace(kTestCff, kNotoSansCjkFile, kNotoSansCjkKrIndex);
}

}  // namespace orvella::test
