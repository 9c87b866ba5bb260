#pragma once

// The style library: saved text, shape and colour styles (three list files of records, each
// record with a 90 x 48 BMP thumbnail beside the list) and background and picture clip art (image
// files with a "_TB.BMP" thumbnail each), in the "STYLE" folders of the shared data root.
//
//   "STYLE/TEXT/style.sttxt"     u32 n, n stText (4714 bytes each)
//   "STYLE/SHAPE/style.stshape"  u32 n, n stShape (4596)
//   "STYLE/COLOR/style.stcolor"  u32 n, n stColor (1188)
//
// A list is never truncated: a shorter list saved over a longer one leaves the old tail, which
// the count keeps from being read. Names read from lists are joined to their folder only when they
// are bare names.

#include <cstdint>
#include <span>
#include <vector>

#include <QImage>
#include <QString>
#include <QStringList>

#include "objects/shape_style.h"
#include "records/style_records.h"

namespace orvella {

inline constexpr int kStyleThumbWidth = 90;
inline constexpr int kStyleThumbHeight = 48;
// Lists larger than this are not read (about 14,000 text styles).
inline constexpr qint64 kMaxStyleListBytes = qint64{64} << 20;
// Clip-art sources larger than this are refused.
inline constexpr qint64 kMaxClipArtBytes = qint64{256} << 20;

inline constexpr char kTextStyleList[] = "style.sttxt";
inline constexpr char kShapeStyleList[] = "style.stshape";
inline constexpr char kColorStyleList[] = "style.stcolor";

// The five galleries, in the order of their folders.
enum class StyleGallery : uint8_t { Text, Shape, Color, BackPic, Picture };
inline constexpr int kStyleGalleryCount = 5;

// "<shared data root>STYLE/TEXT/" and so on, with the trailing '/'.
QString styleFolder(StyleGallery gallery);

// A clip-art item: both names bare, in the gallery's folder.
struct stPic {
  QString thumbnail;
  QString image;
};

// The list readers: `out` is replaced by min(count, records the file holds) records. False, with
// `out` empty, when the file is missing, unreadable, larger than kMaxStyleListBytes or shorter
// than its count word.
bool loadStyleList(const QString& path, std::vector<stText>* out);
bool loadStyleList(const QString& path, std::vector<stShape>* out);
bool loadStyleList(const QString& path, std::vector<stColor>* out);
// The count and the records over the file's first bytes; an old tail beyond them is kept. The
// file is replaced atomically and created when missing.
bool saveStyleList(const QString& path, std::span<const stText> records);
bool saveStyleList(const QString& path, std::span<const stShape> records);
bool saveStyleList(const QString& path, std::span<const stColor> records);

// The bytes saveStyleList writes over `old` (the file's current bytes, or empty).
QByteArray styleListBytes(std::span<const uint8_t> records, uint32_t count, QByteArrayView old);

// The record's thumbnail name, bounded by its 260-unit field; setting it refuses a name that does
// not fit with its terminator.
QString thumbnailName(const stText& style);
QString thumbnailName(const stShape& style);
QString thumbnailName(const stColor& style);
bool setThumbnailName(stText* style, const QString& name);
bool setThumbnailName(stShape* style, const QString& name);
bool setThumbnailName(stColor* style, const QString& name);
// folder + name when name is a bare file name (no separator, not "." or "..", no control
// character) and the joined path stays inside folder; empty otherwise.
QString styleFilePath(const QString& folder, const QString& name);

// The 90 x 48 thumbnails, as 24-bit images over the hatched background.
QImage hatchedThumbnail();
QImage textStyleThumbnail(const stText& style, bool korean);
QImage shapeStyleThumbnail(const stShape& style);
QImage colorStyleThumbnail(const stColor& style);
// Background clip art is stretched over the thumbnail; picture clip art is fitted by the smaller
// ratio and centred over the hatch. A null image gives a null thumbnail.
QImage clipArtThumbnail(const QImage& picture, bool stretch);

// Writes the thumbnail as a 24-bit BMP under a new time-stamp name "<stamp><suffix>" in folder,
// never over an existing file; `name` is set to the bare name. Five attempts, 1 ms apart.
bool writeStyleThumbnail(const QString& folder, const QImage& thumbnail, const QString& suffix,
                         QString* name);

// Whether `bytes` (a file's start) is a BMP of 90 x 48 pixels at 24 bits without compression,
// long enough for its pixel rows.
bool isStyleThumbnailBmp(QByteArrayView bytes);

// The clip art of a folder: image files and thumbnails matched by their stamps (the thumbnail's
// name up to its first dot is the image's name up to its first dot followed by "_TB").
std::vector<stPic> pairClipArt(const QStringList& images, const QStringList& thumbnails);

}  // namespace orvella

// The main frame's lists, in the shared data root's style folders.
bool LoadTextStyles(std::vector<stText>* out);
bool LoadShapeStyles(std::vector<stShape>* out);
bool LoadColorStyles(std::vector<stColor>* out);
bool SaveTextStyles(std::span<const stText> records);
bool SaveShapeStyles(std::span<const stShape> records);
bool SaveColorStyles(std::span<const stColor> records);

// Make the record's thumbnail and put its name into the record; the caller appends the record.
// `korean`: the text sample shows 'A' and U+D55C side by side, else 'A' alone.
bool AddTextStyle(stText* style, bool korean);
bool AddShapeStyle(stShape* style);
bool AddColorStyle(stColor* style);
// Copies a regular image file into "STYLE/BACKPIC/" or "STYLE/PICTURE/" as "<stamp>.<ext>" and
// makes "<stamp>_TB.BMP"; `item` gets both names. False, with nothing left behind, when the file is
// not an image of an allowed size or a copy or write fails.
bool AddBackgroundStyle(const QString& imageFile, orvella::stPic* item);
bool AddPictureStyle(const QString& imageFile, orvella::stPic* item);

// The regular files of `folder` matching `pattern` ("*.*" or "_TB.BMP", the thumbnails' ending),
// names beginning with '.' left out. A name holding "_TB." after its first character counts only
// when it is a 90 x 48 24-bit BMP; any other only with an image extension. Sorted by code units.
void ListStyleImages(const QString& folder, const QString& pattern, QStringList* list);
