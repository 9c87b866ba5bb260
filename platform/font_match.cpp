/*
 * Resolves a face name, or a single character, to a font file by asking fontconfig and remembering
 * the answer. A name goes through the pins, then the cache, and only then becomes a fontconfig
 * query; a character has a cache of its own and does not look at the pins. One mutex covers the
 * three maps and the queries, so two threads never ask the same question at once. Failed lookups
 * are remembered too, as entries with an empty path. Each new pin raises a counter that callers
 * with their own caches compare.
 */
#include "platform/font_match.h"

#include <atomic>
#include <map>
#include <mutex>
#include <tuple>
#include <utility>

#include <QDebug>

#include <fontconfig/fontconfig.h>

namespace orvella {
namespace {

struct MatchKey {
  // Folded by the caller; operator< compares it exactly.
  QString face;  // case-folded: Windows face names match without regard to case
  uint8_t charset;
  // Only the high four bits of pitch-and-family: 0x22 and 0x20 both give 0x20 and share an entry,
  // since the pitch bits do not affect the query.
  uint8_t family;
  bool operator<(const MatchKey& o) const {
    return std::tie(face, charset, family) < std::tie(o.face, o.charset, o.family);
  }
};

// fontconfig's configuration is not safe to load or reload from two threads at once, so every call
// into it happens under this lock; the cache keeps the lock short after the first glyph of a face.
std::mutex gMutex;
std::map<MatchKey, FontFile> gCache;   // guarded by gMutex
std::map<std::pair<uint32_t, uint8_t>, FontFile> gCharCache;  // guarded by gMutex
// A pin has no charset or family in its key, so it answers for every combination of them.
std::map<QString, FontFile> gPins;     // guarded by gMutex, keyed by the case-folded face
std::atomic<uint64_t> gGeneration{0};

// Null when the charset implies no language; askFontconfig then falls back on the alias's
// language, if there is one.
const char* languageForCharset(uint8_t charset) {
  switch (charset) {
    case 128: return "ja";      // SHIFTJIS_CHARSET
    case 129:                   // HANGEUL_CHARSET
    case 130: return "ko";      // JOHAB_CHARSET
    case 134: return "zh-cn";   // GB2312_CHARSET
    case 136: return "zh-tw";   // CHINESEBIG5_CHARSET
    default: return nullptr;
  }
}

// The mask drops the pitch bits, so 0x31 gives 0x30 and "monospace". Null adds no generic family
// to the query.
const char* genericFamily(uint8_t pitchAndFamily) {
  switch (pitchAndFamily & 0xF0) {
    case 0x10: return "serif";       // FF_ROMAN
    case 0x20: return "sans-serif";  // FF_SWISS
    case 0x30: return "monospace";   // FF_MODERN
    case 0x40: return "cursive";     // FF_SCRIPT
    case 0x50: return "fantasy";     // FF_DECORATIVE
    default: return nullptr;
  }
}

// Faces of Windows projects that Linux rarely has, with the kind of face and the language that
// stand in for them, so a missing 궁서 becomes a Korean serif rather than whatever is nearest.
struct FaceAlias {
  const char16_t* face;
  const char* generic;
  // Null leaves the language to the charset alone.
  const char* lang;
};
constexpr FaceAlias kFaceAliases[] = {
    {u"궁서", "serif", "ko"},          {u"궁서체", "serif", "ko"},
    {u"Gungsuh", "serif", "ko"},       {u"바탕", "serif", "ko"},
    {u"바탕체", "serif", "ko"},        {u"Batang", "serif", "ko"},
    {u"굴림", "sans-serif", "ko"},     {u"굴림체", "sans-serif", "ko"},
    {u"Gulim", "sans-serif", "ko"},    {u"돋움", "sans-serif", "ko"},
    {u"돋움체", "sans-serif", "ko"},   {u"Dotum", "sans-serif", "ko"},
    {u"맑은 고딕", "sans-serif", "ko"}, {u"Malgun Gothic", "sans-serif", "ko"},
    {u"宋体", "serif", "zh-cn"},       {u"SimSun", "serif", "zh-cn"},
    {u"新宋体", "serif", "zh-cn"},     {u"NSimSun", "serif", "zh-cn"},
    {u"黑体", "sans-serif", "zh-cn"},  {u"SimHei", "sans-serif", "zh-cn"},
    {u"微软雅黑", "sans-serif", "zh-cn"}, {u"Microsoft YaHei", "sans-serif", "zh-cn"},
    {u"Times New Roman", "serif", nullptr}, {u"Arial", "sans-serif", nullptr},
    {u"Courier New", "monospace", nullptr},
};

// The result points into the constant table, so it stays valid and nobody frees it. Null when the
// face has no alias.
const FaceAlias* aliasOf(const QString& face) {
  for (const FaceAlias& a : kFaceAliases) {
    if (face.compare(QString::fromUtf16(a.face), Qt::CaseInsensitive) == 0) return &a;
  }
  return nullptr;
}

const FcChar8* fcString(const char* s) { return reinterpret_cast<const FcChar8*>(s); }

// Called with gMutex held.
FontFile askFontconfig(const QString& face, uint8_t charset, uint8_t pitchAndFamily) {
  FontFile found;
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return found;
  const QByteArray faceUtf8 = face.toUtf8();
  // The requested name is added before the generic family because fontconfig prefers earlier
  // families: an installed face wins and the generic one only steers the substitute.
  if (!face.isEmpty()) FcPatternAddString(pattern, FC_FAMILY, fcString(faceUtf8.constData()));
  const FaceAlias* alias = aliasOf(face);
  // An alias overrides the family bits: Batang with 0x20 (sans-serif) still asks for "serif".
  if (const char* generic = alias ? alias->generic : genericFamily(pitchAndFamily)) {
    FcPatternAddString(pattern, FC_FAMILY, fcString(generic));
  }
  const char* lang = languageForCharset(charset);
  // Here the charset has precedence: Batang with charset 128 asks for "ja", and with charset 0 for
  // the alias's "ko".
  if (!lang && alias) lang = alias->lang;
  if (lang) FcPatternAddString(pattern, FC_LANG, fcString(lang));
  FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  // Both substitutions must run before FcFontMatch, which expects a pattern completed by the
  // configuration's rules and the defaults.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);

  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return found;

  // The strings read below belong to the match, so they are copied into QStrings before it is
  // destroyed.
  FcChar8* file = nullptr;
  if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
    found.path = QString::fromUtf8(reinterpret_cast<const char*>(file));
    int index = 0;
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) found.index = index;
    // A family may carry several names (English and localised); the face is installed when any
    // of them is the requested one.
    found.substituted = true;
    FcChar8* family = nullptr;
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &family) == FcResultMatch; ++i) {
      const QString name = QString::fromUtf8(reinterpret_cast<const char*>(family));
      if (i == 0) found.family = name;
      // A font listing "Gulim" and then "굴림" counts as installed when 굴림 is asked for, and the
      // matching name replaces the first one. An empty face never matches, so its result stays
      // marked as substituted.
      if (!face.isEmpty() && name.compare(face, Qt::CaseInsensitive) == 0) {
        found.family = name;
        found.substituted = false;
        break;
      }
    }
  }
  FcPatternDestroy(match);
  return found;
}

