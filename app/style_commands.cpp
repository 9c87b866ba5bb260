/*
 * Carries out the style gallery commands on the current page and keeps the style library, the
 * gallery models and the selected rows in step. A command enters through action(), whose closure
 * first asks the host for a chosen row. With one it goes through chooseFromGallery() and
 * chooseItem() to apply(), otherwise it runs the command's own body. Adding and removing change
 * the library first and then call changed(), which moves the selection and reloads the model. A
 * gallery's enum value indexes the id table, the models and the selections alike.
 */
#include "app/style_commands.h"

#include <cstring>

#include "objects/command_ids.h"
#include "platform/prompter.h"
#include "project/page_manager.h"
#include "resources/string_ids.h"

namespace orvella {

namespace {

// The position in this table is the gallery's enum value, because the constructor and
// chooseFromGallery() cast the index straight to StyleGallery. Reordering the table or the enum
// alone would tie a command to the wrong list.
constexpr int kGalleryIds[kStyleGalleryCount] = {kCmdTextGallery, kCmdShapeGallery,
                                                 kCmdColorGallery, kCmdBackPicGallery,
                                                 kCmdPictureGallery};

size_t slot(StyleGallery g) { return static_cast<size_t>(g); }

// A null page counts as nothing selected, so callers can pass GetCurrentPage() on unchecked.
bool takesTextStyle(const CPageManager* page) { return page && page->IsTextOrTimerInSelection(); }
bool takesColorStyle(const CPageManager* page) {
  return page && (page->IsTextOrTimerInSelection() || page->IsShapeInSelection());
}

}  // namespace

// The models are given library_, which the class declares before models_, so it is built before
// them and destroyed after them. Keep that order.
StyleCommands::StyleCommands(StyleHost& host) : host_(host) {
  for (int g = 0; g < kStyleGalleryCount; ++g)
    models_[static_cast<size_t>(g)] = std::make_unique<StyleGalleryModel>(
        library_, static_cast<StyleGallery>(g), kGalleryIds[g]);
}

void StyleCommands::load() {
  library_.load();
  // A row number from an earlier list could name a different item after the library is read again.
  selection_.fill(-1);
  for (auto& model : models_) model->reload();
}

// With 3 items, rows 0 to 2 pass while -1 (none) and 3 fail. apply() relies on this before it
// turns the row into an unsigned index.
bool StyleCommands::hasSelection(StyleGallery g) const {
  const int sel = selection(g);
  return sel >= 0 && sel < library_.count(g);
}

// Call this after the library has changed, so that the reload sees the new list. Passing -1 leaves
// nothing selected, and the style is not applied here.
void StyleCommands::changed(StyleGallery gallery, int select) {
  selection_[slot(gallery)] = select;
  models_[slot(gallery)]->reload();
}

void StyleCommands::chooseItem(StyleGallery gallery, int index) {
  // A row outside the list leaves the former selection as it was and applies nothing.
  if (index < 0 || index >= library_.count(gallery)) return;
  selection_[slot(gallery)] = index;
  apply(gallery);
}

// The result tells whether the id names a gallery, not whether the row was valid. For a bad row it
// is still true, so action() does not go on to apply the former selection.
bool StyleCommands::chooseFromGallery(int galleryId, int row) {
  for (int g = 0; g < kStyleGalleryCount; ++g) {
    if (kGalleryIds[g] != galleryId) continue;
    chooseItem(static_cast<StyleGallery>(g), row);
    return true;
  }
  return false;
}

void StyleCommands::apply(StyleGallery gallery) {
  if (!hasSelection(gallery)) return;
  const auto index = static_cast<size_t>(selection(gallery));
  CPageManager* page = host_.GetCurrentPage();
  switch (gallery) {
    case StyleGallery::Text:
      if (takesTextStyle(page)) {
        // The command receives the address of this local copy, which lives until the block ends,
        // so the receiver must not keep the pointer.
        const stText style = library_.textStyles()[index];
        host_.RouteAttributeCommand(CommandValue{&style}, kCmdTextStyle);
        host_.stylePageChanged();
      }
      break;
    case StyleGallery::Shape:
      if (page && page->IsShapeInSelection()) {
        const stShape style = library_.shapeStyles()[index];
        // Shape styles go straight to the page, while text and colour go through the host's
        // routing, which may address the project instead.
        page->ExecuteCommand(CommandValue{&style}, kCmdShapeStyle);
        host_.stylePageChanged();
      }
      break;
    case StyleGallery::Color:
      if (takesColorStyle(page)) {
        // The style supplies the layer's look, and the layer button that is down now supplies the
        // target. A colour saved from the fill can thus be put on the shadow.
        const stLayer layer = library_.colorStyles()[index].layer;
        host_.RouteAttributeCommand(CommandValue{layer}, host_.currentLayerId());
        host_.stylePageChanged();
      }
      break;
    case StyleGallery::BackPic:
    case StyleGallery::Picture:
      // Without Ctrl, choosing a row just selects it, and the separate insert commands can place
      // it later.
      if ((host_.keyModifiers() & Qt::ControlModifier)) insertClipArt(gallery);
      break;
  }
}

void StyleCommands::insertClipArt(StyleGallery gallery) {
  CPageManager* page = host_.GetCurrentPage();
  if (!page) return;
  // Editing ends before the checks below, so it ends even when nothing gets inserted.
  page->StopEditing();
  const bool background = gallery == StyleGallery::BackPic;
  // Backgrounds go on still pages only.
  if (background && page->pageType() != 0) return;
  // apply() has already checked this, but the insert commands come here directly.
  if (!hasSelection(gallery)) return;
  const QString path = library_.imagePath(gallery, selection(gallery));
  // An empty path counts as a failure like a command that returns 0: both show the message and
  // skip the page refresh.
  const int done =
      path.isEmpty() ? 0
                     : page->ExecuteCommand(CommandValue{path},
                                            background ? kCmdBackgroundStyle : kCmdPictureStyle);
  if (!done) {
    showMessage(kMsgLoadFailed);
    return;
  }
  host_.stylePageChanged();
}

// Takes the style of the selected object into the library and selects it as the last item. The
// final test also compares the library with the model: a library of 5 against a model still
// showing 4 rows counts as grown, and row 4 is selected.
void StyleCommands::addFromSelection(StyleGallery gallery) {
  CPageManager* page = host_.GetCurrentPage();
  bool added = false;
  if (gallery == StyleGallery::Text) {
    stText style;
    // The order of the conditions matters: the library receives the style only once the page has
    // filled it in.
    added = page && page->GetSelectedTextStyle(&style) &&
            library_.addText(style, host_.styleKoreanSample());
  } else if (gallery == StyleGallery::Shape) {
    stShape style;
    added = page && page->GetSelectedShapeStyle(&style) && library_.addShape(style);
  } else if (gallery == StyleGallery::Color) {
    // The layer ids are taken as consecutive from kCmdFillLayer, which gives index 0. The range
    // check below keeps any other id from indexing outside the layers.
    const int layer = host_.currentLayerId() - kCmdFillLayer;
    if (takesColorStyle(page) && layer >= 0 && layer < stLayerSet::kLayerCount) {
      stColor style;
      // Gives the parts of the record outside layer a fixed zero value before it goes into the
      // library.
      std::memset(static_cast<void*>(&style), 0, sizeof style);
      style.layer = host_.selectionAttributes().layerSet.layers[layer];
      added = library_.addColor(style);
    }
  }
  // A failed add is silent; a save that failed after the add still shows the new item.
  if (added || library_.count(gallery) > models_[slot(gallery)]->rowCount())
    changed(gallery, library_.count(gallery) - 1);
}

// A file that fails gets its own message and the rest still go in. The last one added ends up
// selected, and an empty list changes nothing.
void StyleCommands::addClipArtFiles(StyleGallery gallery, const QStringList& files) {
  for (const QString& file : files) {
    if (!library_.addClipArt(gallery, file)) {
      showMessage(kMsgAddFailed);
      continue;
    }
    changed(gallery, library_.count(gallery) - 1);
  }
}

// Deleting row 2 selects row 1. Deleting row 0 gives -1, which hasSelection() rejects, so
// repeating the command then does nothing.
void StyleCommands::remove(StyleGallery gallery) {
  if (!hasSelection(gallery)) return;
  const int index = selection(gallery);
  library_.remove(gallery, index);
  // The previous item becomes the selection, none after the first.
  changed(gallery, index - 1);
}

CommandTarget::Action StyleCommands::action(int id) {
  // Wraps a command body so that the chosen row is asked for when the command runs, not when the
  // action is fetched. The closure holds this, so it must not outlive the object.
  const auto run = [this, id](auto body) -> Action {
    return [this, id, body] {
      // A gallery the operator chose a row in applies that row.
      if (const std::optional<int> row = host_.styleChosenRow(id); row && chooseFromGallery(id, *row)) return true;
      body(*this);
      return true;
    };
  };
  using S = StyleCommands;
  using G = StyleGallery;
  switch (id) {
    case kCmdTextGallery: return run([](S& s) { s.apply(G::Text); });
    case kCmdShapeGallery: return run([](S& s) { s.apply(G::Shape); });
    case kCmdColorGallery: return run([](S& s) { s.apply(G::Color); });
    case kCmdBackPicGallery: return run([](S& s) { s.apply(G::BackPic); });
    case kCmdPictureGallery: return run([](S& s) { s.apply(G::Picture); });
    case kCmdAddTextStyle: return run([](S& s) { s.addFromSelection(G::Text); });
    case kCmdAddShapeStyle: return run([](S& s) { s.addFromSelection(G::Shape); });
    case kCmdAddColorStyle: return run([](S& s) { s.addFromSelection(G::Color); });
    case kCmdDeleteTextStyle: return run([](S& s) { s.remove(G::Text); });
    case kCmdDeleteShapeStyle: return run([](S& s) { s.remove(G::Shape); });
    case kCmdDeleteColorStyle: return run([](S& s) { s.remove(G::Color); });
    case kCmdDeleteBackPic: return run([](S& s) { s.remove(G::BackPic); });
    case kCmdDeletePicture: return run([](S& s) { s.remove(G::Picture); });
    case kCmdBackgroundStyle: return run([](S& s) { s.insertClipArt(G::BackPic); });
    case kCmdPictureStyle: return run([](S& s) { s.insertClipArt(G::Picture); });
    // The file dialog opens inside the body, so fetching the action does not show it.
    case kCmdAddBackPicFiles: return run([](S& s) { s.addClipArtFiles(G::BackPic, s.host_.styleChooseImageFiles()); });
    case kCmdAddPictureFiles: return run([](S& s) { s.addClipArtFiles(G::Picture, s.host_.styleChooseImageFiles()); });
    case kCmdAddBackPicFromPage:
      return run([](S& s) {
        const CPageManager* page = s.host_.GetCurrentPage();
        // Repeats the condition in onUpdate(), since the page may have changed after the state was
        // asked.
        if (page && page->pageType() == 0 && !page->GetBackgroundPath().isEmpty())
          s.addClipArtFiles(G::BackPic, {page->GetBackgroundPath()});
      });
    case kCmdAddPictureFromPage:
      return run([](S& s) {
        const CPageManager* page = s.host_.GetCurrentPage();
        if (page && page->IsSinglePictureSelected()) s.addClipArtFiles(G::Picture, {page->GetSelectedPicturePath()});
      });
    default: return {};
  }
}

// Handles the same ids as action(), so a new command needs a case in both. For other ids it
// returns false and leaves the state untouched.
bool StyleCommands::onUpdate(int id, CommandState* state) {
  const CPageManager* page = host_.GetCurrentPage();
  switch (id) {
    // These stay enabled without a page, because choosing a row also sets what the delete commands
    // act on.
    case kCmdTextGallery:
    case kCmdShapeGallery:
    case kCmdColorGallery:
    case kCmdBackPicGallery:
    case kCmdPictureGallery:
    case kCmdAddBackPicFiles:
    case kCmdAddPictureFiles: state->enabled = true; return true;
    case kCmdAddTextStyle: state->enabled = page && page->IsSingleTextSelected(); return true;
    case kCmdAddShapeStyle: state->enabled = page && page->IsSingleShapeSelected(); return true;
    case kCmdAddColorStyle: state->enabled = takesColorStyle(page); return true;
    case kCmdAddPictureFromPage:
      state->enabled = page && page->IsSinglePictureSelected();
      return true;
    case kCmdAddBackPicFromPage:
      state->enabled = page && page->pageType() == 0 && !page->GetBackgroundPath().isEmpty();
      return true;
    // Only the page is tested here; insertClipArt() checks the page type and the selection when it
    // runs.
    case kCmdBackgroundStyle:
    case kCmdPictureStyle: state->enabled = page != nullptr; return true;
    case kCmdDeleteTextStyle: state->enabled = hasSelection(StyleGallery::Text); return true;
    case kCmdDeleteShapeStyle: state->enabled = hasSelection(StyleGallery::Shape); return true;
    case kCmdDeleteColorStyle: state->enabled = hasSelection(StyleGallery::Color); return true;
    case kCmdDeleteBackPic: state->enabled = hasSelection(StyleGallery::BackPic); return true;
    case kCmdDeletePicture: state->enabled = hasSelection(StyleGallery::Picture); return true;
    default: return false;
  }
}

}  // namespace orvella
