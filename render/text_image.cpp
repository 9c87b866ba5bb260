#include "render/text_image.h"

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>

#include <QSize>
#include <QString>

#include "render/direct_paint.h"
#include "render/geometry.h"
#include "render/glyph_outline.h"
#include "render/pixel_buffer.h"
#include "render/render_math.h"

using orvella::AlphaKind;
using orvella::GlyphFontSpec;
using orvella::RectI;

namespace {

constexpr uint32_t kSpace = 0x20;
constexpr uint32_t kReturn = 0x0D;

uint32_t unitOf(const stCharAttr& ch) { return static_cast<uint32_t>(ch.code) & 0xFFFF; }
// Spaces and code 0 have no image at all; line ends have an empty box.
bool hasNoImage(const stCharAttr& ch) { return unitOf(ch) == kSpace || unitOf(ch) == 0; }
bool isDrawn(const stCharAttr& ch) { return !hasNoImage(ch) && unitOf(ch) != kReturn; }

QPainterPath charPath(const stCharAttr& ch, const GlyphFontSpec& font, const stEffectBox& box) {
  CGlyphFont glyphFont;
  glyphFont.SetFont(&font);
  QPainterPath path;
  BuildCharPath(&path, static_cast<int>(unitOf(ch)), &glyphFont,
                static_cast<float>(box.glyphRect.l), static_cast<float>(box.glyphRect.t),
                ch.font.shear);
  return path;
}

// The advances of a damaged record can put a character anywhere in the int32 range, so the far
// edges saturate rather than wrap.
RectI placedUnion(const stEffectBox& box) {
  return {box.unionX, box.unionY, orvella::saturateToInt32(int64_t{box.unionX} + box.width),
          orvella::saturateToInt32(int64_t{box.unionY} + box.height)};
}

// The rows and columns of a premultiplied image that hold anything but transparent black; empty
// when there are none. A layer's ink is often a small part of its character's image, which is
// as large as the widest effect.
RectI inkOf(const uint32_t* pixels, int width, int height) {
  const auto row = [&](int y) { return pixels + int64_t{y} * width; };
  int top = 0;
  while (top < height && !orvella::anyInk(row(top), width)) ++top;
  if (top == height) return RectI{};
  int bottom = height;
  while (bottom - 1 > top && !orvella::anyInk(row(bottom - 1), width)) --bottom;
  // Between the first and last inked rows only the margins outside the ink found so far are
  // looked at, clear steps of sixteen first: the margins are most of a layer's width.
  int left = width, right = 0;
  for (int y = top; y < bottom; ++y) {
    const uint32_t* r = row(y);
    int l = 0;
    while (l + 16 <= left && !orvella::anyInk(r + l, 16)) l += 16;
    while (l < left && r[l] == 0) ++l;
    int e = width;
    while (e - 16 >= std::max(right, l) && !orvella::anyInk(r + e - 16, 16)) e -= 16;
    while (e > std::max(right, l) && r[e - 1] == 0) --e;
    left = std::min(left, l);
    right = std::max(right, e);
  }
  return RectI{left, top, right, bottom};
}

// The layers of the records, each buffer with its ink: equal characters share their buffers, so
// each is scanned once, on the pool's threads when there is one. Those in inks, found while the
// characters were rendered, are not scanned again.
using InkMap = std::unordered_map<const uint32_t*, RectI>;

InkMap inksOf(std::span<const stCharAttr> chars, const CFESArray& cache, orvella::RenderPool* pool,
              InkMap inks) {
  struct Buffer {
    const uint32_t* pixels;
    int width, height;
    RectI ink;
  };
  std::vector<Buffer> buffers;
  for (size_t i = 0; i < chars.size(); ++i) {
    const stFES& r = cache.GetAt(static_cast<int>(i));
    if (!isDrawn(chars[i])) continue;
    for (const uint32_t* layer : r.layers) {
      if (layer && inks.try_emplace(layer).second) buffers.push_back({layer, r.width, r.height, {}});
    }
  }
  const auto scan = [&](int k) {
    Buffer& b = buffers[static_cast<size_t>(k)];
    b.ink = inkOf(b.pixels, b.width, b.height);
  };
  if (pool) {
    pool->forEach(static_cast<int>(buffers.size()), scan);
  } else {
    for (size_t k = 0; k < buffers.size(); ++k) scan(static_cast<int>(k));
  }
  for (const Buffer& b : buffers) inks[b.pixels] = b.ink;
  return inks;
}

// Composes the cached layers over all characters, every shadow first and every fill last, into a
// new image of overall; null when it cannot be made. Only each layer's ink is blended: the rest
// is transparent, which source-over leaves as it was. Each pixel takes its layers in the same
// order whatever the bands of rows are, so bands of rows are composed side by side on a pool.
uint32_t* compose(std::span<const stCharAttr> chars, const CFESArray& cache, const RectI& overall,
                  orvella::RenderPool* pool, InkMap known) {
  const int width = overall.width(), height = overall.height();
  uint32_t* pixels = orvella::allocImagePixels(width, height);
  if (!pixels) return nullptr;
  orvella::DirectTarget target;
  target.pixels = pixels;
  target.width = width;
  target.height = height;
  target.stride = width;
  const InkMap inks = inksOf(chars, cache, pool, std::move(known));
  // Four bands for each thread, so that no thread is left with a band more than the others for
  // long; a band of fewer rows than kMinBandRows costs more in its walk over the layers.
  constexpr int kMinBandRows = 8;
  const int threads = pool ? pool->size() : 1;
  const int bandRows = static_cast<int>(
      std::max<int64_t>(kMinBandRows, (int64_t{height} + 4 * threads - 1) / (4 * threads)));
  const auto band = [&](int k) {
    const int64_t top = int64_t{k} * bandRows, bottom = std::min<int64_t>(top + bandRows, height);
    for (int layer : {stLayerSet::kShadow, stLayerSet::kOutline, stLayerSet::kEdge, stLayerSet::kFill}) {
      for (size_t i = 0; i < chars.size(); ++i) {
        const stFES& r = cache.GetAt(static_cast<int>(i));
        const uint32_t* source = r.layers[layer];
        if (!isDrawn(chars[i]) || !source) continue;
        const RectI& ink = inks.at(source);
        // In the image's coordinates; a record kept from another render may reach outside it.
        const int64_t x = int64_t{r.x} - overall.l + ink.l, y = int64_t{r.y} - overall.t + ink.t;
        if (x >= width || x + ink.width() <= 0) continue;
        const int64_t first = std::max(y, top), last = std::min(y + ink.height(), bottom);
        for (int64_t row = first; row < last; ++row) {
          orvella::blendOverDirect(target, source + (row - y + ink.t) * r.width + ink.l,
                                   static_cast<int>(x), static_cast<int>(row), ink.width(), 1);
        }
      }
    }
  };
  const int bands = static_cast<int>((int64_t{height} + bandRows - 1) / bandRows);
  if (pool) {
    pool->forEach(bands, band);
  } else {
    for (int k = 0; k < bands; ++k) band(k);
  }
  return pixels;
}

// Each thread's work surfaces, kept between renders so a text does not fault its memory in again;
// those of a very large character are let go after it.
constexpr int64_t kKeptContextPixels = 512 * 512;

std::unique_ptr<PassContext>& threadContext() {
  thread_local std::unique_ptr<PassContext> context;
  if (!context) context = std::make_unique<PassContext>();
  return context;
}

}  // namespace

