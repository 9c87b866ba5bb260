/*
 * Adapts a project page to the calls the play engine makes on a page. Each call goes on to the
 * held CPageManager, and without one it does nothing or returns a neutral value. The drawing calls
 * wrap the engine's own pixel buffers as images, so a painter and the raw pointer reach the same
 * bytes and no frame is copied. Animation layers found on the page are turned into hold layers,
 * each with its own media player.
 */
#include "playout/project_engine_page.h"

#include <QImage>
#include <QPainter>

#include "objects/animation_layer.h"
#include "objects/media_draw.h"
#include "project/page_manager.h"
#include "render/media_player.h"
#include "render/pixel_buffer.h"

namespace orvella {

namespace {

// The engine's buffer seen as an image of the same bytes, with a painter on it.
struct WrappedBuffer {
  // The image neither copies nor owns the pixels, so the buffer must outlive this object. Rows are
  // packed without padding: a width of 1920 gives 7680 bytes per row. With null pixels no painter
  // is made and graphics() returns null.
  WrappedBuffer(uint32_t* pixels, int width, int height)
      : image(reinterpret_cast<uchar*>(pixels), width, height, width * 4,
              QImage::Format_ARGB32_Premultiplied) {
    if (pixels) painter = CreateHQGraphics(&image, true);
  }
  QPainter* graphics() const { return painter.get(); }

  QImage image;
  std::unique_ptr<QPainter> painter;  // ends before the image goes
};

bool usableSize(int width, int height) { return width > 0 && height > 0; }

}  // namespace

ProjectEnginePage::ProjectEnginePage(std::shared_ptr<CPageManager> page) : page_(std::move(page)) {}

// The shared pointer has no owner yet still tests true for a non-null page, so the null checks in
// the other methods work as usual. Copying it does not keep the page alive.
std::unique_ptr<ProjectEnginePage> ProjectEnginePage::borrow(CPageManager* page) {
  // No owner: the pointer alone, which the project keeps valid.
  return std::make_unique<ProjectEnginePage>(std::shared_ptr<CPageManager>(std::shared_ptr<void>(), page));
}

stPageEffect* ProjectEnginePage::GetPageEffect() {
  if (!page_) return nullptr;
  // The engine's speed keys change the block of the page on air in place; the page itself is
  // not const, only its accessor is.
  return const_cast<stPageEffect*>(&page_->effect());
}

// Without a page the result is 0 and padding is left unwritten.
int ProjectEnginePage::GetScrollBandCount(int* padding, int width, int height) {
  return page_ ? page_->GetScrollBandCount(padding, width, height) : 0;
}

void ProjectEnginePage::RenderScrollBand(int band, uint32_t* target, int width, int height) {
  if (!page_ || !target || !usableSize(width, height)) return;
  WrappedBuffer buffer(target, width, height);
  page_->RenderScrollBand(band, buffer.graphics(), target, width, height, 0);
}

int ProjectEnginePage::HasBlinkingObject() { return page_ && page_->HasBlinkingObject() ? 1 : 0; }

int ProjectEnginePage::GetBlinkSpeed() { return page_ ? page_->blink().speed : 4; }

// Appends to layers without clearing it, so earlier entries stay. The scale comes from the height
// alone; the width is only checked to be positive.
void ProjectEnginePage::CollectAnimationLayers(std::vector<HoldLayer>* layers, int width, int height) {
  if (!page_ || !layers || !usableSize(width, height)) return;
  const QPointF scale = outputScaleFactors(height);
  std::vector<stAniInfo> found;
  page_->CollectAnimationLayers(&found, static_cast<float>(scale.x()), static_cast<float>(scale.y()));
  for (const stAniInfo& info : found) layers->push_back(holdLayerFrom(info));
}

int ProjectEnginePage::IsScrollPage() { return page_ && page_->IsScrollPage() ? 1 : 0; }

void ProjectEnginePage::BeginScrollPlayout(int width, int height) {
  if (page_) page_->BeginScrollPlayout(width, height);
}

void ProjectEnginePage::EndScrollPlayout() {
  if (page_) page_->EndScrollPlayout();
}

int ProjectEnginePage::IsAnimatedStillPage() { return page_ && page_->IsAnimatedStillPage() ? 1 : 0; }

// Buffer A is required, but B may be null: the page then receives a null painter and a null
// pointer for it.
void ProjectEnginePage::RenderPlayoutFrame(uint32_t* bufferA, uint32_t* bufferB, int width, int height) {
  if (!page_ || !bufferA || !usableSize(width, height)) return;
  WrappedBuffer a(bufferA, width, height);
  WrappedBuffer b(bufferB, width, height);
  page_->RenderPlayoutFrame(a.graphics(), bufferA, b.graphics(), bufferB, width, height);
}

// Makes a player on every call; fields not set here keep HoldLayer's defaults.
HoldLayer holdLayerFrom(const stAniInfo& info) {
  HoldLayer layer;
  layer.player = makeMediaPlayer(info.file);
  layer.rect = info.rect;
  layer.repeatCount = info.settings.repeatCount;
  return layer;
}

}  // namespace orvella
