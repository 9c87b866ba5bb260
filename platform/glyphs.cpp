#include "platform/glyphs.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <tuple>
#include <utility>

#include <QFile>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include "platform/font_match.h"

namespace orvella {
namespace {

// Rounded and clamped, so that a transform or size from a damaged file cannot overflow.
int32_t saturate(double v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

struct OpenFace {
  FT_Face face = nullptr;
  int32_t pixelSize = 0;   // the size last set on the face
  double averageUnits = 0; // average character width in font units
};

struct FileKey {
  QString path;
  int index;
  bool operator<(const FileKey& o) const { return std::tie(path, index) < std::tie(o.path, o.index); }
};

struct NameKey {
  QString face;  // case-folded
  uint8_t charset;
  uint8_t family;
  bool operator<(const NameKey& o) const {
    return std::tie(face, charset, family) < std::tie(o.face, o.charset, o.family);
  }
};

double averageWidthUnits(FT_Face face) {
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (os2 && os2->version != 0xFFFF && os2->xAvgCharWidth > 0) return os2->xAvgCharWidth;
  // Fonts without the OS/2 average: the width of an "x", else half the em.
  FT_Fixed advance = 0;
  const FT_UInt x = FT_Get_Char_Index(face, 'x');
  if (x != 0 && FT_Get_Advance(face, x, FT_LOAD_NO_SCALE, &advance) == 0 && advance > 0) {
    return static_cast<double>(advance);
  }
  return face->units_per_EM / 2.0;
}

// This thread's FreeType library and faces. Files stay open for the life of the thread; the face
// names resolved to them are dropped when the pins change.
class ThreadFaces {
 public:
  ThreadFaces() = default;
  ThreadFaces(const ThreadFaces&) = delete;
  ThreadFaces& operator=(const ThreadFaces&) = delete;
  ~ThreadFaces() {
    if (library_) FT_Done_FreeType(library_);  // frees every face too
  }

  // The face for these font settings, set to its pixel size; null when there is none.
  OpenFace* sizedFace(const GlyphFontSpec& fontSpec) {
    OpenFace* face = faceFor(fontSpec);
    if (!face) return nullptr;
    if (face->pixelSize != fontSpec.pixelSize) {
      if (FT_Set_Pixel_Sizes(face->face, 0, static_cast<FT_UInt>(fontSpec.pixelSize)) != 0) return nullptr;
      face->pixelSize = fontSpec.pixelSize;
    }
    return face;
  }

  // A face that has `unit`, for a character the text's own face lacks, set to the same pixel size;
  // null when no installed font has it.
  OpenFace* fallbackFace(uint32_t unit, const GlyphFontSpec& fontSpec) {
    dropStaleNames();
    const std::pair<uint32_t, uint8_t> key{unit, static_cast<uint8_t>(fontSpec.pitchAndFamily & 0xF0)};
    auto hit = fallbacks_.find(key);
    if (hit == fallbacks_.end()) {
      const FontFile file = matchFontForCharacter(unit, fontSpec.pitchAndFamily);
      hit = fallbacks_.emplace(key, file.path.isEmpty() ? nullptr : open(file.path, file.index)).first;
    }
    OpenFace* face = hit->second;
    if (!face) return nullptr;
    if (face->pixelSize != fontSpec.pixelSize) {
      if (FT_Set_Pixel_Sizes(face->face, 0, static_cast<FT_UInt>(fontSpec.pixelSize)) != 0) return nullptr;
      face->pixelSize = fontSpec.pixelSize;
    }
    return face;
  }

 private:
  void dropStaleNames() {
    const uint64_t generation = fontMatchGeneration();
    if (generation != generation_) {
      names_.clear();
      fallbacks_.clear();
      last_ = nullptr;
      generation_ = generation;
    }
  }

  OpenFace* faceFor(const GlyphFontSpec& fontSpec) {
    dropStaleNames();
    const uint8_t family = fontSpec.pitchAndFamily & 0xF0;
    // Text runs in one font for many characters: the last name is checked first, without the
    // case folding a map lookup needs.
    if (last_ && last_->first.charset == fontSpec.charset && last_->first.family == family &&
        lastName_ == fontSpec.faceName) {
      return last_->second;
    }
    const NameKey key{fontSpec.faceName.toCaseFolded(), fontSpec.charset, family};
    auto hit = names_.find(key);
    if (hit == names_.end()) {
      const FontFile file = matchFontFace(fontSpec.faceName, fontSpec.charset, fontSpec.pitchAndFamily);
      hit = names_.emplace(key, file.path.isEmpty() ? nullptr : open(file.path, file.index)).first;
    }
    last_ = &*hit;
    lastName_ = fontSpec.faceName;
    return hit->second;
  }

  OpenFace* open(const QString& path, int index) {
    const FileKey key{path, index};
    if (auto hit = files_.find(key); hit != files_.end()) return hit->second.face ? &hit->second : nullptr;
    OpenFace& entry = files_[key];  // a file that fails stays recorded, so it is tried once
    if (!library_ && FT_Init_FreeType(&library_) != 0) {
      library_ = nullptr;
      return nullptr;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(library_, QFile::encodeName(path).constData(), index, &face) != 0) return nullptr;
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) {
      FT_Done_Face(face);
      return nullptr;
    }
    entry.face = face;
    entry.averageUnits = averageWidthUnits(face);
    return &entry;
  }

  FT_Library library_ = nullptr;
  uint64_t generation_ = 0;
  std::map<FileKey, OpenFace> files_;
  std::map<NameKey, OpenFace*> names_;
  std::map<std::pair<uint32_t, uint8_t>, OpenFace*> fallbacks_;  // by character and family bits
  const std::pair<const NameKey, OpenFace*>* last_ = nullptr;  // an entry of names_
  QString lastName_;  // as the caller spelled it
};

thread_local ThreadFaces tFaces;

int32_t averagePixels(const OpenFace& face) {
  return saturate(std::round(face.averageUnits * face.pixelSize / face.face->units_per_EM));
}

struct Transform {
  double a, b, c, d;  // x' = a x + b y, y' = c x + d y
  QPointF map(const FT_Vector* v) const {
    const double x = v->x / 64.0;
    const double y = v->y / 64.0;
    return {a * x + b * y, c * x + d * y};
  }
};

// The 2x2 transform with the font's horizontal scale folded in.
Transform transformFor(const GlyphMatrix& m, double scale) {
  return {m.eM11 / 65536.0 * scale, m.eM21 / 65536.0, m.eM12 / 65536.0 * scale, m.eM22 / 65536.0};
}

// Loads the glyph into this thread's face slot; `scale` is the font's horizontal scale.
GlyphResult loadGlyph(const GlyphFontSpec& font, uint32_t code, FT_GlyphSlot* slot, double* scale) {
  if (font.pixelSize < 1 || font.pixelSize > kMaxGlyphPixelSize) return GlyphResult::BadGlyph;
  OpenFace* face = tFaces.sizedFace(font);
  if (!face) return GlyphResult::NoFont;
  const uint32_t unit = code & 0xFFFF;
  const bool loneSurrogate = unit >= 0xD800 && unit <= 0xDFFF;
  FT_UInt index = loneSurrogate ? 0 : FT_Get_Char_Index(face->face, unit);
  // A character the face lacks is drawn from a font that has it, as Windows links fonts, rather
  // than as the face's empty box: Korean or Chinese typed into a Latin face stays readable. The
  // width scale stays the one of the text's own face.
  OpenFace* drawn = face;
  if (index == 0 && !loneSurrogate && unit >= 0x80) {
    if (OpenFace* other = tFaces.fallbackFace(unit, font)) {
      if (const FT_UInt otherIndex = FT_Get_Char_Index(other->face, unit); otherIndex != 0) {
        drawn = other;
        index = otherIndex;
      }
    }
  }
  if (FT_Load_Glyph(drawn->face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
      drawn->face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
    return GlyphResult::BadGlyph;
  }
  const int32_t average = averagePixels(*face);
  *scale = font.width > 0 && average > 0 ? static_cast<double>(font.width) / average : 1.0;
  *slot = drawn->face->glyph;
  return GlyphResult::Ok;
}

GlyphMetrics metricsOf(FT_GlyphSlot slot, const Transform& t) {
  GlyphMetrics m;
  m.advance = saturate(std::round(t.a * (slot->linearHoriAdvance / 65536.0)));
  const FT_Outline& outline = slot->outline;
  if (outline.n_points <= 0) return m;
  double minX = std::numeric_limits<double>::max(), minY = minX;
  double maxX = std::numeric_limits<double>::lowest(), maxY = maxX;
  for (int i = 0; i < outline.n_points; ++i) {
    const QPointF p = t.map(&outline.points[i]);
    minX = std::min(minX, p.x());
    maxX = std::max(maxX, p.x());
    minY = std::min(minY, p.y());
    maxY = std::max(maxY, p.y());
  }
  const int32_t left = saturate(std::floor(minX));
  const int32_t top = saturate(std::ceil(maxY));
  m.originX = left;
  m.originY = top;
  m.boxWidth = saturate(std::ceil(maxX) - left);
  m.boxHeight = saturate(top - std::floor(minY));
  return m;
}

struct Decomposer {
  GlyphOutlineSink* sink;
  Transform t;
  bool open = false;

  static Decomposer* self(void* user) { return static_cast<Decomposer*>(user); }
  static int moveTo(const FT_Vector* to, void* user) {
    Decomposer* d = self(user);
    if (d->open) d->sink->closeFigure();
    d->open = true;
    d->sink->moveTo(d->t.map(to));
    return 0;
  }
  static int lineTo(const FT_Vector* to, void* user) {
    self(user)->sink->lineTo(self(user)->t.map(to));
    return 0;
  }
  static int conicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
    self(user)->sink->quadTo(self(user)->t.map(control), self(user)->t.map(to));
    return 0;
  }
  static int cubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    const Transform& t = self(user)->t;
    self(user)->sink->cubicTo(t.map(c1), t.map(c2), t.map(to));
    return 0;
  }
};

}  // namespace