void FindSharedGlyphs(std::span<const stCharAttr> chars, const stLayerSet* layers,
                      std::vector<int32_t>* shared) {
  shared->assign(chars.size(), 0);
  if (!layers) return;
  for (int k = 0; k < 4; ++k) {
    if (layers->layers[k].fillType != 0) return;
  }
  using Key = std::tuple<int32_t, uint8_t, uint8_t, int32_t, QString, int32_t, int32_t, uint32_t>;
  // The latest index of each glyph seen so far.
  std::map<Key, int32_t> latest;
  for (size_t i = 0; i < chars.size(); ++i) {
    const stCharAttr& ch = chars[i];
    const uint32_t unit = unitOf(ch);
    if (unit == kSpace || unit == kReturn || unit == 0) continue;
    // Copies of the fields: the record is packed, and the tuple binds references.
    Key key{int32_t{ch.code},
            uint8_t{ch.font.desc.charset},
            uint8_t{ch.font.desc.pitchAndFamily},
            int32_t{ch.font.desc.pointSize},
            orvella::faceName(ch.font.desc),
            int32_t{ch.font.widthPercent},
            int32_t{ch.font.shear},
            uint32_t{ch.color}};
    const auto [it, added] = latest.try_emplace(std::move(key), static_cast<int32_t>(i));
    if (!added) {
      (*shared)[i] = it->second + 1;
      it->second = static_cast<int32_t>(i);
    }
  }
}

