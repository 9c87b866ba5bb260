#pragma once

// A gallery in the ribbon: a row of its items with arrows to scroll and to open the popup that
// holds the whole gallery. The popup can be resized in width and height and carries command
// entries under the items (the style galleries' Add and Delete). Choosing an item marks it and
// fires the gallery's command; marking an item from the program fires nothing.

#include <functional>
#include <vector>

#include <QFrame>
#include <QPointer>

#include "ui/ribbon_gallery_view.h"
#include "ui/ribbon_state.h"

class QSizeGrip;
class QToolButton;

namespace orvella {

class GalleryPopup;

struct GalleryLook {
  QSize itemSize{20, 20};       // width 0: full width
  QMargins itemMargins;
  QSize inRibbonSize{100, 60};  // the row shown in the ribbon
  QSize popupSize{300, 200};    // the popup as it first opens
  GalleryItemPainter painter;   // empty: the picture look
};

class RibbonGallery : public QFrame {
 public:
  RibbonGallery(int id, const GalleryLook& look, QWidget* parent = nullptr);
  ~RibbonGallery() override;

  int id() const { return id_; }
  void setModel(QAbstractItemModel* model);
  QAbstractItemModel* model() const { return view_->model(); }
  void setRunner(RibbonRunner runner) { runner_ = std::move(runner); }
  // Command entries under the items in the popup, with their captions and states.
  void setPopupCommands(std::vector<int> ids) { popupCommands_ = std::move(ids); }
  const std::vector<int>& popupCommands() const { return popupCommands_; }
  void setStateQuery(RibbonStateQuery query) { query_ = std::move(query); }
  RibbonState commandState(int id) const;
  // Runs a popup entry when its state allows.
  void runCommand(int id);

  int chosenRow() const { return chosen_; }
  void showChosenRow(int row);
  // The operator's choice of row: marks it and fires the command.
  void choose(int row);

  GalleryView* view() const { return view_; }
  // Narrow, the row in the ribbon is half as wide (three items at least).
  void setNarrow(bool narrow);
  GalleryPopup* openPopup();
  GalleryPopup* popup() const { return popup_; }

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void updateArrows();

  int id_;
  GalleryLook look_;
  GalleryView* view_;
  QToolButton* up_;
  QToolButton* down_;
  QToolButton* more_;
  RibbonRunner runner_;
  RibbonStateQuery query_;
  std::vector<int> popupCommands_;
  QPointer<GalleryPopup> popup_;
  int chosen_ = -1;
};

// The whole gallery in a popup window with a size grip at its lower right corner.
class GalleryPopup : public QFrame {
 public:
  GalleryPopup(RibbonGallery& owner, const GalleryLook& look, QWidget* parent);
  GalleryView* view() const { return view_; }
  QSizeGrip* sizeGrip() const { return grip_; }
  QToolButton* commandButton(int id) const;

 private:
  GalleryView* view_;
  QSizeGrip* grip_;
  std::vector<std::pair<int, QToolButton*>> commands_;
};

}  // namespace orvella
