#pragma once

// One group of a ribbon tab: its controls in columns (a large control takes a column, small ones
// stack three to a column) over the caption row, with a separator to the next group.

#include <vector>

#include <QFrame>

#include "ui/ribbon_gallery.h"
#include "ui/ribbon_state.h"

class QAction;
class QCheckBox;
class QHBoxLayout;
class QLabel;
class QMenu;
class QToolButton;
class QVBoxLayout;

namespace orvella {

class RibbonCombo;
class RibbonEdit;
class RibbonSlider;

// What a group asks of the ribbon that holds it: running and asking its commands, and knowing
// the controls it makes.
class RibbonGroupHost {
 public:
  // Runs id when its state allows; false when it did not run.
  virtual bool run(int id) = 0;
  virtual RibbonState stateOf(int id) const = 0;
  virtual void registerControl(int id, QWidget* widget) = 0;
  virtual void registerField(int id, QWidget* field) = 0;
  virtual void fillMenu(QMenu* menu, const std::vector<int>& ids) = 0;
  virtual QAction* addMenuCommand(QMenu* menu, int id, const QString& text) = 0;
  virtual void updateMenu(QMenu* menu) = 0;
  // The operator is done with a text field: the keyboard goes back to where it was before.
  virtual void endFieldEntry() = 0;

 protected:
  ~RibbonGroupHost() = default;
};

class RibbonGroup : public QFrame {
 public:
  RibbonGroup(RibbonGroupHost& bar, const QString& caption, QWidget* parent);

  QToolButton* addLargeButton(int id, bool checkable = false);
  QToolButton* addSmallButton(int id, bool checkable = false);
  QCheckBox* addCheckBox(int id);
  // A button that opens a list of commands; split: the button's face runs its own command.
  QToolButton* addPopup(int id, const std::vector<int>& items, bool large, bool split = false);
  // A popup whose entries the program lists when it opens (id, caption).
  QToolButton* addDynamicPopup(int id, bool large,
                               std::function<std::vector<std::pair<int, QString>>()> entries);
  // Caption: the command's string unless showCaption is false.
  RibbonCombo* addCombo(int id, int width, bool editable, bool showCaption = true);
  RibbonEdit* addEdit(int id, int width);
  RibbonSlider* addSlider(int id, int minimum, int maximum, int width);
  RibbonGallery* addGallery(int id, const GalleryLook& look);
  // A child widget of the program's, in the small rows.
  void addCustom(int id, QWidget* widget);
  // Starts a new column of small controls.
  void breakColumn();
  // The next small control goes beside the last one, in its row.
  void shareRow();

  QString caption() const;
  // Compact, the group's galleries show a shorter row (their popups still hold every item), so
  // a narrow window keeps the group in view with every caption.
  void setCompact(bool compact);
  bool isCompact() const { return compact_; }

 private:
  void addLarge(QWidget* widget);
  void addSmall(QWidget* widget);
  QWidget* captioned(int id, QWidget* field);

  RibbonGroupHost& bar_;
  QHBoxLayout* columns_;
  QVBoxLayout* smallColumn_ = nullptr;
  QHBoxLayout* lastRow_ = nullptr;
  int smallCount_ = 0;
  bool shareRow_ = false;
  QLabel* caption_;
  std::vector<RibbonGallery*> galleries_;
  bool compact_ = false;
};

}  // namespace orvella
