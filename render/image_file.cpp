#include "render/image_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTransform>

#include "platform/folders.h"
#include "platform/read_only_file.h"
#include "render/bmp_image.h"
#include "render/gif_frame.h"
#include "render/image_ops.h"
#include "render/png_image.h"
#include "render/rect_i.h"
#include "render/tga_file.h"
#include "render/tiff_image.h"

namespace orvella {

namespace {

// The formats the program reads besides TGA. Qt's other readers (its own TGA reader among them)
// are never used, whatever the file's content.
bool formatAllowed(const QByteArray& format) {
  static const char* const kFormats[] = {"bmp", "jpeg", "png", "gif", "tiff"};
  for (const char* f : kFormats)
    if (format == f) return true;
  return false;
}

// Qt's GIF reader decodes into a picture of its own, which it clears first.
bool clearsItsOwnPicture(const QByteArray& format) { return format == "gif"; }

// The size as shown, of a picture stored at `stored` and turned by `t`.
QSize turned(QSize stored, QImageIOHandler::Transformations t) {
  return t & QImageIOHandler::TransformationRotate90 ? stored.transposed() : stored;
}

// The stored picture turned as its EXIF orientation says, as every viewer shows it: mirrored or
// flipped first, then turned a quarter clockwise.
QImage oriented(QImage image, QImageIOHandler::Transformations t) {
  if (t == QImageIOHandler::TransformationNone) return image;
  image = std::move(image).mirrored(t & QImageIOHandler::TransformationMirror, t & QImageIOHandler::TransformationFlip);
  if (t & QImageIOHandler::TransformationRotate90) image = image.transformed(QTransform().rotate(90));
  return image;
}

// Our decoder's pixels as an image, without a copy.
QImage wrapped(DecodedImage decoded) {
  uint32_t* pixels = decoded.pixels.release();
  return QImage(reinterpret_cast<uchar*>(pixels), decoded.width, decoded.height, qsizetype{decoded.width} * 4,
                QImage::Format_ARGB32, [](void* p) { delete[] static_cast<uint32_t*>(p); }, pixels);
}

// The pixels of a GIF's screen outside its first frame, transparent.
void clearAround(QImage& image, QRect frame) {
  const QRect inside = frame.intersected(image.rect());
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
    if (inside.isEmpty() || y < inside.top() || y > inside.bottom()) {
      std::fill_n(row, image.width(), 0u);
    } else {
      std::fill(row, row + inside.left(), 0u);
      std::fill(row + inside.right() + 1, row + image.width(), 0u);
    }
  }
}

// A reader over an opened regular file, with the format decided by the content and the pixel
// allocation limited; null image size when the file cannot be read this way. Sizes are as the
// picture is shown, after its orientation.
class LimitedReader {
 public:
  explicit LimitedReader(const ReadOnlyFile& file) : file_(file) {
    if (!file.isOpen() || !device_.open(file.fd(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) return;
    const QSize s = start();
    if (s.isValid() && imageSizeAllowed(s.width(), s.height())) size_ = s;
  }

  QSize size() const { return turned(size_, transformation_); }
  bool isJpeg() const { return reader_.format() == "jpeg"; }

  // Back to the file's start after a failed read.
  bool rewind() { return device_.seek(0) && start() == size_; }

  // Decode at `scaled` (as shown) from here on, where the format's reader can do that itself (JPEG).
  void setScaledSize(QSize scaled) {
    scaled_ = scaled.isValid() ? turned(scaled, transformation_) : QSize();
    reader_.setScaledSize(scaled_);
  }

  // The decoded image as straight-alpha 32-bit pixels; null on failure or a size other than the
  // header's. The forms Qt's readers get wrong are decoded by ours, or refused.
  QImage read() {
    if (size_.isEmpty()) return {};
    const QByteArray format = reader_.format();
    if (!scaled_.isValid() && (format == "png" || format == "tiff")) {
      std::optional<DecodedImage> own =
          format == "png" ? readKeyedPng16(file_) : readTiffPlanesOrPremultipliedGrey(file_);
      if (own) return own->size() == size_ ? oriented(wrapped(std::move(*own)), transformation_) : QImage();
    }
    if (format != "gif") return readThroughQt();
    // A GIF cut short in its first frame is refused, as a cut-short bitmap is.
    const std::optional<GifFirstFrame> frame = readGifFirstFrame(file_);
    if (frame && !frame->complete) return {};
    QImage image = readThroughQt();
    if (frame && !image.isNull()) clearAround(image, frame->rect);
    return image;
  }

 private:
  // Qt's readers leave the pixels a short or run-length file never reaches as the allocator gave
  // them, so the image is decoded into one cleared beforehand; a reader that allocates its own
  // (its format was not the one it announced) is run again into a cleared image of the format it
  // chose.
  QImage readThroughQt() {
    const QSize size = scaled_.isValid() ? scaled_ : size_;
    QImage::Format format = reader_.imageFormat();
    if (format == QImage::Format_Invalid) format = QImage::Format_ARGB32;
    const bool ownCleared = clearsItsOwnPicture(reader_.format());
    for (int attempt = 0; attempt < 2; ++attempt) {
      if (attempt > 0 && !rewind()) return {};
      QImage image(size, format);
      if (image.isNull()) return {};
      image.fill(0);
      const uchar* cleared = image.constBits();
      if (!reader_.read(&image) || image.isNull() || image.size() != size) return {};
      if (image.constBits() == cleared || ownCleared)
        return oriented(image.convertToFormat(QImage::Format_ARGB32), transformation_);
      format = image.format();
    }
    return {};
  }

  // A new reader over the device from its current place; the header's size as stored, or an
  // invalid size for a refused format.
  QSize start() {
    reader_.setDevice(nullptr);
    reader_.setDevice(&device_);
    reader_.setAutoTransform(false);  // turned by oriented(), once the stored size is checked
    reader_.setAllocationLimit(static_cast<int>(kMaxImageBytes >> 20));
    reader_.setScaledSize(scaled_);
    if (!formatAllowed(reader_.format())) return {};
    transformation_ = reader_.transformation();
    return reader_.size();
  }

  const ReadOnlyFile& file_;
  QFile device_;
  QImageReader reader_;
  QSize size_;
  QSize scaled_;
  QImageIOHandler::Transformations transformation_ = QImageIOHandler::TransformationNone;
};

// Bitmap files are read by our own reader, whatever their name says; the rest by Qt's.
bool isBmpFile(const ReadOnlyFile& file) {
  uint8_t head[2] = {};
  return file.isOpen() && file.size() >= sizeof head && file.readAt(0, head, sizeof head) && isBmpData(head);
}

// The bytes of a bitmap file its reader may need: the largest picture's pixels and room for its
// headers and palette. A longer file is read that far; what lies past it is no pixel of a picture
// we would take.
constexpr uint64_t kMaxBmpBytes = static_cast<uint64_t>(kMaxImageBytes) + (uint64_t{1} << 20);
// The file header, the largest info header and bit fields after it: all the size needs.
constexpr uint64_t kBmpHeadBytes = 14 + 124 + 16;

struct FileBytes {
  std::unique_ptr<uint8_t[]> data;
  size_t size = 0;
  std::span<const uint8_t> span() const { return {data.get(), size}; }
};

FileBytes readBytes(const ReadOnlyFile& file, uint64_t most) {
  FileBytes out;
  out.size = static_cast<size_t>(std::min(file.size(), most));
  out.data = std::make_unique_for_overwrite<uint8_t[]>(std::max<size_t>(out.size, 1));
  if (!file.readAt(0, out.data.get(), out.size)) return {};
  return out;
}

DecodedImage loadBmp(const ReadOnlyFile& file) {
  const FileBytes bytes = readBytes(file, kMaxBmpBytes);
  return bytes.data ? decodeBmpImage(bytes.span()) : DecodedImage{};
}

QSize bmpSize(const ReadOnlyFile& file) {
  const FileBytes bytes = readBytes(file, kBmpHeadBytes);
  return bytes.data ? bmpImageSize(bytes.span()) : QSize();
}

// The smallest size of at least twice `shown` that the JPEG reader decodes directly, in eighths
// of the image. An eighth's own shrinking differs from area averaging by a level or two; two or
// more decoded pixels averaged into each shown one bring that within a level. Qt picks num/8
// with num = ceil(8 / f), f the smaller of the two shrink factors, and scales any other size
// itself, into a picture of its own that read() would not take. The full size when no eighth fits.
QSize jpegDecodeSize(QSize full, QSize shown) {
  for (int num = 1; num < 8; ++num) {
    const QSize s((full.width() * num + 7) / 8, (full.height() * num + 7) / 8);
    if (s.width() < 2 * shown.width() || s.height() < 2 * shown.height()) continue;
    const double f = std::min(static_cast<double>(full.width()) / s.width(),
                              static_cast<double>(full.height()) / s.height());
    if (std::clamp(static_cast<int>(std::ceil(8 / f)), 1, 8) == num) return s;
  }
  return full;
}

// The picture at the smallest size its reader decodes directly that is at least `shown`.
QImage readForPreview(const ReadOnlyFile& file, QSize shown) {
  LimitedReader reader(file);
  if (!reader.size().isValid()) return {};
  if (reader.isJpeg()) {
    const QSize decode = jpegDecodeSize(reader.size(), shown);
    if (decode != reader.size()) {
      reader.setScaledSize(decode);
      QImage image = reader.read();
      // Should this Qt choose another eighth, the picture is decoded at its full size.
      if (!image.isNull()) return image;
      reader.setScaledSize(QSize());
      if (!reader.rewind()) return {};
    }
  }
  return reader.read();
}

// The pixels of `image` (32 bits a pixel, rows packed) resized to `size` by area averaging.
DecodedImage resized(const uint32_t* pixels, QSize from, QSize size) {
  DecodedImage out;
  out.pixels = std::make_unique<uint32_t[]>(static_cast<size_t>(size.width()) * static_cast<size_t>(size.height()));
  if (!ResizeImage(out.pixels.get(), RectI{0, 0, size.width(), size.height()}, pixels,
                   RectI{0, 0, from.width(), from.height()}, kResizeHighQuality)) {
    return {};
  }
  out.width = size.width();
  out.height = size.height();
  return out;
}

void copyRows(const QImage& image, uint32_t* out) {
  const size_t rowBytes = static_cast<size_t>(image.width()) * 4;
  for (int y = 0; y < image.height(); ++y)
    std::memcpy(out + static_cast<size_t>(y) * image.width(), image.constScanLine(y), rowBytes);
}

}  // namespace

bool isTgaPath(const QString& path) {
  return GetExtension(path).compare(u"tga", Qt::CaseInsensitive) == 0;
}

}  // namespace orvella

using orvella::DecodedImage;

DecodedImage LoadImageFile(const QString& path) {
  if (orvella::isTgaPath(path)) return LoadTgaFile(path);
  orvella::ReadOnlyFile file;
  if (!file.open(path)) return {};
  if (orvella::isBmpFile(file)) return orvella::loadBmp(file);
  const QImage image = orvella::LimitedReader(file).read();
  if (image.isNull()) return {};
  DecodedImage out;
  out.width = image.width();
  out.height = image.height();
  out.pixels = std::make_unique<uint32_t[]>(static_cast<size_t>(out.width) *
                                           static_cast<size_t>(out.height));
  orvella::copyRows(image, out.pixels.get());
  return out;
}

DecodedImage LoadImageFileScaled(const QString& path, QSize size) {
  if (!orvella::imageSizeAllowed(size.width(), size.height())) return {};
  if (orvella::isTgaPath(path)) {
    // Two sampled pixels or more averaged into each shown one keep the preview within a level of
    // the whole picture averaged, as with JPEG's eighths.
    const DecodedImage sampled = LoadTgaFileSampled(path, 2 * size);
    return sampled.isNull() ? DecodedImage{} : orvella::resized(sampled.pixels.get(), sampled.size(), size);
  }
  orvella::ReadOnlyFile file;
  if (!file.open(path)) return {};
  if (orvella::isBmpFile(file)) {
    const DecodedImage full = orvella::loadBmp(file);
    return full.isNull() ? DecodedImage{} : orvella::resized(full.pixels.get(), full.size(), size);
  }
  const QImage image = orvella::readForPreview(file, size);
  if (image.isNull()) return {};
  return orvella::resized(reinterpret_cast<const uint32_t*>(image.constBits()), image.size(), size);
}

QSize GetImageFileSize(const QString& path) {
  if (orvella::isTgaPath(path)) return ReadTgaSize(path);
  orvella::ReadOnlyFile file;
  QSize s;
  if (file.open(path)) s = orvella::isBmpFile(file) ? orvella::bmpSize(file) : orvella::LimitedReader(file).size();
  return s.isValid() && orvella::imageSizeAllowed(s.width(), s.height()) ? s : QSize(0, 0);
}

bool LoadImageFileInto(const QString& path, uint32_t* buffer, QSize size) {
  if (!buffer || size.isEmpty()) return false;
  if (orvella::isTgaPath(path)) return LoadTgaFileInto(path, buffer, size);
  orvella::ReadOnlyFile file;
  if (!file.open(path)) return false;
  if (orvella::isBmpFile(file)) {
    if (orvella::bmpSize(file) != size) return false;
    const DecodedImage image = orvella::loadBmp(file);
    if (image.size() != size) return false;
    std::copy_n(image.pixels.get(), static_cast<size_t>(size.width()) * static_cast<size_t>(size.height()), buffer);
    return true;
  }
  orvella::LimitedReader reader(file);
  if (reader.size() != size) return false;
  const QImage image = reader.read();
  if (image.isNull()) return false;
  orvella::copyRows(image, buffer);
  return true;
}
