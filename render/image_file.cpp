#include "render/image_file.h"

#include <cstring>

#include <QFile>
#include <QImage>
#include <QImageReader>

#include "platform/folders.h"
#include "platform/read_only_file.h"
#include "render/tga_file.h"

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

// A reader over an opened regular file, with the format decided by the content and the pixel
// allocation limited; null image size when the file cannot be read this way.
class LimitedReader {
 public:
  explicit LimitedReader(const QString& path) {
    if (!file_.open(path) || !device_.open(file_.fd(), QIODevice::ReadOnly,
                                           QFileDevice::DontCloseHandle))
      return;
    const QSize s = start();
    if (s.isValid() && imageSizeAllowed(s.width(), s.height())) size_ = s;
  }

  QSize size() const { return size_; }

  // The decoded image as straight-alpha 32-bit pixels; null on failure or a size other than the
  // header's. Qt's readers leave the pixels a short or run-length file never reaches as the
  // allocator gave them, so the image is decoded into one cleared beforehand; a reader that
  // allocates its own (its format was not the one it announced) is run again into a cleared image
  // of the format it chose.
  QImage read() {
    if (size_.isEmpty()) return {};
    QImage::Format format = reader_.imageFormat();
    if (format == QImage::Format_Invalid) format = QImage::Format_ARGB32;
    for (int attempt = 0; attempt < 2; ++attempt) {
      if (attempt > 0 && !restart()) return {};
      QImage image(size_, format);
      if (image.isNull()) return {};
      image.fill(0);
      const uchar* cleared = image.constBits();
      if (!reader_.read(&image) || image.isNull() || image.size() != size_) return {};
      if (image.constBits() == cleared) return image.convertToFormat(QImage::Format_ARGB32);
      format = image.format();
    }
    return {};
  }

 private:
  // A new reader over the device from its current place; the header's size, or an invalid size
  // for a refused format.
  QSize start() {
    reader_.setDevice(nullptr);
    reader_.setDevice(&device_);
    reader_.setAutoTransform(false);  // EXIF orientation is not applied
    reader_.setAllocationLimit(static_cast<int>(kMaxImageBytes >> 20));
    if (!formatAllowed(reader_.format())) return {};
    return reader_.size();
  }

  bool restart() { return device_.seek(0) && start() == size_; }

  ReadOnlyFile file_;
  QFile device_;
  QImageReader reader_;
  QSize size_;
};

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
  orvella::LimitedReader reader(path);
  const QImage image = reader.read();
  if (image.isNull()) return {};
  DecodedImage out;
  out.width = image.width();
  out.height = image.height();
  out.pixels = std::make_unique<uint32_t[]>(static_cast<size_t>(out.width) *
                                           static_cast<size_t>(out.height));
  orvella::copyRows(image, out.pixels.get());
  return out;
}

QSize GetImageFileSize(const QString& path) {
  if (orvella::isTgaPath(path)) return ReadTgaSize(path);
  const QSize s = orvella::LimitedReader(path).size();
  return s.isValid() ? s : QSize(0, 0);
}

bool LoadImageFileInto(const QString& path, uint32_t* buffer, QSize size) {
  if (!buffer || size.isEmpty()) return false;
  if (orvella::isTgaPath(path)) return LoadTgaFileInto(path, buffer, size);
  orvella::LimitedReader reader(path);
  if (reader.size() != size) return false;
  const QImage image = reader.read();
  if (image.isNull()) return false;
  orvella::copyRows(image, buffer);
  return true;
}
