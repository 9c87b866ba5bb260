/*
 * Draws a page into the view's image and into the buffers for thumbnails, export and playout. The
 * editor path goes through RenderExcept: background first, then the objects in list order, then
 * the guides, which are written straight into the image's pixels. DrawHandles is a separate pass
 * that has to follow it, because a new render paints over the handles, and the view shows nothing
 * new until an area is invalidated. The output paths leave out guides, handles and the editor
 * background, and work at the size they are given. A still page is drawn whole for a playout
 * frame, while crawl and roll pages are prepared there and delivered band by band.
 */
#include "project/page_render.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include <QFileInfo>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>

#include "objects/animation_layer.h"
#include "project/frame_sizes.h"
#include "project/page_manager.h"

#include <utility>
#include "records/environment.h"
#include "render/image_ops.h"
#include "render/pixel_buffer.h"
#include "render/render_math.h"

using orvella::kGuideBlack;
using orvella::kGuideRed;
using orvella::RectI;

namespace {

// The 720 x 480 area centred in a 1920 x 1080 frame.
constexpr int32_t kSdAreaLeft = 600;
// Half of what the smaller area leaves over: (1080 - 480) / 2 = 300 here and (1920 - 720) / 2 =
// 600 for the left edge. The far edges add 480 and 720.
constexpr int32_t kSdAreaTop = 300;
constexpr int32_t kSdAreaRight = 1320;
constexpr int32_t kSdAreaBottom = 780;

// The page pixels as the guides write them. Every write is checked, so guides that reach past
// the page (a margin of 0, a wild setting from a file) are cut at its edge.
struct PagePixels {
  // Borrowed from the QImage under the painter, so it must not outlive the drawing call that asked
  // for it.
  uint32_t* data = nullptr;
  int width = 0;
  int height = 0;

  explicit operator bool() const { return data != nullptr; }
  // Coordinates are 64-bit so that a far-off guide position is compared as it is and not wrapped
  // into the page by a narrower type.
  void put(int64_t x, int64_t y, uint32_t colour) {
    if (x >= 0 && x < width && y >= 0 && y < height) data[y * width + x] = colour;
  }
};

// Only a TGA picture's alpha lets the editor background show through.
bool showsEditorBackground(const QString& pictureName) {
  // The upper-casing makes "logo.tga" and "LOGO.TGA" count alike; a name without a suffix counts
  // as opaque.
  return QFileInfo(pictureName).suffix().toUpper() == QLatin1String("TGA");
}

// The pixels under the view's drawing surface: a 32-bit image without row padding.
PagePixels pixelsUnder(QPainter* surface) {
  QPaintDevice* device = surface ? surface->device() : nullptr;
  // The device type has to be known before the static_cast below, since a painter can also stand
  // on a device that is no QImage.
  if (!device || device->devType() != QInternal::Image) return {};
  auto* image = static_cast<QImage*>(device);
  // In these formats a pixel is one 32-bit 0xAARRGGBB value. The guide colours are opaque, so
  // their value is the same with straight and premultiplied alpha.
  const bool format32 = image->format() == QImage::Format_ARGB32_Premultiplied ||
                        image->format() == QImage::Format_ARGB32 ||
                        image->format() == QImage::Format_RGB32;
  // PagePixels finds a pixel at y * width + x, which is right only when the rows follow each other
  // without a gap.
  if (!format32 || image->isNull() || image->bytesPerLine() != image->width() * 4) return {};
  return {reinterpret_cast<uint32_t*>(image->bits()), image->width(), image->height()};
}

// The black and red double frame of the safety zones and the SD area, from (x0, y0) to
// (x1, y1): the horizontal lines, then the vertical ones over them. Only the part inside the
// page is walked.
void drawDoubleFrame(PagePixels& page, int64_t x0, int64_t y0, int64_t x1, int64_t y1,
                     bool horizontal, bool vertical) {
  // x1 and y1 are the lines' own positions, not one past them. With y1 equal to a page height of
  // 540, the black line falls on row 540 and put drops it, while the red one on row 539 stays.
  if (horizontal) {
    for (int64_t x = std::max<int64_t>(x0, 0); x < std::min<int64_t>(x1, page.width); ++x) {
      page.put(x, y0, kGuideBlack);
      page.put(x, y1, kGuideBlack);
      page.put(x, y0 + 1, kGuideRed);
      page.put(x, y1 - 1, kGuideRed);
    }
  }
  if (vertical) {
    for (int64_t y = std::max<int64_t>(y0, 0); y < std::min<int64_t>(y1, page.height); ++y) {
      page.put(x0, y, kGuideBlack);
      page.put(x1, y, kGuideBlack);
      // On row y0 the red pixels would break the black top line, and on row y1 - 1 the horizontal
      // pass has already drawn red. With vertical lines alone, the red ones are therefore one row
      // shorter at each end.
      if (y == y0 || y == y1 - 1) continue;
      page.put(x0 + 1, y, kGuideRed);
      page.put(x1 - 1, y, kGuideRed);
    }
  }
}

// The background picture at output size into pixels A and, when B is given, the same into B:
// the alternate blink picture is the background alone.
void renderBackgroundAt(orvella::PageBackground* background, uint32_t* pixelsA,
                        QPainter* graphicsB, uint32_t* pixelsB, int32_t width, int32_t height) {
  // A page without an enabled background leaves both buffers as the caller passed them.
  if (!background || !background->isEnabled() || !pixelsA) return;
  background->RenderAt(pixelsA, width, height);
  if (graphicsB && pixelsB)
    CopyImageRect(pixelsB, width, height, 0, 0, width, height, pixelsA, width, height, 0, 0);
}

}  // namespace

