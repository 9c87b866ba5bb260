#pragma once

// The style galleries' commands: choosing, adding, inserting and deleting text, shape and colour
// styles and background and picture clip art. The library and the five gallery models live here;
// the ribbon shows the models and sends the commands.

#include <array>
#include <memory>

#include "app/command_router.h"
#include "app/style_host.h"
#include "objects/command_ids.h"
#include "project/style_library_lists.h"
#include "ui/style_gallery_model.h"

namespace orvella {

class StyleCommands : public CommandTarget {
 public:
  explicit StyleCommands(StyleHost& host);

  // Reads the library and fills the models; the selections start at none.
  void load();

  // The gallery's execute notification: the item becomes the selection and is applied.
  void chooseItem(StyleGallery gallery, int index);
  // The operator chose `row` in the gallery of command `galleryId`; false when the id names no
  // style gallery.
  bool chooseFromGallery(int galleryId, int row);
  int selection(StyleGallery gallery) const { return selection_[static_cast<size_t>(gallery)]; }

  StyleGalleryModel* model(StyleGallery gallery) const {
    return models_[static_cast<size_t>(gallery)].get();
  }
  const StyleLibrary& library() const { return library_; }

  Action action(int id) override;
  bool onUpdate(int id, CommandState* state) override;

 private:
  void apply(StyleGallery gallery);
  void insertClipArt(StyleGallery gallery);
  void addFromSelection(StyleGallery gallery);
  void addClipArtFiles(StyleGallery gallery, const QStringList& files);
  void remove(StyleGallery gallery);
  void changed(StyleGallery gallery, int select);
  bool hasSelection(StyleGallery gallery) const;

  StyleHost& host_;
  StyleLibrary library_;
  std::array<std::unique_ptr<StyleGalleryModel>, kStyleGalleryCount> models_;
  std::array<int, kStyleGalleryCount> selection_{-1, -1, -1, -1, -1};
};

}  // namespace orvella
