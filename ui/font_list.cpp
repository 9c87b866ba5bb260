/*
 * Lists the outline fonts fontconfig knows, one entry per face, with FreeType used to recognise
 * symbol fonts. Several files, such as the weights of a family, share a face and are merged into
 * its entry, which gathers the family names in every language. installedFonts keeps one such list
 * for the whole run, and findInstalledFont looks a font up by any of its names.
 */
#include "ui/font_list.h"

#include <algorithm>
#include <map>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace orvella {

namespace {

// A face whose only character maps are symbol maps is a symbol font (charset 2 on Windows).
bool isSymbolFace(FT_Library library, const char* file, int index) {
  FT_Face face = nullptr;
  // A file FreeType cannot open counts as not symbol; there is no face to release then.
  if (FT_New_Face(library, file, index, &face) != 0) return false;
  // A face without character maps is not symbol, and one map of another encoding is enough to rule
  // it out.
  bool symbol = face->num_charmaps > 0;
  for (int i = 0; i < face->num_charmaps; ++i)
    if (face->charmaps[i]->encoding != FT_ENCODING_MS_SYMBOL) symbol = false;
  FT_Done_Face(face);
  return symbol;
}

}  // namespace

std::vector<InstalledFont> enumerateInstalledFonts() {
  std::vector<InstalledFont> fonts;
  FcConfig* config = FcConfigGetCurrent();
  // An empty pattern matches every font; the object set names the properties each result carries.
  FcPattern* pattern = FcPatternCreate();
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, FC_LANG, FC_SPACING, FC_FILE, FC_INDEX,
                                          FC_OUTLINE, nullptr);
  FcFontSet* set = FcFontList(config, pattern, objects);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  if (!set) return fonts;
  FT_Library library = nullptr;
  FT_Init_FreeType(&library);
  FcLangSet* korean = FcLangSetCreate();
  FcLangSetAdd(korean, reinterpret_cast<const FcChar8*>("ko"));
  // Holds positions in `fonts`, which survive the vector's growth as pointers would not. Sorting
  // would break them, so it waits until the loop is over.
  std::map<QString, size_t> byFace;
  for (int i = 0; i < set->nfont; ++i) {
    FcPattern* font = set->fonts[i];
    FcBool outline = FcTrue;
    // Bitmap fonts are skipped; a font that does not state the property is kept.
    if (FcPatternGetBool(font, FC_OUTLINE, 0, &outline) == FcResultMatch && !outline) continue;
    QStringList names;
    QString english;
    FcChar8* value = nullptr;
    for (int n = 0; FcPatternGetString(font, FC_FAMILY, n, &value) == FcResultMatch; ++n) {
      const QString name = QString::fromUtf8(reinterpret_cast<const char*>(value));
      if (!names.contains(name)) names.push_back(name);
      FcChar8* lang = nullptr;
      // Family name n goes with language n, and the first English one becomes the face. Names A
      // (ko) and B (en) give face B and the list B, A; with no English name the face is A.
      if (english.isEmpty() && FcPatternGetString(font, FC_FAMILYLANG, n, &lang) == FcResultMatch &&
          QByteArray(reinterpret_cast<const char*>(lang)) == "en")
        english = name;
    }
    if (names.isEmpty()) continue;
    const QString face = english.isEmpty() ? names.front() : english;
    names.removeAll(face);
    names.prepend(face);
    FcLangSet* langs = nullptr;
    const bool coversKorean = FcPatternGetLangSet(font, FC_LANG, 0, &langs) == FcResultMatch &&
                              FcLangSetContains(langs, korean);
    int spacing = FC_PROPORTIONAL;
    // Character-cell fonts rank above FC_MONO and count as fixed; dual-width ones rank below and
    // do not.
    const bool fixed = FcPatternGetInteger(font, FC_SPACING, 0, &spacing) == FcResultMatch && spacing >= FC_MONO;
    auto it = byFace.find(face);
    if (it == byFace.end()) {
      InstalledFont entry;
      entry.face = face;
      entry.names = names;
      entry.korean = coversKorean;
      entry.fixedPitch = fixed;
      FcChar8* file = nullptr;
      int index = 0;
      FcPatternGetInteger(font, FC_INDEX, 0, &index);
      // If FreeType did not start, fonts are still listed, none marked as symbol.
      if (library && FcPatternGetString(font, FC_FILE, 0, &file) == FcResultMatch)
        entry.symbol = isSymbolFace(library, reinterpret_cast<const char*>(file), index);
      // Must precede push_back: the size before it is the new entry's position.
      byFace.emplace(face, fonts.size());
      fonts.push_back(std::move(entry));
    } else {
      InstalledFont& entry = fonts[it->second];
      // Korean coverage in any one file is enough; fixedPitch and symbol stay as the first file
      // set them.
      entry.korean = entry.korean || coversKorean;
      for (const QString& name : names)
        if (!entry.names.contains(name)) entry.names.push_back(name);
    }
  }
  FcLangSetDestroy(korean);
  // The names were copied into QStrings, so nothing in the result points into the set.
  FcFontSetDestroy(set);
  if (library) FT_Done_FreeType(library);
  std::sort(fonts.begin(), fonts.end(), [](const InstalledFont& a, const InstalledFont& b) {
    return QString::compare(a.face, b.face, Qt::CaseInsensitive) < 0;
  });
  return fonts;
}

const std::vector<InstalledFont>& installedFonts() {
  // Filled on the first call and never again, so fonts installed later do not appear during this
  // run, and pointers into the list stay valid.
  static const std::vector<InstalledFont> fonts = enumerateInstalledFonts();
  return fonts;
}

// Returns the first match, ignoring case; the pointer lasts only as long as the caller's vector is
// unchanged.
const InstalledFont* findInstalledFont(const std::vector<InstalledFont>& fonts, const QString& name) {
  for (const InstalledFont& font : fonts)
    if (font.names.contains(name, Qt::CaseInsensitive)) return &font;
  return nullptr;
}

}  // namespace orvella
