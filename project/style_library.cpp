/*
 * Keeps the style library: record lists for text, shape and colour styles, and folders of clip
 * art. A list is a count followed by fixed-size records, and a new style gets its thumbnail
 * written to the gallery folder first and its file name put into the record after that; saving the
 * list is a separate call. Clip art has no list: the image is copied in under a time stamp, its
 * thumbnail gets the same stamp plus "_TB", and listing the folder and pairing the names brings
 * the two together again. Thumbnails share one size and are stored as 24-bit BMP.
 */
#include "project/style_library.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>

#include "platform/bmp_file.h"
#include "platform/brush.h"
#include "platform/byte_reader.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "project/media_import.h"
#include "records/fixed_string.h"
#include "records/record_bytes.h"
#include "render/image_file.h"
#include "render/pixel_buffer.h"
#include "render/shape_image.h"
#include "render/text_image.h"

namespace orvella {

namespace {

// File names come from the clock, so a taken name is retried after a pause of 1 ms, which lets the
// stamp move on.
constexpr int kAttempts = 5;
constexpr uint32_t kHatchFore = 0xFF808080;
constexpr uint32_t kHatchBack = 0xFF0000FF;
constexpr int32_t kSampleCode = 0x41;     // 'A'
constexpr int32_t kSampleHangul = 0xD55C;
constexpr int32_t kSamplePoints = 26;

// The output is emptied first, so a failed load leaves an empty list and not the previous one.
template <typename T>
bool loadList(const QString& path, std::vector<T>* out) {
  out->clear();
  QByteArray bytes;
  if (!readWholeFile(path, &bytes, kMaxStyleListBytes)) return false;
  ByteReader r(bytes);
  const uint32_t count = r.u32();
  if (!r.ok()) return false;
  // A count beyond the file gives only the records that are there.
  const size_t n = std::min<size_t>(count, r.remaining() / sizeof(T));
  // The size is already limited by the bytes present, so a damaged count cannot cause a huge
  // allocation: a count of 1000 with room for 3 records gives 3, and a partial fourth is ignored.
  out->resize(n);
  for (size_t i = 0; i < n; ++i) {
    const std::span<const uint8_t> rec = r.bytes(sizeof(T));
    recordFromBytes(QByteArrayView(rec.data(), static_cast<qsizetype>(rec.size())), (*out)[i]);
  }
  return true;
}

// The old file is read before it is replaced because styleListBytes carries over whatever lies
// beyond the new records.
template <typename T>
bool saveList(const QString& path, std::span<const T> records) {
  QByteArray old;
  // An unreadable old file has no tail worth keeping; it is replaced whole.
  if (FileExists(path) && !readWholeFile(path, &old, kMaxStyleListBytes)) old.clear();
  const auto* bytes = reinterpret_cast<const uint8_t*>(records.data());
  const QByteArray out =
      styleListBytes(std::span<const uint8_t>(bytes, records.size_bytes()),
                     static_cast<uint32_t>(records.size()), old);
  return writeFileAtomically(path, out);
}

// The 24-bit format has no alpha and matches the depth that isStyleThumbnailBmp demands when the
// file is listed later.
QImage toThumbnail(const QImage& argb) { return argb.convertToFormat(QImage::Format_RGB888); }

QImage hatchedArgb() {
  QImage image(kStyleThumbWidth, kStyleThumbHeight, QImage::Format_ARGB32_Premultiplied);
  QPainter g(&image);
  g.fillRect(image.rect(), wideDownwardDiagonalHatch(kHatchFore, kHatchBack));
  return image;
}

// Renders one sample character of the style at the origin; the image's place is its offset.
bool renderSample(const stText& style, int32_t code, stImage* out) {
  // The style is const and the renderer takes pointers, so it works on local copies; only the
  // character code and the point size differ from the stored style.
  stCharAttr ch = style.character;
  ch.code = code;
  ch.font.desc.pointSize = kSamplePoints;
  const stTextParams params = style.textParams;
  const stLayerSet layers = style.layerSet;
  *out = stImage{nullptr, 0, 0, 0, 0};
  return RenderCharImage(out, &ch, &params, &layers, 0.0f, 0.0f, 1.0f, 1.0f, nullptr);
}

void drawAt(const stImage& image, QPainter* g, int x, int y) {
  // The copy shares the pixel pointer with the original, so the caller still owns the pixels and
  // frees them once.
  stImage placed = image;
  placed.x = x;
  placed.y = y;
  DrawImageRecord(&placed, g);
}

bool isBareFileName(const QString& name) {
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
  // Both separators are refused, as are control characters, so "a/b.bmp" and "a\b.bmp" both fail
  // on every platform.
  for (const QChar c : name)
    if (c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7F) return false;
  return true;
}

// The clip art's picture for its thumbnail, decoded at twice the size the thumbnail draws it (no
// larger than its own), so a photograph is not decoded whole to be shown at 90 x 48.
DecodedImage thumbnailPicture(const QString& path, bool stretch) {
  const QSize full = GetImageFileSize(path);
  if (full.isEmpty()) return {};
  const QSizeF thumb(kStyleThumbWidth, kStyleThumbHeight);
  // A 4000 x 3000 picture that keeps its proportions is drawn at 64 x 48 and so decoded at 128 x
  // 96; stretched, it is decoded at 180 x 96. A 50 x 40 picture stays at 50 x 40.
  const QSizeF drawn = stretch ? thumb : QSizeF(full).scaled(thumb, Qt::KeepAspectRatio);
  return LoadImageFileScaled(path, QSize(std::min(full.width(), int(std::ceil(2 * drawn.width()))),
                                         std::min(full.height(), int(std::ceil(2 * drawn.height())))));
}

bool addClipArt(StyleGallery gallery, const QString& imageFile, stPic* item) {
  const QFileInfo source(imageFile);
  if (!source.isFile() || source.size() > kMaxClipArtBytes) return false;
  const QString extension = source.suffix();
  if (!IsImageExtension(extension)) return false;
  const QString folder = styleFolder(gallery);
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const QString stamp = MakeTimeStampName();
    const QString image = stamp + '.' + extension;
    const QString thumb = stamp + QStringLiteral("_TB.BMP");
    // The image and its thumbnail must share one stamp, so a clash on either name discards the
    // stamp for both.
    if (FileExists(folder + image) || FileExists(folder + thumb)) continue;
    if (!copyToNewFile(imageFile, folder + image)) return false;
    const bool stretch = gallery == StyleGallery::BackPic;
    const DecodedImage decoded = thumbnailPicture(folder + image, stretch);
    QImage thumbnail;
    if (!decoded.isNull()) {
      // This image only wraps the decoded pixels without copying them, so `decoded` has to outlive
      // it. The thumbnail drawn from it has pixels of its own.
      const QImage picture(reinterpret_cast<const uchar*>(decoded.pixels.get()), decoded.width,
                           decoded.height, decoded.width * 4, QImage::Format_ARGB32);
      thumbnail = clipArtThumbnail(picture, stretch);
    }
    QByteArray bmp;
    QBuffer buffer(&bmp);
    if (thumbnail.isNull() || !buffer.open(QIODevice::WriteOnly) ||
        !thumbnail.save(&buffer, "BMP") || !writeNewFile(folder + thumb, bmp)) {
      // The copied image is taken back when its thumbnail cannot be made or written; left alone,
      // it would never be paired and so never appear.
      removeFile(folder + image);
      return false;
    }
    *item = stPic{thumb, image};
    return true;
  }
  return false;
}

}  // namespace