// Editor ---------------------------------------------------------------------------------------

void CPageManager::Render() { RenderExcept(nullptr); }

// The object to leave out is found by address, so null leaves out none. The animation preview uses
// this to get the page beneath the object it is playing.
void CPageManager::RenderExcept(const CLMXObject* left) {
  if (!drawingSurface()) return;
  RenderBackground();
  for (const auto& object : objects_) {
    if (object.get() == left) continue;
    object->Draw();
    object->DrawBlinkMarks();
    object->DrawTypingMarks();
  }
  // The margins live in the environment, so without a frame there are no zones to draw. The other
  // guides look up what they need themselves.
  const stEnvironment* env = frame() ? frame()->environment() : nullptr;
  if (env) {
    DrawSafetyZone(env->safetyZone1Margin);
    DrawSafetyZone(env->safetyZone2Margin);
  }
  DrawSDArea();
  DrawCentreLines();
  DrawGrid();
}

// Paints the bottom layer by one of two routes: an opaque picture is copied and ends the work,
// while a TGA picture is blended over the editor background chosen in the environment. Only a
// surface that pixelsUnder accepts is painted.
void CPageManager::RenderBackground() {
  QPainter* surface = drawingSurface();
  PagePixels page = pixelsUnder(surface);
  if (!page) return;
  const orvella::PageBackground* picture =
      background_ && background_->isEnabled() && background_->workPixels() ? background_.get()
                                                                           : nullptr;
  const QSize workSize = picture ? picture->workSize() : QSize();
  // A picture with alpha (TGA) shows the editor background through it; any other covers it.
  if (picture && !showsEditorBackground(picture->fileName())) {
    CopyImageRect(page.data, page.width, page.height, 0, 0, page.width, page.height,
                  picture->workPixels(), workSize.width(), workSize.height(), 0, 0);
    return;
  }

  // Every kind that draws covers the whole page, so nothing of the last render stays behind.
  const stEnvironment* env = frame() ? frame()->environment() : nullptr;
  // Without an environment no editor background is drawn, and a TGA picture is blended over
  // whatever the page already holds.
  if (env) {
    const int32_t kind = env->backgroundKind;
    const uint32_t colour = env->backgroundColor;
    if (kind == 0) {
      FillImage(colour, page.data, page.width, page.height);
    } else if (kind == 1) {
      DrawCheckerboard(page.data, page.width, page.height, env->checkerSize);
    } else if (kind == 2) {
      // frame() cannot be null here, because env was read from it. The cache returns the image
      // already scaled to the page, so the copy below is one to one.
      orvella::EditorBackgroundCache* cache = frame()->editorBackgroundCache();
      const uint32_t* image =
          cache ? cache->scaled(orvella::backgroundImagePath(*env), page.width, page.height)
                : nullptr;
      // An image that cannot be loaded gives the plain colour instead of leaving the last
      // render's pixels under the objects.
      if (image)
        CopyImageRect(page.data, page.width, page.height, 0, 0, page.width, page.height, image,
                      page.width, page.height, 0, 0);
      else
        FillImage(colour, page.data, page.width, page.height);
    }
  }
  // Only a TGA picture gets this far. It is blended through the painter, not copied, so that the
  // background just drawn shows through its alpha.
  if (picture)
    DrawImageAtOrigin(picture->workPixels(), surface, workSize.width(), workSize.height(),
                      orvella::AlphaKind::kStraight);
}

