// The main frame's side of the style galleries: what the style commands ask of it.

#include "app/editor_view.h"
#include "app/main_frame.h"
#include "app/style_commands.h"
#include "objects/command_ids.h"
#include "platform/strings.h"
#include "project/page_manager.h"
#include "resources/string_ids.h"
#include "ui/image_file_dialog.h"
#include "ui/ribbon_bar.h"
#include "ui/ribbon_gallery.h"

using namespace orvella;

bool CMainFrame::styleKoreanSample() const { return uiLanguage() == kLanguageKorean; }

QStringList CMainFrame::styleChooseImageFiles() {
  CImageFileDialog dialog;
  // The dialog answers 1 when files were chosen. Anything else gives an empty list, which callers
  // can treat as nothing to add.
  if (dialog.Run(false, loadString(kStrAllFormats), loadString(kStrOpen), QString(), true, 0, nullptr, this) != 1)
    return {};
  return dialog.paths();
}

void CMainFrame::stylePageChanged() {
  if (CLumatixView* view = documents_.GetActiveView()) view->update();
}

// The ribbon's style galleries show the library's models; a click on an item chooses it.
void CMainFrame::connectStyleGalleries() {
  if (!ribbon_) return;
  for (int g = 0; g < kStyleGalleryCount; ++g) {
    StyleGalleryModel* model = styles_->model(static_cast<StyleGallery>(g));
    // A gallery without a model, or a model whose gallery is not on the ribbon, is skipped, so the
    // command table may leave a style gallery out.
    if (RibbonGallery* gallery = model ? ribbon_->gallery(model->commandId()) : nullptr) {
      gallery->setModel(model);
    }
  }
}

// No value means that the ribbon or the gallery is missing. Otherwise the gallery's own answer is
// passed on unchanged.
std::optional<int> CMainFrame::styleChosenRow(int galleryId) const {
  RibbonGallery* gallery = ribbon_ ? ribbon_->gallery(galleryId) : nullptr;
  if (!gallery) return std::nullopt;
  return gallery->chosenRow();
}

// A cancelled dialog and an empty path both give no value, so a returned path is never empty.
// Unlike styleChooseImageFiles, this asks for one file and hands the dialog the layer.
std::optional<QString> CMainFrame::chooseTextureFile(stLayer& layer) {
  CImageFileDialog dialog;
  if (dialog.Run(false, loadString(kStrAllFormats), loadString(kStrOpen), QString(), false, 1582,
                 &layer, this) != 1 ||
      dialog.path().isEmpty()) {
    return std::nullopt;
  }
  return dialog.path();
}
