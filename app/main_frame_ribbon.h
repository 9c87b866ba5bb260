#pragma once

// The main frame's ribbon contents: the gallery collections, and the seven tabs with their groups
// and controls, the application menu and the quick-access bar as the command table places them;
// and the commands that belong to the ribbon itself (tab selection, Switch Project, Exit).

#include <functional>
#include <memory>

#include <QObject>

#include "app/command_router.h"
#include "objects/command_ids.h"

class ShellFrame;
class QAbstractItemModel;
class QStandardItemModel;
class QWidget;

namespace orvella {

struct CommandInfo;
class FontGallery;
class RibbonBar;
class RibbonCombo;
class RibbonGroup;
class SymbolModel;

class RibbonContents : public CommandTarget {
 public:
  explicit RibbonContents(ShellFrame& frame);
  ~RibbonContents();

  void CreateGalleries();
  RibbonBar* CreateRibbon(QWidget* parent);
  // The four layer buttons kCmdFillLayer to kCmdShadowLayer come from here when set; otherwise
  // placeholders.
  void setControlFactory(std::function<QWidget*(int id)> factory) { factory_ = std::move(factory); }

  RibbonBar* ribbon() const { return ribbon_; }
  FontGallery* fonts() const { return fonts_.get(); }
  void SaveRecentFonts();
  // Whether tab (a RibbonTab) shows now: the edit tabs in edit mode, Run with an active project.
  bool isTabVisible(int tab) const;

  Action action(int id) override;
  bool onUpdate(int id, CommandState* state) override;

 private:
  // The groups of every tab, walking the command table's controls in their order.
  void buildGroups();
  void addControl(RibbonGroup& group, const CommandInfo& command);
  QAbstractItemModel* galleryModel(int id) const;
  void setUpCombo(RibbonCombo* combo, int id);

  ShellFrame& frame_;
  QObject owner_;  // parent of the models
  std::function<QWidget*(int)> factory_;
  std::unique_ptr<FontGallery> fonts_;
  QStandardItemModel* sizes_ = nullptr;
  QStandardItemModel* shapes_ = nullptr;
  QStandardItemModel* palette_ = nullptr;
  QStandardItemModel* transitions_ = nullptr;
  SymbolModel* symbols_ = nullptr;
  RibbonBar* ribbon_ = nullptr;
};

}  // namespace orvella