// Only adds handles to the page pixels. Taking away those of a deselected object needs a Render
// first.
void CPageManager::DrawHandles() {
  if (!drawingSurface()) return;
  for (CLMXObject* object : selection_) object->DrawHandles();
}

// The percentage covers both sides together, so each side gets half. With a frame 1920 wide, zoom
// 50 and a margin of 10, m = 50 * 10 / 10000 * 1920 * 0.5 = 48 pixels. The top and bottom margins
// use the same m, taken from the width and not from the height.
void CPageManager::DrawSafetyZone(int32_t marginPercent) {
  const stEnvironment* env = frame() ? frame()->environment() : nullptr;
  if (!env || !env->safetyZonesOn) return;
  PagePixels page = pixelsUnder(drawingSurface());
  if (!page) return;
  const int32_t frameWidth =
      (project_ && project_->formatIndex() == 0 ? orvella::kFrameSD : orvella::kFrameHD).width();
  const int64_t m =
      RoundToInt(zoom() * static_cast<float>(marginPercent) / 10000.0f *
                          static_cast<float>(frameWidth) * 0.5f);
  const bool crawl = pageType_ == orvella::kPageCrawl;
  const bool roll = pageType_ == orvella::kPageRoll;
  // A crawl page gets only the horizontal lines, over its full width, and a roll page only the
  // vertical ones, over its full height. Other pages get the whole frame.
  const int64_t x0 = crawl ? 0 : m;
  const int64_t x1 = crawl ? page.width : page.width - m;
  const int64_t y0 = roll ? 0 : m;
  const int64_t y1 = roll ? page.height : page.height - m;
  drawDoubleFrame(page, x0, y0, x1, y1, !roll, !crawl);
}

void CPageManager::DrawSDArea() {
  if (pageType_ != orvella::kPageStill) return;
  const stEnvironment* env = frame() ? frame()->environment() : nullptr;
  if (!env || !env->markSdArea || !project_ || project_->formatIndex() != 1) return;
  PagePixels page = pixelsUnder(drawingSurface());
  if (!page) return;
  const double z = zoom();
  // Scales by the zoom and drops the fraction: at zoom 50 the area runs from (300, 150) to (660,
  // 390).
  const auto edge = [z](int32_t at) { return static_cast<int64_t>(z * at / 100.0); };
  drawDoubleFrame(page, edge(kSdAreaLeft), edge(kSdAreaTop), edge(kSdAreaRight),
                  edge(kSdAreaBottom), true, true);
}

// Unlike the other guides, these depend on no environment switch, only on the page being a still
// one.
void CPageManager::DrawCentreLines() {
  if (pageType_ != orvella::kPageStill) return;
  PagePixels page = pixelsUnder(drawingSurface());
  if (!page) return;
  // The pair straddles the middle: a page 960 wide gets red in column 479 and black in column 480.
  // The horizontal pair is drawn second and so covers the vertical one where they cross.
  const int c = page.width / 2;
  const int r = page.height / 2;
  for (int y = 0; y < page.height; ++y) {
    page.put(c - 1, y, kGuideRed);
    page.put(c, y, kGuideBlack);
  }
  for (int x = 0; x < page.width; ++x) {
    page.put(x, r - 1, kGuideRed);
    page.put(x, r, kGuideBlack);
  }
}

void CPageManager::DrawGrid() {
  const stEnvironment* env = frame() ? frame()->environment() : nullptr;
  if (!env || !env->gridOn) return;
  PagePixels page = pixelsUnder(drawingSurface());
  if (!page) return;
  // A step that truncates to nothing draws no grid.
  const int64_t step = static_cast<int64_t>(static_cast<double>(env->gridSpacing) * zoom() / 100.0);
  // A spacing of 1 at zoom 50 gives 0.5, cut to 0, and the loops below would then never advance. A
  // spacing of 20 gives a step of 10.
  if (step < 1) return;
  const uint32_t colour = env->gridColor;
  // The grid is single dots where the steps cross, not lines, and begins one step in from the top
  // and left edges.
  for (int64_t y = step; y < page.height; y += step)
    for (int64_t x = step; x < page.width; x += step) page.put(x, y, colour);
}

