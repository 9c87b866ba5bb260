#pragma once

// What a page's drawing shares with the shell: the guide colours and the editor-background image
// cache. The drawing itself is CPageManager's (page_manager.h, "Drawing and playout rendering").

#include <cstdint>
#include <memory>

#include <QString>

namespace orvella {

// Guides are written straight into the page pixels in these two colours.
inline constexpr uint32_t kGuideBlack = 0xFF000000;
inline constexpr uint32_t kGuideRed = 0xFFFF0000;

// The editor background image of the options, decoded once and kept scaled to the last page size
// asked for, so that a render only copies it. The main frame keeps one for all pages; UI thread
// only.
class EditorBackgroundCache {
 public:
  // The image at `path` scaled to width x height pixels (straight alpha). Null when it cannot be
  // loaded; a path that failed is not read again until Free or until another path is asked for.
  const uint32_t* scaled(const QString& path, int width, int height);
  // Forgets the image, so that the next request loads it again.
  void Free();
  bool isLoaded() const { return image_ != nullptr; }

 private:
  QString path_;
  bool tried_ = false;
  std::unique_ptr<uint32_t[]> image_;  // as decoded, straight alpha
  int imageWidth_ = 0;
  int imageHeight_ = 0;
  std::unique_ptr<uint32_t[]> scaled_;
  int scaledWidth_ = 0;
  int scaledHeight_ = 0;
};

}  // namespace orvella