QString styleFolder(StyleGallery gallery) {
  // The order must follow the StyleGallery values, which index this table. The result ends in a
  // slash because callers append file names directly.
  static const char* const kNames[kStyleGalleryCount] = {"TEXT", "SHAPE", "COLOR", "BACKPIC",
                                                         "PICTURE"};
  return GetSharedDataFolder() + QStringLiteral("STYLE/") +
         QLatin1String(kNames[static_cast<int>(gallery)]) + '/';
}

bool loadStyleList(const QString& path, std::vector<stText>* out) { return loadList(path, out); }
bool loadStyleList(const QString& path, std::vector<stShape>* out) { return loadList(path, out); }
bool loadStyleList(const QString& path, std::vector<stColor>* out) { return loadList(path, out); }
bool saveStyleList(const QString& path, std::span<const stText> r) { return saveList(path, r); }
bool saveStyleList(const QString& path, std::span<const stShape> r) { return saveList(path, r); }
bool saveStyleList(const QString& path, std::span<const stColor> r) { return saveList(path, r); }

QByteArray styleListBytes(std::span<const uint8_t> records, uint32_t count, QByteArrayView old) {
  QByteArray out;
  out.reserve(static_cast<qsizetype>(std::max<size_t>(4 + records.size(), old.size())));
  // The count is stored low byte first whatever the machine: 258 becomes 02 01 00 00.
  for (int i = 0; i < 4; ++i) out.append(static_cast<char>((count >> (8 * i)) & 0xFF));
  out.append(reinterpret_cast<const char*>(records.data()), static_cast<qsizetype>(records.size()));
  // A shorter list does not shorten the file: with 1000 old bytes and 604 new ones, the last 396
  // old bytes stay behind. The loader ignores them because it stops at the count.
  if (old.size() > out.size()) out.append(old.sliced(out.size()));
  return out;
}