bool RenderCharLayers(stFES* out, const stCharAttr* ch, const GlyphFontSpec& font,
                      const stEffectBox* box, PassContext* ctx, int shadowKind) {
  if (!out || !ch || !box || !ctx) return false;
  *out = stFES{box->unionX, box->unionY, box->width, box->height, {}};
  const QPainterPath path = charPath(*ch, font, *box);
  PassSurface images[4];
  const auto make = [&](int layer) { return images[layer].Create(box->width, box->height); };

  if (!make(stLayerSet::kFill)) return false;
  FillPass(ctx, path, images[stLayerSet::kFill].graphics());
  // The edge and outline are their work surface, taken as it is.
  uint32_t* edge = nullptr;
  uint32_t* outline = nullptr;
  const auto drop = [&] {
    orvella::freeImagePixels(edge);
    orvella::freeImagePixels(outline);
    return false;
  };
  if (box->edgeWidth > 0 && !(edge = EdgeLayer(box, ctx, path))) return drop();
  if (box->outlineWidth > 0 && !(outline = OutlineLayer(box, ctx, path))) return drop();
  if (box->shadowDx != 0 || box->shadowDy != 0) {
    PassSurface& shadow = images[stLayerSet::kShadow];
    if (!make(stLayerSet::kShadow)) return drop();
    ShadowPass(box, ctx, path, shadow.graphics(), shadow.pixels(), shadowKind);
  }
  for (int layer = 0; layer < 4; ++layer) out->layers[layer] = images[layer].Release();
  out->layers[stLayerSet::kEdge] = edge;
  out->layers[stLayerSet::kOutline] = outline;
  return true;
}

bool RenderTextImage(std::span<const stCharAttr> chars, CFESArray* cache,
                     std::span<const QPointF> positions, const stTextParams* params,
                     const stLayerSet* layers, float sx, float sy, int angle, stImage* out,
                     orvella::RenderPool* pool) {
  if (out) *out = stImage{};
  const size_t n = chars.size();
  if (n == 0) return true;
  if (!cache || !params || !layers || positions.size() < n) return false;
  if (cache->GetSize() < static_cast<int>(n)) cache->SetSize(static_cast<int>(n));

  // Each character's box in the image's coordinates and where its image lies on the page.
  std::vector<stEffectBox> boxes(n, stEffectBox{});
  std::vector<GlyphFontSpec> fonts(n);
  RectI overall;
  RectI body;
  for (size_t i = 0; i < n; ++i) {
    if (!isDrawn(chars[i])) continue;
    GetCharLayout(&positions[i], &chars[i], params, sx, sy, &fonts[i], &boxes[i]);
    overall = unite(overall, placedUnion(boxes[i]));
    body = unite(body, boxes[i].unshiftedBodyRect);
  }

  std::vector<int32_t> shared;
  FindSharedGlyphs(chars, layers, &shared);
  // Which characters are rendered and which take an equal character's images, decided before any
  // is rendered, so the renders can run side by side. Equal glyphs have equal boxes; a record
  // kept from an earlier render at another size is not shared.
  std::vector<int32_t> copyFrom(n, -1);
  std::vector<int32_t> toRender;
  std::vector<QSize> sizes(n);  // of each record once this render is done
  for (size_t i = 0; i < n; ++i) {
    if (!isDrawn(chars[i])) continue;
    const stFES& kept = cache->GetAt(static_cast<int>(i));
    if (kept.layers[0]) {
      sizes[i] = QSize(kept.width, kept.height);
      continue;
    }
    const QSize size(boxes[i].width, boxes[i].height);
    if (shared[i] != 0 && sizes[static_cast<size_t>(shared[i] - 1)] == size) {
      copyFrom[i] = shared[i] - 1;
    } else {
      toRender.push_back(static_cast<int32_t>(i));
    }
    sizes[i] = size;
  }

  const int shadowKind = params->settings[stTextParams::kShadowType];
  std::vector<stFES> rendered(toRender.size());
  std::vector<uint8_t> failed(toRender.size(), 0);
  // Each rendered layer's ink, found while its pixels are still near at hand.
  std::vector<std::array<RectI, 4>> inks(toRender.size());
  const auto renderOne = [&](int k) {
    const size_t i = static_cast<size_t>(toRender[static_cast<size_t>(k)]);
    std::unique_ptr<PassContext>& context = threadContext();
    PassContext& ctx = *context;
    stLayerSet own = *layers;
    if (own.layers[stLayerSet::kFill].fillType == 0) own.layers[stLayerSet::kFill].color = chars[i].color;
    CreatePassBrushes(&ctx, &own, &boxes[i], shadowKind, nullptr, sx, sy);
    failed[static_cast<size_t>(k)] =
        !ctx.Reserve(boxes[i].width, boxes[i].height) ||
        !RenderCharLayers(&rendered[static_cast<size_t>(k)], &chars[i], fonts[i], &boxes[i], &ctx, shadowKind);
    const stFES& made = rendered[static_cast<size_t>(k)];
    std::array<RectI, 4>& madeInks = inks[static_cast<size_t>(k)];
    for (int layer = 0; layer < 4; ++layer) {
      if (const uint32_t* pixels = made.layers[layer]) {
        madeInks[static_cast<size_t>(layer)] = inkOf(pixels, made.width, made.height);
      }
    }
    if (int64_t{boxes[i].width} * boxes[i].height > kKeptContextPixels) context.reset();
  };
  if (pool && toRender.size() > 1) {
    pool->forEach(static_cast<int>(toRender.size()), renderOne);
  } else {
    for (size_t k = 0; k < toRender.size(); ++k) renderOne(static_cast<int>(k));
  }

  bool ok = true;
  InkMap known;
  for (size_t k = 0; k < toRender.size(); ++k) {
    if (failed[k]) {
      ok = false;
      continue;
    }
    cache->SetAt(toRender[k], rendered[k]);
    for (int layer = 0; layer < 4; ++layer) {
      if (const uint32_t* pixels = rendered[k].layers[layer]) {
        known[pixels] = inks[k][static_cast<size_t>(layer)];
      }
    }
  }
  for (size_t i = 0; i < n; ++i) {
    if (copyFrom[i] < 0) continue;
    stFES copy = cache->GetAt(copyFrom[i]);
    if (!copy.layers[0]) continue;  // its source could not be rendered
    copy.x = boxes[i].unionX;
    copy.y = boxes[i].unionY;
    cache->SetAt(static_cast<int>(i), copy);
  }
  if (!out) return ok;

  if (overall.isEmpty()) {
    *out = stImage{nullptr, overall.l, overall.t, 0, 0};
    return ok;
  }
  stImage composed{compose(chars, *cache, overall, pool, std::move(known)), overall.l, overall.t, overall.width(),
                   overall.height()};
  if (!composed.pixels) return false;
  if (angle % 360 != 0) {
    const RectI b = body.translated(-overall.l, -overall.t);
    if (!RotateRenderedImage(&composed, QPoint((b.l + b.r) / 2, (b.t + b.b) / 2), angle)) {
      orvella::freeImagePixels(composed.pixels);
      return false;
    }
  }
  *out = composed;
  return ok;
}