// Called with gMutex held.
FontFile askFontconfigForCharacter(uint32_t code, uint8_t pitchAndFamily) {
  FontFile found;
  FcPattern* pattern = FcPatternCreate();
  FcCharSet* wanted = FcCharSetCreate();
  if (!pattern || !wanted || !FcCharSetAddChar(wanted, code)) {
    // Either object may exist when the other failed, so each is released on its own.
    if (pattern) FcPatternDestroy(pattern);
    if (wanted) FcCharSetDestroy(wanted);
    return found;
  }
  FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
  // The pattern holds the set by itself from here on, so this reference can go.
  FcCharSetDestroy(wanted);
  if (const char* generic = genericFamily(pitchAndFamily)) {
    FcPatternAddString(pattern, FC_FAMILY, fcString(generic));
  }
  FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return found;
  // The best match need not cover the character when no font does.
  FcCharSet* has = nullptr;
  FcChar8* file = nullptr;
  // The fields are filled only when the font covers the character and names its file; otherwise
  // the path stays empty, which callers take as no font.
  if (FcPatternGetCharSet(match, FC_CHARSET, 0, &has) == FcResultMatch && has &&
      FcCharSetHasChar(has, code) &&
      FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
    found.path = QString::fromUtf8(reinterpret_cast<const char*>(file));
    int index = 0;
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) found.index = index;
    FcChar8* family = nullptr;
    if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch && family) {
      found.family = QString::fromUtf8(reinterpret_cast<const char*>(family));
    }
    found.substituted = true;
  }
  FcPatternDestroy(match);
  return found;
}

}  // namespace

FontFile matchFontForCharacter(uint32_t code, uint8_t pitchAndFamily) {
  std::lock_guard lock(gMutex);
  const std::pair<uint32_t, uint8_t> key{code, static_cast<uint8_t>(pitchAndFamily & 0xF0)};
  if (auto hit = gCharCache.find(key); hit != gCharCache.end()) return hit->second;
  // An empty answer is stored as well, so a character that no font covers costs one query.
  return gCharCache.emplace(key, askFontconfigForCharacter(code, pitchAndFamily)).first->second;
}

FontFile matchFontFace(const QString& face, uint8_t charset, uint8_t pitchAndFamily) {
  const QString folded = face.toCaseFolded();
  std::lock_guard lock(gMutex);
  // Pins come before the cache, so a pin set after a face was already cached takes effect without
  // clearing gCache.
  if (auto pin = gPins.find(folded); pin != gPins.end()) return pin->second;
  const MatchKey key{folded, charset, static_cast<uint8_t>(pitchAndFamily & 0xF0)};
  if (auto hit = gCache.find(key); hit != gCache.end()) return hit->second;

  FontFile found = askFontconfig(face, charset, pitchAndFamily);
  // Reached only on a cache miss, so each combination of face, charset and family bits is logged
  // once.
  if (found.path.isEmpty()) {
    qWarning().noquote() << "No font found for face" << face;
  } else if (found.substituted) {
    qInfo().noquote() << QStringLiteral("Font face \"%1\" is not installed; using \"%2\" (%3)")
                             .arg(face, found.family, found.path);
  }
  gCache.emplace(key, found);
  return found;
}

// Replaces an earlier pin of the same face. The path is stored unchecked; a bad one shows only
// when the file is opened.
void pinFontFace(const QString& face, const QString& path, int index) {
  std::lock_guard lock(gMutex);
  gPins[face.toCaseFolded()] = FontFile{path, index, face, false};
  // Raised after the pin is stored and while the lock is held: a thread that sees the new count
  // and then calls matchFontFace finds the new pin.
  gGeneration.fetch_add(1, std::memory_order_release);
}

uint64_t fontMatchGeneration() { return gGeneration.load(std::memory_order_acquire); }

}  // namespace orvella