QString thumbnailName(const stText& s) { return packedFixedToString<260>(s.thumbnailName); }
QString thumbnailName(const stShape& s) { return packedFixedToString<260>(s.thumbnailName); }
QString thumbnailName(const stColor& s) { return packedFixedToString<260>(s.thumbnailName); }
bool setThumbnailName(stText* s, const QString& n) { return stringToPackedFixed<260>(n, s->thumbnailName); }
bool setThumbnailName(stShape* s, const QString& n) { return stringToPackedFixed<260>(n, s->thumbnailName); }
bool setThumbnailName(stColor* s, const QString& n) { return stringToPackedFixed<260>(n, s->thumbnailName); }

QString styleFilePath(const QString& folder, const QString& name) {
  if (folder.isEmpty() || !isBareFileName(name)) return {};
  const QString base = QDir::cleanPath(folder);
  // The cleaned path must still be the folder plus exactly this name; a name that cleaning would
  // change is refused with an empty result.
  const QString joined = QDir::cleanPath(base + '/' + name);
  if (!joined.startsWith(base + '/') || joined.mid(base.size() + 1) != name) return {};
  return joined;
}

QImage hatchedThumbnail() { return toThumbnail(hatchedArgb()); }

QImage textStyleThumbnail(const stText& style, bool korean) {
  QImage image = hatchedArgb();
  QPainter g(&image);
  stImage first{}, second{};
  const bool haveFirst = renderSample(style, kSampleCode, &first);
  const bool haveSecond = korean && renderSample(style, kSampleHangul, &second);
  if (haveFirst && haveSecond) {
    // The 80 is the 90-pixel width less the gap of 10 between the samples. Widths 26 and 24 give x
    // = 15, and the second sample starts at 51 and ends at 75, leaving 15 on the right.
    const int x = (80 - first.width - second.width) / 2;
    const int y = (kStyleThumbHeight - std::max(first.height, second.height)) / 2;
    drawAt(first, &g, x, y);
    drawAt(second, &g, x + first.width + 10, y);
  } else if (haveFirst) {
    drawAt(first, &g, (kStyleThumbWidth - first.width) / 2,
           (kStyleThumbHeight - first.height) / 2);
  }
  // The pixels are freed only after drawing, and both records start zeroed because the second
  // sample may never be rendered.
  freeImagePixels(first.pixels);
  freeImagePixels(second.pixels);
  // Painting has to end before the image is converted and returned.
  g.end();
  return toThumbnail(image);
}

QImage shapeStyleThumbnail(const stShape& style) {
  QImage image = hatchedArgb();
  QPainter g(&image);
  const stTextParams params = style.textParams;
  const stLayerSet layers = style.layerSet;
  stImage out{};
  if (RenderShapeImage(&out, RectI{20, 12, 70, 36}, &params, &layers, 1, QPointF(10.0, 0.0), 1.0f,
                       1.0f, 0, &g))
    freeImagePixels(out.pixels);
  g.end();
  return toThumbnail(image);
}

