/*
 * Supplies text objects with glyph metrics and font lookups through two replaceable sources, and
 * maps symbol commands to the font that draws them. Each getter reads an atomic pointer and falls
 * back to the built-in FreeType or fontconfig source while it is null. Faces already noted as
 * missing are kept in one set behind a mutex.
 */
#include "objects/text_services.h"

#include <atomic>
#include <mutex>
#include <set>

#include <QDebug>

#include "objects/command_ids.h"
#include "platform/font_match.h"
#include "render/text_layout.h"

namespace orvella {
namespace {

class FreeTypeMetrics : public TextMetricsSource {
 public:
  void measure(stCharAttr& ch, bool useWidthAndShear) const override {
    GetCharMetrics(&ch, useWidthAndShear);
  }
};

class FontconfigCatalog : public FontCatalog {
 public:
  bool isInstalled(const QString& face, uint8_t charset, uint8_t pitchAndFamily) const override {
    if (face.isEmpty()) return false;
    // fontconfig can answer with a different face when it lacks the one asked for, so a path alone
    // is not enough.
    const FontFile file = matchFontFace(face, charset, pitchAndFamily);
    return !file.path.isEmpty() && !file.substituted;
  }
};

const FreeTypeMetrics kFreeTypeMetrics;
const FontconfigCatalog kFontconfigCatalog;
std::atomic<const TextMetricsSource*> gMetrics{nullptr};
std::atomic<const FontCatalog*> gCatalog{nullptr};

std::mutex gMissingMutex;
std::set<QString> gMissing;  // guarded by gMissingMutex

struct SymbolFont {
  int32_t first, last;
  const char16_t* face;
  uint8_t charset;
  uint8_t pitchAndFamily;
};

constexpr SymbolFont kSymbolFonts[] = {
    {kCmdSymbolCircledDigits, kCmdSymbolMoreUnits, u"궁서", 0x81, 0x12},
    {kCmdSymbolParenthesizedDigits, kCmdSymbolParenthesizedHangul, u"궁서", 0x81, 0x12},
    {kCmdSymbolWebdings, kCmdSymbolWebdings, u"Webdings", 2, 0x12},
    {kCmdSymbolWingdings, kCmdSymbolWingdings, u"Wingdings", 2, 2},
    {kCmdSymbolWingdings2, kCmdSymbolWingdings2, u"Wingdings 2", 2, 0x12},
    {kCmdSymbolWingdings3, kCmdSymbolWingdings3, u"Wingdings 3", 2, 0x12},
};

}  // namespace

const TextMetricsSource& textMetrics() {
  const TextMetricsSource* s = gMetrics.load(std::memory_order_acquire);
  return s ? *s : kFreeTypeMetrics;
}

void setTextMetrics(const TextMetricsSource* source) {
  // Only the pointer is kept, so the source must outlive its use. The release pairs with the
  // acquire in the getter, so a reader sees a fully built source.
  gMetrics.store(source, std::memory_order_release);
}

const FontCatalog& fontCatalog() {
  const FontCatalog* c = gCatalog.load(std::memory_order_acquire);
  return c ? *c : kFontconfigCatalog;
}

void setFontCatalog(const FontCatalog* catalog) { gCatalog.store(catalog, std::memory_order_release); }

bool noteMissingFace(const QString& face) {
  const std::lock_guard lock(gMissingMutex);
  // Case folding makes "Wingdings" and "WINGDINGS" one entry.
  return gMissing.insert(face.toCaseFolded()).second;
}

bool isSymbolFace(const QString& face) {
  return face == u"Webdings" || face == u"Wingdings" || face == u"Wingdings 2" ||
         face == u"Wingdings 3";
}

bool symbolFontFor(int32_t symbolCommand, stFontDesc& format) {
  for (const SymbolFont& s : kSymbolFonts) {
    // Both ends belong to the range, so a row with equal ends answers to one command.
    if (symbolCommand < s.first || symbolCommand > s.last) continue;
    setFaceName(format, QStringView(s.face));
    format.charset = s.charset;
    format.pitchAndFamily = s.pitchAndFamily;
    return true;
  }
  return false;
}

}  // namespace orvella
