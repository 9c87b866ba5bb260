#pragma once

// Which installed font file renders a face name. Face names come from project files made on
// Windows and are kept as they are; only here, when a glyph is needed, a name that is not
// installed is replaced by fontconfig's nearest choice.

#include <cstdint>

#include <QString>

namespace orvella {

struct FontFile {
  QString path;      // empty when no font at all could be found
  int index = 0;     // face inside a collection (.ttc)
  QString family;    // the family actually used
  bool substituted = false;
};

// The font for a face name, charset and pitch-and-family (Windows values). The charset picks the
// language a substitute must cover (Hangeul, the two Chinese sets, Shift-JIS) and the family bits
// a generic family (serif, sans-serif, monospace). Results are cached for the process; the first
// substitution of each face is noted in the log. Safe from any thread.
FontFile matchFontFace(const QString& face, uint8_t charset, uint8_t pitchAndFamily);

// A font that has the character `code` (a UTF-16 unit), for characters the text's own face lacks:
// fontconfig's best choice among the fonts covering it, of the generic family the pitch-and-family
// bits name. Empty when no installed font has the character. Cached for the process.
FontFile matchFontForCharacter(uint32_t code, uint8_t pitchAndFamily);

// Makes a face name resolve to this file before fontconfig is asked: fonts known by path, and
// tests, which must not depend on fontconfig's choice.
void pinFontFace(const QString& face, const QString& path, int index);

// Changes whenever a pin changes, so that caches built on matchFontFace know to drop their entries.
uint64_t fontMatchGeneration();

}  // namespace orvella