QImage colorStyleThumbnail(const stColor& style) {
  QImage image(kStyleThumbWidth, kStyleThumbHeight, QImage::Format_ARGB32_Premultiplied);
  QPainter g(&image);
  const stLayer layer = style.layer;
  RenderColorSwatch(&layer, &g);
  g.end();
  return toThumbnail(image);
}

QImage clipArtThumbnail(const QImage& picture, bool stretch) {
  if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0) return {};
  QImage image = hatchedArgb();
  QPainter g(&image);
  g.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
  if (stretch) {
    g.drawImage(QRectF(0, 0, kStyleThumbWidth, kStyleThumbHeight), picture);
  } else {
    // The smaller ratio makes the whole picture fit: 400 x 100 gives 0.225, so it is drawn 90 x
    // 22.5 at y = 12.75 with the hatch showing above and below. Small pictures are enlarged the
    // same way.
    const double ratio = std::min(double(kStyleThumbWidth) / picture.width(),
                                  double(kStyleThumbHeight) / picture.height());
    const double w = picture.width() * ratio;
    const double h = picture.height() * ratio;
    g.drawImage(QRectF((kStyleThumbWidth - w) / 2, (kStyleThumbHeight - h) / 2, w, h), picture);
  }
  g.end();
  return toThumbnail(image);
}

bool writeStyleThumbnail(const QString& folder, const QImage& thumbnail, const QString& suffix,
                         QString* name) {
  // The BMP is encoded once in memory, so the retries below repeat only the file write under a new
  // name.
  QByteArray bmp;
  QBuffer buffer(&bmp);
  if (thumbnail.isNull() || !buffer.open(QIODevice::WriteOnly) ||
      !thumbnail.convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP"))
    return false;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const QString candidate = MakeTimeStampName() + suffix;
    // Never over a file that appears meanwhile.
    if (writeNewFile(folder + candidate, bmp)) {
      *name = candidate;
      return true;
    }
  }
  return false;
}

bool isStyleThumbnailBmp(QByteArrayView bytes) {
  BmpHeader h;
  if (!readBmpHeader(bytes, &h)) return false;
  // A negative height is the BMP way of storing rows from the top down, so both signs are
  // accepted.
  if (h.width != kStyleThumbWidth || (h.height != kStyleThumbHeight && h.height != -kStyleThumbHeight))
    return false;
  if (h.bitCount != 24 || h.compression != kBmpRgb || h.planes != 1) return false;
  // BMP rows are padded to a multiple of 4 bytes: 270 becomes 272, and 48 rows take 13056. With
  // the pixels at byte 54 the file needs at least 13110 bytes. The 64-bit sums keep a huge offset
  // from wrapping past the test.
  const int64_t stride = (int64_t{kStyleThumbWidth} * 3 + 3) / 4 * 4;
  return int64_t{h.pixelOffset} >= int64_t{kBmpFileHeaderSize} + h.infoSize &&
         int64_t{h.pixelOffset} + stride * kStyleThumbHeight <= bytes.size();
}

std::vector<stPic> pairClipArt(const QStringList& images, const QStringList& thumbnails) {
  std::vector<stPic> out;
  for (const QString& image : images) {
    // Names are compared up to their first dot: "x.png" looks for "x_TB" and takes "x_TB.BMP". The
    // case must match, the first match wins, and an image without a thumbnail is dropped.
    const QString want = image.section('.', 0, 0) + QStringLiteral("_TB");
    for (const QString& thumb : thumbnails) {
      if (thumb.section('.', 0, 0) == want) {
        out.push_back(stPic{thumb, image});
        break;
      }
    }
  }
  return out;
}

}  // namespace orvella

using namespace orvella;

namespace {
// No list is read or written before the folders are set.
QString listPath(StyleGallery g, const char* name) {
  // With an unset data folder, styleFolder would give a path relative to the current folder, so an
  // empty path is passed on instead.
  return GetSharedDataFolder().isEmpty() ? QString() : styleFolder(g) + QLatin1String(name);
}
}  // namespace

