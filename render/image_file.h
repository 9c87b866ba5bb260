// Image files decoded into 32-bit straight-alpha pixels. TGA files are read by our own reader
// (render/tga_file.h), chosen by the file's extension alone; of the others, a file that begins as
// a bitmap does is read by our own BMP reader (render/bmp_image.h), JPEG, PNG, GIF (its first
// frame) and TIFF (its first page) by Qt's image readers, except the PNG and TIFF forms they get
// wrong (render/png_image.h, render/tiff_image.h). A GIF cut short in its first frame is refused,
// and its screen outside that frame is transparent (render/gif_frame.h). Sizes and pixels are as
// the picture is shown: a JPEG or TIFF file turned as its EXIF orientation says.
#pragma once

#include <cstdint>

#include <QSize>
#include <QString>

#include "render/decoded_image.h"

namespace orvella {

// Whether the path names a TGA file (extension "tga" in any case).
bool isTgaPath(const QString& path);

}  // namespace orvella

// Null when the file is missing, of a refused format or size, or does not decode.
orvella::DecodedImage LoadImageFile(const QString& path);
// The image resized to `size` (area averaging) for a preview or a thumbnail, behind the same
// checks as LoadImageFile. A JPEG file is decoded at the smallest eighth of its size that is at
// least twice `size`, a TGA file sampled down to twice `size` (LoadTgaFileSampled), other files at
// full size. Null as LoadImageFile, or for a size outside the limits.
orvella::DecodedImage LoadImageFileScaled(const QString& path, QSize size);
// The image's size without decoding its pixels; 0 x 0 when it cannot be read.
QSize GetImageFileSize(const QString& path);
// Decodes into buffer (size.width() * size.height() pixels) only when the image has exactly that
// size. A file of another size, or one that cannot be read, leaves the buffer untouched; a TGA file
// whose pixel data turns out to be corrupt may have written part of it.
bool LoadImageFileInto(const QString& path, uint32_t* buffer, QSize size);