bool RenderCharImage(stImage* out, const stCharAttr* ch, const stTextParams* params,
                     const stLayerSet* layers, float x, float y, float sx, float sy,
                     QPainter* target) {
  if (!out || !ch || !params || !layers) return false;
  const QPointF at(RoundToInt(x), RoundToInt(y));
  GlyphFontSpec font;
  stEffectBox box;
  GetCharLayout(&at, ch, params, sx, sy, &font, &box);
  PassContext ctx;
  if (!ctx.Create(box.width, box.height)) return false;
  stLayerSet own = *layers;
  own.layers[stLayerSet::kFill].color = ch->color;
  const int shadowKind = params->settings[stTextParams::kShadowType];
  CreatePassBrushes(&ctx, &own, &box, shadowKind, nullptr, sx, sy);
  uint32_t* pixels = RenderLayersInOne(&box, &ctx, charPath(*ch, font, box), shadowKind);
  if (!pixels) return false;
  *out = stImage{pixels, box.unionX, box.unionY, box.width, box.height};
  if (target) DrawImageRecord(out, target);
  return true;
}

bool RotateRenderedImage(stImage* image, QPoint centre, int angle) {
  if (!image || !image->pixels) return false;
  RectI b;
  GetRotatedRectBounds(&b, 0, 0, image->width, image->height, centre.x(), centre.y(), angle);
  PassSurface rotated;
  if (!rotated.Create(b.width(), b.height())) return false;
  QPainter* g = rotated.graphics();
  g->translate(-b.l, -b.t);
  g->translate(centre);
  g->rotate(angle);
  g->translate(-centre);
  DrawImageAtOrigin(image->pixels, g, image->width, image->height, AlphaKind::kPremultiplied);
  orvella::freeImagePixels(image->pixels);
  *image = stImage{rotated.Release(), orvella::saturateToInt32(int64_t{image->x} + b.l),
                   orvella::saturateToInt32(int64_t{image->y} + b.t), b.width(), b.height()};
  return true;
}
