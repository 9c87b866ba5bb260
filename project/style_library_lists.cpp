/*
 * Keeps the galleries in memory as vectors and turns an item's index into a caption, a file path
 * or a deletion. load fills the vectors from the list files and from folder scans; the add methods
 * make the thumbnail first, then append the record and, for styles, write the list out again
 * through saveList. Clip art has no list file: its folder takes that place, so a later load finds
 * what addClipArt and remove left there. Path lookups check the index against count and pass
 * stored names through styleFilePath.
 */
#include "project/style_library_lists.h"

#include <QStringList>

#include "platform/files.h"
#include "records/attribute_records.h"
#include "records/fixed_string.h"

namespace orvella {

namespace {

// Items come from two listings joined by stamp, so "X.PNG" becomes an item through "X_TB.BMP".
std::vector<stPic> scanClipArt(StyleGallery gallery) {
  QStringList images;
  QStringList thumbnails;
  ListStyleImages(styleFolder(gallery), QStringLiteral("*.*"), &images);
  ListStyleImages(styleFolder(gallery), QStringLiteral("_TB.BMP"), &thumbnails);
  return pairClipArt(images, thumbnails);
}

bool isClipArt(StyleGallery g) { return g == StyleGallery::BackPic || g == StyleGallery::Picture; }

// The index must already be in range. Later items move down by one, so indexes a caller holds for
// them no longer fit.
template <typename T>
void eraseAt(std::vector<T>* list, int index) {
  list->erase(list->begin() + index);
}

}  // namespace

void StyleLibrary::load() {
  LoadTextStyles(&text_);
  LoadShapeStyles(&shape_);
  LoadColorStyles(&color_);
  backPic_ = scanClipArt(StyleGallery::BackPic);
  picture_ = scanClipArt(StyleGallery::Picture);
}

// Every gallery but BackPic gives the pictures, so a style gallery has to be ruled out before the
// call.
const std::vector<stPic>& StyleLibrary::clipArt(StyleGallery gallery) const {
  return gallery == StyleGallery::BackPic ? backPic_ : picture_;
}

int StyleLibrary::count(StyleGallery gallery) const {
  switch (gallery) {
    case StyleGallery::Text: return static_cast<int>(text_.size());
    case StyleGallery::Shape: return static_cast<int>(shape_.size());
    case StyleGallery::Color: return static_cast<int>(color_.size());
    case StyleGallery::BackPic: return static_cast<int>(backPic_.size());
    case StyleGallery::Picture: return static_cast<int>(picture_.size());
  }
  return 0;
}

QString StyleLibrary::caption(StyleGallery gallery, int index) const {
  if (gallery != StyleGallery::Text || index < 0 || index >= count(gallery)) return {};
  const stFontDesc desc = text_[static_cast<size_t>(index)].character.font.desc;
  return QStringLiteral("%1 %2").arg(faceName(desc)).arg(desc.pointSize);
}

QString StyleLibrary::thumbnailPath(StyleGallery gallery, int index) const {
  if (index < 0 || index >= count(gallery)) return {};
  const auto i = static_cast<size_t>(index);
  QString name;
  switch (gallery) {
    case StyleGallery::Text: name = thumbnailName(text_[i]); break;
    case StyleGallery::Shape: name = thumbnailName(shape_[i]); break;
    case StyleGallery::Color: name = thumbnailName(color_[i]); break;
    case StyleGallery::BackPic:
    case StyleGallery::Picture: name = clipArt(gallery)[i].thumbnail; break;
  }
  return styleFilePath(styleFolder(gallery), name);
}

QString StyleLibrary::imagePath(StyleGallery gallery, int index) const {
  if (!isClipArt(gallery) || index < 0 || index >= count(gallery)) return {};
  return styleFilePath(styleFolder(gallery), clipArt(gallery)[static_cast<size_t>(index)].image);
}

// Clip art reports success so that remove can return this result for every gallery.
bool StyleLibrary::saveList(StyleGallery gallery) const {
  switch (gallery) {
    case StyleGallery::Text: return SaveTextStyles(text_);
    case StyleGallery::Shape: return SaveShapeStyles(shape_);
    case StyleGallery::Color: return SaveColorStyles(color_);
    default: return true;  // clip art is its folder
  }
}

// The style is a copy: the thumbnail's name goes into the stored record, not into the caller's.
bool StyleLibrary::addText(stText style, bool korean) {
  if (!AddTextStyle(&style, korean)) return false;
  text_.push_back(style);
  return saveList(StyleGallery::Text);
}

bool StyleLibrary::addShape(stShape style) {
  if (!AddShapeStyle(&style)) return false;
  shape_.push_back(style);
  return saveList(StyleGallery::Shape);
}

bool StyleLibrary::addColor(stColor style) {
  if (!AddColorStyle(&style)) return false;
  color_.push_back(style);
  return saveList(StyleGallery::Color);
}

bool StyleLibrary::addClipArt(StyleGallery gallery, const QString& imageFile) {
  if (!isClipArt(gallery)) return false;
  stPic item;
  const bool added = gallery == StyleGallery::BackPic ? AddBackgroundStyle(imageFile, &item)
                                                      : AddPictureStyle(imageFile, &item);
  if (!added) return false;
  (gallery == StyleGallery::BackPic ? backPic_ : picture_).push_back(item);
  return true;
}

bool StyleLibrary::remove(StyleGallery gallery, int index) {
  if (index < 0 || index >= count(gallery)) return false;
  // Both paths are looked up by index, so they have to be taken before eraseAt moves the next item
  // into that place.
  const QString image = imagePath(gallery, index);
  const QString thumbnail = thumbnailPath(gallery, index);
  if (!image.isEmpty()) removeFile(image);
  if (!thumbnail.isEmpty()) removeFile(thumbnail);
  switch (gallery) {
    case StyleGallery::Text: eraseAt(&text_, index); break;
    case StyleGallery::Shape: eraseAt(&shape_, index); break;
    case StyleGallery::Color: eraseAt(&color_, index); break;
    case StyleGallery::BackPic: eraseAt(&backPic_, index); break;
    case StyleGallery::Picture: eraseAt(&picture_, index); break;
  }
  // A false from here comes after the record has left memory, unlike the false for a bad index,
  // which changes nothing.
  return saveList(gallery);
}

}  // namespace orvella