bool LoadTextStyles(std::vector<stText>* out) {
  return loadStyleList(listPath(StyleGallery::Text, kTextStyleList), out);
}
bool LoadShapeStyles(std::vector<stShape>* out) {
  return loadStyleList(listPath(StyleGallery::Shape, kShapeStyleList), out);
}
bool LoadColorStyles(std::vector<stColor>* out) {
  return loadStyleList(listPath(StyleGallery::Color, kColorStyleList), out);
}
bool SaveTextStyles(std::span<const stText> records) {
  return saveStyleList(listPath(StyleGallery::Text, kTextStyleList), records);
}
bool SaveShapeStyles(std::span<const stShape> records) {
  return saveStyleList(listPath(StyleGallery::Shape, kShapeStyleList), records);
}
bool SaveColorStyles(std::span<const stColor> records) {
  return saveStyleList(listPath(StyleGallery::Color, kColorStyleList), records);
}

namespace {
template <typename T>
bool addStyle(T* style, StyleGallery gallery, const QImage& thumbnail) {
  QString name;
  if (!writeStyleThumbnail(styleFolder(gallery), thumbnail, QStringLiteral(".BMP"), &name))
    return false;
  // If the name cannot be stored in the record, no style would refer to the new file, so it is
  // removed again.
  if (!setThumbnailName(style, name)) {
    removeFile(styleFolder(gallery) + name);
    return false;
  }
  return true;
}
}  // namespace

// The null test comes first because the thumbnail argument already dereferences the style. On
// success only the record and the thumbnail file have changed; the caller adds the record to its
// list and saves it.
bool AddTextStyle(stText* style, bool korean) {
  return style && addStyle(style, StyleGallery::Text, textStyleThumbnail(*style, korean));
}
bool AddShapeStyle(stShape* style) {
  return style && addStyle(style, StyleGallery::Shape, shapeStyleThumbnail(*style));
}
bool AddColorStyle(stColor* style) {
  return style && addStyle(style, StyleGallery::Color, colorStyleThumbnail(*style));
}
// Backgrounds get a thumbnail stretched over the whole area, while those of AddPictureStyle keep
// their proportions.
bool AddBackgroundStyle(const QString& imageFile, stPic* item) {
  return item && addClipArt(StyleGallery::BackPic, imageFile, item);
}
bool AddPictureStyle(const QString& imageFile, stPic* item) {
  return item && addClipArt(StyleGallery::Picture, imageFile, item);
}

void ListStyleImages(const QString& folder, const QString& pattern, QStringList* list) {
  list->clear();
  // A bare ending is accepted as well: "_TB.BMP" becomes "*_TB.BMP", while "*.PNG" is used as it
  // is.
  const QString filter = pattern.startsWith('*') ? pattern : QStringLiteral("*") + pattern;
  const QDir dir(folder);
  const QStringList names =
      dir.entryList(QStringList{filter}, QDir::Files | QDir::Hidden | QDir::System | QDir::CaseSensitive,
                    QDir::NoSort);
  for (const QString& name : names) {
    if (name.startsWith('.')) continue;
    const QString path = dir.filePath(name);
    // The System filter can also let through pipes, sockets and broken links; these must go before
    // the file is opened for reading.
    if (!QFileInfo(path).isFile()) continue;
    // The search starts at the second character, so a thumbnail needs a stem: "a_TB.BMP" must pass
    // the BMP check, while "_TB.BMP" is judged by its extension alone.
    if (name.indexOf(QLatin1String("_TB."), 1) >= 1) {
      QByteArray head;
      // A thumbnail is about 13 kB; anything far larger is not one.
      if (!readWholeFile(path, &head, 1 << 20) || !isStyleThumbnailBmp(head)) continue;
    } else if (!IsImageExtension(QFileInfo(name).suffix())) {
      continue;
    }
    list->append(name);
  }
  // The order is by character code and does not depend on the locale, so "B.png" comes before
  // "a.png".
  std::sort(list->begin(), list->end(),
            [](const QString& a, const QString& b) { return QStringView(a).compare(b) < 0; });
}
