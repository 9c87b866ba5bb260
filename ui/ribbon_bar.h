#pragma once

// The ribbon at the top of the main window: the application button with its menu, the
// quick-access bar, the tab row with About at its right end, and the tabs' groups. It knows
// command ids only: it runs them through the runner and shows their states as the query gives
// them, from the program's update sweep. A disabled control never runs its command.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "ui/ribbon_fields.h"
#include "ui/ribbon_group.h"
#include "ui/ribbon_state.h"

class QAction;
class QHBoxLayout;
class QLabel;
class QMenu;
class QStackedWidget;
class QTabBar;
class QToolButton;

namespace orvella {

class RibbonCombo;
class RibbonEdit;
class RibbonGallery;
class RibbonPopup;
class RibbonSlider;

// The installed fonts behind the font-face field: the list's owner answers.
class RibbonFontSource {
 public:
  virtual std::optional<FontChoice> installedFont(const QString& face) const = 0;
  virtual void AddRecentFont(const FontChoice& font) = 0;

 protected:
  ~RibbonFontSource() = default;
};

class RibbonBar : public QWidget, public RibbonFields, public RibbonGroupHost {
 public:
  explicit RibbonBar(QWidget* parent = nullptr);
  ~RibbonBar() override;

  void setRunner(RibbonRunner runner) { runner_ = std::move(runner); }
  void setStateQuery(RibbonStateQuery query) { query_ = std::move(query); }
  // Asked for each tab whenever the states are swept.
  void setTabVisibility(std::function<bool(int tab)> visible) { tabVisible_ = std::move(visible); }
  void setFontSource(RibbonFontSource* source) { fonts_ = source; }

  // Building.
  int addTab(int id);
  RibbonGroup* addGroup(int tab, int captionId);
  // Entries of the application menu, added before its foot buttons.
  void addApplicationCommand(int id);
  void addApplicationSeparator();
  // The buttons at the foot of the application menu.
  void addApplicationFootCommand(int id);
  void addQuickAccessCommand(int id);
  void setAboutCommand(int id);
  void setKeyTip(int id, const QString& tip);

  // Tabs.
  int tabCount() const;
  int tabCommand(int tab) const;
  int selectedTab() const;
  void selectTab(int tab);
  bool isTabVisible(int tab) const;
  QTabBar* tabBar() const { return tabBar_; }
  bool isMinimised() const { return minimised_; }
  void setMinimised(bool minimised);
  // While minimised, a click on a tab shows its panel in a pop-up over the view until a command
  // runs, Escape is pressed or a click lands elsewhere.
  bool isPanelPoppedUp() const;
  void closePanelPopup();
  // Makes the selected tab's groups compact from the right until they fit the ribbon's width.
  void fitGroups();

  // Key tips: shown by Alt alone; a tip's letter then runs its command.
  void showKeyTips(bool show);
  bool keyTipsShown() const { return !tipLabels_.empty(); }

  // The application button and its menu.
  QToolButton* applicationButton() const { return appButton_; }
  QMenu* applicationMenu() const { return appMenu_; }

  // Runs id when its state allows; false when it did not run.
  bool run(int id) override;
  RibbonState stateOf(int id) const override;
  // Asks every control's state and each tab's visibility.
  void updateStates();

  // The operator is done with a text field: the keyboard goes back to where it was before.
  void endFieldEntry() override;

  // The controls of a command (several may share one id: a menu entry and a button).
  QWidget* control(int id) const;
  RibbonGallery* gallery(int id) const;
  RibbonCombo* combo(int id) const;
  RibbonEdit* edit(int id) const;
  RibbonSlider* slider(int id) const;

  // RibbonFields.
  QString fieldText(int id) const override;
  void showFieldText(int id, const QString& text) override;
  bool isFieldActive(int id) const override;
  int fieldIndex(int id) const override;
  void showFieldIndex(int id, int index) override;
  std::optional<int64_t> chosenItemValue(int id) const override;
  std::optional<FontChoice> installedFont(const QString& face) const override;
  void AddRecentFont(const FontChoice& font) override;

  // Used by the groups.
  void registerControl(int id, QWidget* widget) override;
  void registerField(int id, QWidget* field) override;
  void fillMenu(QMenu* menu, const std::vector<int>& ids) override;
  QAction* addMenuCommand(QMenu* menu, int id, const QString& text) override;
  void updateMenu(QMenu* menu) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QToolButton* smallCommandButton(int id, QWidget* parent);
  // A press on a tab of the minimised ribbon; true when it was taken.
  bool minimisedTabPress(int tab, uint64_t time);
  void popUpPanels();
  void takeBackPanels(QWidget* panels);
  void onKeyTip(const QString& letter);

  RibbonRunner runner_;
  RibbonStateQuery query_;
  std::function<bool(int)> tabVisible_;
  RibbonFontSource* fonts_ = nullptr;

  QToolButton* appButton_;
  QMenu* appMenu_;
  QWidget* appFoot_ = nullptr;
  QWidget* quickAccess_;
  QTabBar* tabBar_;
  QStackedWidget* stack_;
  RibbonPopup* popup_ = nullptr;
  QToolButton* about_ = nullptr;
  QHBoxLayout* aboutRow_ = nullptr;
  std::vector<int> tabIds_;
  bool minimised_ = false;
  bool pressOnCurrentTab_ = false;
  // When a press on the shown tab last closed the pop-up (event time), and whether a second press
  // after it restored the ribbon as a double click does.
  std::optional<uint64_t> popupClosedAt_;
  bool restoredByPress_ = false;
  bool altAlone_ = false;

  std::vector<std::pair<int, QPointer<QWidget>>> controls_;
  std::map<int, QPointer<QWidget>> fields_;
  std::map<int, QString> keyTips_;
  std::vector<QPointer<QLabel>> tipLabels_;
  // What had the keyboard before a ribbon field took it.
  QPointer<QWidget> focusBefore_;
};

}  // namespace orvella