int32_t fontAverageCharWidth(const GlyphFontSpec& font) {
  if (font.pixelSize < 1 || font.pixelSize > kMaxGlyphPixelSize) return 0;
  const OpenFace* face = tFaces.sizedFace(font);
  return face ? averagePixels(*face) : 0;
}

GlyphResult measureGlyph(const GlyphFontSpec& font, uint32_t code, const GlyphMatrix& matrix,
                         GlyphMetrics* metrics) {
  FT_GlyphSlot slot = nullptr;
  double scale = 1;
  const GlyphResult result = loadGlyph(font, code, &slot, &scale);
  *metrics = result == GlyphResult::Ok ? metricsOf(slot, transformFor(matrix, scale)) : GlyphMetrics{};
  return result;
}

GlyphResult outlineGlyph(const GlyphFontSpec& font, uint32_t code, const GlyphMatrix& measureMatrix,
                         const GlyphMatrix& outlineMatrix, GlyphOutlineSink& sink) {
  FT_GlyphSlot slot = nullptr;
  double scale = 1;
  const GlyphResult result = loadGlyph(font, code, &slot, &scale);
  if (result != GlyphResult::Ok) return result;
  const Transform t = transformFor(outlineMatrix, scale);
  sink.begin(metricsOf(slot, transformFor(measureMatrix, scale)), metricsOf(slot, t));
  static const FT_Outline_Funcs kFuncs = {&Decomposer::moveTo, &Decomposer::lineTo,
                                          &Decomposer::conicTo, &Decomposer::cubicTo, 0, 0};
  Decomposer decomposer{&sink, t};
  const FT_Error error = FT_Outline_Decompose(&slot->outline, &kFuncs, &decomposer);
  if (decomposer.open) sink.closeFigure();
  return error == 0 ? GlyphResult::Ok : GlyphResult::BadGlyph;
}

}  // namespace orvella
