// Glyph outlines into paths, per glyph: ours (font lookup, metrics and outline through the
// per-thread face cache) against FreeType alone on a face opened once, outlined into the same path.

#include <benchmark/benchmark.h>

#include <QFile>
#include <QPainterPath>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include "platform/font_match.h"
#include "render/glyph_outline.h"

namespace {

// A .ttc collection holds several faces. Both cases open this file with the index below, so they
// outline the same face.
const QString kNotoCjk = QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc");
constexpr int kNotoKr = 1;
constexpr int kPixels = 96;  // 72 points
// A 12-character Korean line, the title case.
constexpr char16_t kLine[] = u"\uac00\ub098\ub2e4\ub77c\ub9c8\ubc14\uc0ac\uc544\uc790\ucc28\uce74\ud0c0";
// The array also holds the terminating null: 13 elements, 12 characters.
constexpr size_t kLineLength = std::size(kLine) - 1;

void ours(benchmark::State& state) {
  // Ties the face name to the file, and must use the same name as the spec below for the lookup to
  // find it.
  orvella::pinFontFace(QStringLiteral("Bench CJK"), kNotoCjk, kNotoKr);
  orvella::GlyphFontSpec fontSpec;
  fontSpec.faceName = QStringLiteral("Bench CJK");
  fontSpec.charset = 129;
  fontSpec.pixelSize = kPixels;
  CGlyphFont font;
  font.SetFont(&fontSpec);
  size_t i = 0;
  for (auto _ : state) {
    QPainterPath path;
    // One glyph per iteration, going round the line: the thirteenth iteration draws the first
    // character again. Items per second are therefore glyphs per second.
    BuildCharPath(&path, kLine[i++ % kLineLength], &font, 10, 20, 0);
    benchmark::DoNotOptimize(path);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ours)->Name("glyph_outline/ours");

// Adapts FreeType's outline callbacks to a QPainterPath. FreeType hands the Outline back as the
// user pointer, and a nonzero return would stop the decomposition, so each callback returns 0.
struct Outline {
  QPainterPath* path;
  // FreeType gives 1/64 pixel units with y pointing up, while Qt's y points down: (128, 640)
  // becomes (2.0, -10.0).
  static QPointF at(const FT_Vector* v) { return {v->x / 64.0, -v->y / 64.0}; }
  static int moveTo(const FT_Vector* to, void* u) {
    static_cast<Outline*>(u)->path->moveTo(at(to));
    return 0;
  }
  static int lineTo(const FT_Vector* to, void* u) {
    static_cast<Outline*>(u)->path->lineTo(at(to));
    return 0;
  }
  static int conicTo(const FT_Vector* c, const FT_Vector* to, void* u) {
    static_cast<Outline*>(u)->path->quadTo(at(c), at(to));
    return 0;
  }
  static int cubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* u) {
    static_cast<Outline*>(u)->path->cubicTo(at(c1), at(c2), at(to));
    return 0;
  }
};

void freetype(benchmark::State& state) {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  // The checks stop at the first failure, so `library` is still null if FreeType itself did not
  // start, and is released only when it was created.
  if (FT_Init_FreeType(&library) != 0 ||
      FT_New_Face(library, QFile::encodeName(kNotoCjk).constData(), kNotoKr, &face) != 0 ||
      FT_Set_Pixel_Sizes(face, 0, kPixels) != 0) {
    state.SkipWithError("Noto Sans CJK is not installed");
    if (library) FT_Done_FreeType(library);
    return;
  }
  // The two zeros are the shift and delta, which leave the coordinates in the 1/64 pixel units
  // that at() expects.
  const FT_Outline_Funcs funcs = {&Outline::moveTo, &Outline::lineTo, &Outline::conicTo,
                                  &Outline::cubicTo, 0, 0};
  size_t i = 0;
  for (auto _ : state) {
    QPainterPath path;
    const FT_UInt index = FT_Get_Char_Index(face, kLine[i++ % kLineLength]);
    // Without FT_LOAD_NO_BITMAP an embedded bitmap could be loaded in place of the outline that is
    // decomposed below.
    FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP);
    Outline outline{&path};
    FT_Outline_Decompose(&face->glyph->outline, &funcs, &outline);
    benchmark::DoNotOptimize(path);
  }
  state.SetItemsProcessed(state.iterations());
  // Releasing the library also destroys the faces opened from it, so `face` needs no call of its
  // own.
  FT_Done_FreeType(library);
}
BENCHMARK(freetype)->Name("glyph_outline/freetype");

}  // namespace