void CPageManager::InvalidatePageArea() {
  if (view_) view_->invalidate(pageRect_.inflated(1));
}

void CPageManager::InvalidateSelection() {
  const RectI area = intersect(GetSelectionBounds(), pageRect_);
  if (view_ && !area.isEmpty()) view_->invalidate(area);
}

// Both drawing passes come before the invalidation, so that the view is asked to repaint a
// finished page.
void CPageManager::RedrawPageArea() {
  Render();
  DrawHandles();
  InvalidatePageArea();
}

void CPageManager::Redraw() {
  const orvella::PageFrame* f = frame();
  // Until the frame has finished starting up only the background is drawn. A page without a frame
  // counts as started.
  if (!f || f->isStartupFinished()) {
    Render();
    DrawHandles();
  } else {
    RenderBackground();
  }
  if (view_) view_->invalidateAll();
}

// The cache belongs to the frame, so this makes the next render of any page load the image again.
void CPageManager::FreeBackgroundCache() {
  orvella::PageFrame* f = frame();
  if (orvella::EditorBackgroundCache* cache = f ? f->editorBackgroundCache() : nullptr)
    cache->Free();
}

// Thumbnail and export -------------------------------------------------------------------------

void CPageManager::RenderThumbnail() {
  if (!thumbnailPixels_ || thumbWidth_ < 1 || thumbHeight_ < 1) return;
  // The page is drawn at its full editor size first and scaled down afterwards.
  CRenderSurface second;
  if (!second.Create({pageWidth_, pageHeight_})) return;
  // The second pixels start transparent black; the editor background is no part of thumbnails.
  if (background_ && background_->isEnabled() && background_->workPixels()) {
    const QSize work = background_->workSize();
    CopyImageRect(second.pixels(), pageWidth_, pageHeight_, 0, 0, pageWidth_, pageHeight_,
                  background_->workPixels(), work.width(), work.height(), 0, 0);
  }
  // A thumbnail shows the page from its start, not the part the editor has scrolled to.
  const int32_t scrollX = std::exchange(scrollX_, 0);
  // Both offsets are put back straight after the loop. Keep any early return out of that stretch,
  // or the editor would be left at the page's start.
  const int32_t scrollY = std::exchange(scrollY_, 0);
  for (const auto& object : objects_) object->DrawTo(second.graphics());
  scrollX_ = scrollX;
  scrollY_ = scrollY;

  // Scaling and mirroring happen in a temporary, so a failed resize leaves the stored thumbnail as
  // it was.
  std::vector<uint32_t> thumb(static_cast<size_t>(thumbWidth_) * thumbHeight_);
  if (!ResizeImage(thumb.data(), {0, 0, thumbWidth_, thumbHeight_}, second.pixels(),
                   {0, 0, pageWidth_, pageHeight_}, orvella::kResizeHighQuality))
    return;
  // Stored bottom row first, as in the bitmap file.
  MirrorImage(thumb.data(), thumbWidth_, thumbHeight_, kMirrorTopBottom);
  std::memcpy(thumbnailPixels_.get(), thumb.data(), thumb.size() * sizeof(uint32_t));
}

void CPageManager::RenderForExport(QPainter* graphicsA, uint32_t* pixelsA, QPainter* graphicsB,
                                   uint32_t* pixelsB, int32_t width, int32_t height) {
  renderBackgroundAt(background_.get(), pixelsA, graphicsB, pixelsB, width, height);
  for (const auto& object : objects_)
    object->RenderScaled(graphicsA, graphicsB, width, height, 1.0f, 1.0f);
}

// Playout --------------------------------------------------------------------------------------

bool CPageManager::IsAnimatedStillPage() const {
  return pageType_ == orvella::kPageStill &&
         std::any_of(objects_.begin(), objects_.end(), [](const auto& object) {
           return object->GetType() == orvella::kObjectAnimation;
         });
}

bool CPageManager::HasBlinkingObject() const {
  return std::any_of(objects_.begin(), objects_.end(),
                     [](const auto& object) { return object->GetBlink(); });
}

