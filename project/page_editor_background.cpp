/*
 * Keeps one decoded image and one scaled copy, so a repeated request for the same path and size
 * returns the same pixels without reading the file again. A new path drops both, a new size only
 * the copy. The returned pointer stays owned by the cache and lasts until another path or size is
 * asked for or Free runs.
 */
#include <new>

#include "project/page_render.h"
#include "render/image_file.h"
#include "render/image_ops.h"

namespace orvella {

namespace {

// The editor background image is scaled into the page linearly.
constexpr int kEditorBackgroundResize = kResizeLinear;

}  // namespace

const uint32_t* EditorBackgroundCache::scaled(const QString& path, int width, int height) {
  if (path != path_) Free();
  path_ = path;
  if (!image_) {
    if (tried_) return nullptr;
    // Set before loading, so a file that fails is not read again until the path changes or Free
    // runs.
    tried_ = true;
    DecodedImage decoded = LoadImageFile(path);
    if (decoded.isNull()) return nullptr;
    image_ = std::move(decoded.pixels);
    imageWidth_ = decoded.width;
    imageHeight_ = decoded.height;
  }
  if (scaled_ && scaledWidth_ == width && scaledHeight_ == height) return scaled_.get();
  scaled_.reset();
  scaledWidth_ = 0;
  scaledHeight_ = 0;
  if (width < 1 || height < 1 || !imageSizeAllowed(width, height)) return nullptr;
  scaled_.reset(new (std::nothrow) uint32_t[static_cast<size_t>(width) * height]);
  if (!scaled_ || !ResizeImage(scaled_.get(), {0, 0, width, height}, image_.get(),
                               {0, 0, imageWidth_, imageHeight_}, kEditorBackgroundResize)) {
    scaled_.reset();
    return nullptr;
  }
  scaledWidth_ = width;
  scaledHeight_ = height;
  return scaled_.get();
}

void EditorBackgroundCache::Free() {
  path_.clear();
  tried_ = false;
  image_.reset();
  imageWidth_ = 0;
  imageHeight_ = 0;
  scaled_.reset();
  scaledWidth_ = 0;
  scaledHeight_ = 0;
}

}  // namespace orvella
