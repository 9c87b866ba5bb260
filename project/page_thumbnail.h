#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include <QString>

#include "project/frame_sizes.h"

// Page thumbnail files: "<time stamp>.page" in a project's Data folder, 32-bit BI_RGB bitmaps 300
// pixels wide. Pixel buffers hold the rows as the file does, bottom row first, 4 bytes a pixel.
// Names come from project files, so only bare names are accepted.

namespace orvella {
inline constexpr int kThumbnailWidth = kThumbHD.width();  // both formats'
inline constexpr int kThumbnailMaxHeight = kThumbSD.height();
inline constexpr char kThumbnailExtension[] = "page";
}  // namespace orvella

// Creates a black thumbnail file under a new name in `dataFolder` (never over an existing file)
// and returns a zero-filled width x height buffer for the page to draw into, with `name` set.
// Null when the size is not 300 wide and 1 to 225 high, the folder is empty (never the current
// folder), no name is free or the file cannot be written.
std::unique_ptr<uint8_t[]> NewPageThumbnail(const QString& dataFolder, QString* name, int width,
                                            int height);

// The pixels of a thumbnail file that is 300 wide and exactly `height` high. Null for a missing
// file, any other format or size, or a file too short for its pixels.
std::unique_ptr<uint8_t[]> LoadPageThumbnail(const QString& dataFolder, const QString& name,
                                             int height);

// As LoadPageThumbnail, into the start of `buffer`; false, with nothing written, when the file is
// not valid or the buffer is smaller than 300 x height x 4 bytes.
bool ReadPageThumbnail(const QString& dataFolder, const QString& name, std::span<uint8_t> buffer,
                       int height);

// Replaces the pixels of an existing thumbnail file of this size with the first width x height x 4
// bytes of `pixels`, keeping its headers byte for byte. The file is replaced as a whole, so a
// crash leaves the old or the new thumbnail. False, with the file unchanged, when it is not a
// thumbnail of this size or `pixels` is too short.
bool RewritePageThumbnail(const QString& dataFolder, const QString& name,
                          std::span<const uint8_t> pixels, int width, int height);