// For a crawl or roll page the four buffers stay untouched here: the objects only prepare their
// images, and the pixels come later from RenderScrollBand.
void CPageManager::RenderPlayoutFrame(QPainter* graphicsA, uint32_t* pixelsA, QPainter* graphicsB,
                                      uint32_t* pixelsB, int32_t width, int32_t height) {
  if (pageType_ == orvella::kPageStill)
    RenderStillFrame(graphicsA, pixelsA, graphicsB, pixelsB, width, height);
  else if (IsScrollPage())
    PrepareScrollFrame(width, height);
}

void CPageManager::RenderStillFrame(QPainter* graphicsA, uint32_t* pixelsA, QPainter* graphicsB,
                                    uint32_t* pixelsB, int32_t width, int32_t height) {
  renderBackgroundAt(background_.get(), pixelsA, graphicsB, pixelsB, width, height);
  for (const auto& object : objects_)
    object->RenderOutputFrame(graphicsA, graphicsB, width, height);
}

void CPageManager::PrepareScrollFrame(int32_t width, int32_t height) {
  for (const auto& object : objects_) object->PrepareScrollImage(width, height);
}

void CPageManager::BeginScrollPlayout(int32_t width, int32_t height) {
  for (const auto& object : objects_) object->BeginScrollPlayout(width, height);
}

void CPageManager::EndScrollPlayout() {
  for (const auto& object : objects_) object->EndScrollPlayout();
}

// Counts the bands of one frame width (crawl) or height (roll) needed to play the farthest object
// extent. Where it returns 0 before the division, *padding is not written.
int32_t CPageManager::GetScrollBandCount(int32_t* padding, int32_t width, int32_t height) const {
  if (objects_.empty()) return 0;
  int64_t right = 0;
  int64_t bottom = 0;
  for (const auto& object : objects_) {
    const QSize extent = object->GetScrollExtent();
    right = std::max<int64_t>(right, extent.width());
    bottom = std::max<int64_t>(bottom, extent.height());
  }
  int64_t size = 0;
  int64_t extent = 0;
  if (pageType_ == orvella::kPageCrawl) {
    size = width;
    extent = right;
  } else if (pageType_ == orvella::kPageRoll) {
    size = height;
    extent = bottom;
  } else {
    return 0;
  }
  if (size < 1) return 0;
  // An extent that ends exactly on a band edge still gets the band after it.
  int64_t bands = extent / size;
  // At a width of 1920, an extent of 5000 gives 2 + 1 = 3 bands, and so does exactly 3840.
  if (extent > 0) ++bands;
  // The cap keeps the count within the return type and size * bands within 64 bits. Three bands of
  // 1920 travel 5760 pixels, which leaves 1664 over 2048s, so the padding is 384 and the total
  // 6144.
  bands = std::min<int64_t>(bands, INT32_MAX);
  // The travel rounded up to the next multiple of 2048; an exact multiple gets a whole 2048.
  if (padding) *padding = static_cast<int32_t>(2048 - (size * bands) % 2048);
  return static_cast<int32_t>(bands);
}

void CPageManager::RenderScrollBand(int32_t band, QPainter* graphics, uint32_t* target,
                                    int32_t width, int32_t height, int32_t extra) {
  RectI rect;
  if (pageType_ == orvella::kPageCrawl) {
    // Band 2 at a width of 1920 covers 3840 to 5760. The product is formed in 64 bits and then
    // saturated, so a huge band number ends at the limit instead of wrapping to a negative
    // position.
    rect.l = orvella::saturateToInt32(int64_t{band} * width);
    rect.r = orvella::saturateToInt32(int64_t{rect.l} + width);
    rect.b = height;
  } else if (pageType_ == orvella::kPageRoll) {
    rect.t = orvella::saturateToInt32(int64_t{band} * height);
    rect.r = width;
    rect.b = orvella::saturateToInt32(int64_t{rect.t} + height);
  } else {
    return;  // still pages are never played in bands
  }
  for (const auto& object : objects_) object->RenderScrollBand(rect, graphics, target, extra);
}

// Appends to the list without clearing it. An animation that cannot give its playout info is left
// out, so the list may be shorter than the number of animations.
void CPageManager::CollectAnimationLayers(std::vector<stAniInfo>* layers, float sx,
                                          float sy) const {
  if (!layers) return;
  for (const auto& object : objects_) {
    if (object->GetType() != orvella::kObjectAnimation) continue;
    const auto* source = dynamic_cast<const orvella::AnimationLayerSource*>(object.get());
    stAniInfo layer;
    if (source && source->GetPlayoutInfo(&layer, sx, sy)) layers->push_back(std::move(layer));
  }
}
