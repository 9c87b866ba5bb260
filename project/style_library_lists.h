#pragma once

// The five galleries' contents as the main frame holds them: the three style lists, read at start
// and saved after every change, and the two clip-art lists, rebuilt from their folders. Every
// record is an item, whether or not its thumbnail can be read, so an item's index is its record's
// index in every list that shows it.

#include <vector>

#include <QString>

#include "project/style_library.h"

namespace orvella {

class StyleLibrary {
 public:
  // Reads the lists and scans the clip-art folders of the shared data root.
  void load();

  int count(StyleGallery gallery) const;
  // "%s %d" of a text style's face and point size; empty for the other galleries.
  QString caption(StyleGallery gallery, int index) const;
  // The item's thumbnail file; empty when the index is out of range or the stored name is not a
  // bare name in the gallery's folder.
  QString thumbnailPath(StyleGallery gallery, int index) const;
  // A clip-art item's image file, as thumbnailPath; empty for the style galleries.
  QString imagePath(StyleGallery gallery, int index) const;

  const std::vector<stText>& textStyles() const { return text_; }
  const std::vector<stShape>& shapeStyles() const { return shape_; }
  const std::vector<stColor>& colorStyles() const { return color_; }
  const std::vector<stPic>& clipArt(StyleGallery gallery) const;

  // Make the thumbnail, append the record and save its list. False, with nothing changed, when
  // the thumbnail cannot be made; a save failure keeps the record in memory and returns false.
  bool addText(stText style, bool korean);
  bool addShape(stShape style);
  bool addColor(stColor style);
  // Copies the image in as clip art; false when AddBackgroundStyle/AddPictureStyle fails.
  bool addClipArt(StyleGallery gallery, const QString& imageFile);

  // Deletes the item's files (for clip art the image first, then the thumbnail), removes its
  // record and saves the list. A name that is not bare deletes nothing but the record.
  bool remove(StyleGallery gallery, int index);

 private:
  bool saveList(StyleGallery gallery) const;

  std::vector<stText> text_;
  std::vector<stShape> shape_;
  std::vector<stColor> color_;
  std::vector<stPic> backPic_;
  std::vector<stPic> picture_;
};

}  // namespace orvella
