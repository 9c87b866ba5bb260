/*
 * Assembles the tab row, the panel stack and the application menu, and turns clicks and keys into
 * command ids. Controls enter a shared list through registerControl; a click goes to run, which
 * asks the state query before it calls the runner, while updateStates walks the same list to grey
 * and check the controls. A tab has the same index in the tab bar, the stack and tabIds_. While
 * the ribbon is minimised, its one stack is lent to a pop-up and comes back when that closes. Tabs
 * must be added before their groups, and application menu entries before the foot buttons.
 */
#include "ui/ribbon_bar.h"

#include <utility>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleHints>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

#include "platform/strings.h"
#include "ui/ribbon_controls.h"
#include "ui/ribbon_gallery.h"
#include "ui/ribbon_group.h"
#include "ui/ribbon_icons.h"
#include "ui/ribbon_popup.h"
#include "ui/ribbon_style.h"

namespace orvella {

namespace {

// run uses this to keep the pop-up open during a drag, since closing it would take the slider from
// under the mouse.
bool holdsSliderDown(const QWidget& panels) {
  for (const RibbonSlider* slider : panels.findChildren<RibbonSlider*>())
    if (slider->isSliderDown()) return true;
  return false;
}

}  // namespace

RibbonBar::RibbonBar(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("theRibbon"));
  setAttribute(Qt::WA_StyledBackground, true);
  setStyleSheet(ribbonStyleSheet());

  appButton_ = new QToolButton(this);
  appButton_->setObjectName(QStringLiteral("applicationButton"));
  appButton_->setIcon(ribbonIcon(QStringLiteral("app-button-32"), 32));
  appButton_->setIconSize(QSize(22, 22));
  appButton_->setPopupMode(QToolButton::InstantPopup);
  appButton_->setAutoRaise(true);
  appMenu_ = new QMenu(appButton_);
  appMenu_->setObjectName(QStringLiteral("applicationMenu"));
  appButton_->setMenu(appMenu_);
  connect(appMenu_, &QMenu::aboutToShow, this, [this] {
    updateMenu(appMenu_);
    updateStates();
  });
  // Remembers the last widget outside the ribbon that lost the keyboard to a widget inside it.
  // Moves between two ribbon fields leave the record alone, so endFieldEntry still finds the
  // original widget.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
    if (now && isAncestorOf(now) && old && old != this && !isAncestorOf(old)) focusBefore_ = old;
  });

  quickAccess_ = new QWidget(this);
  quickAccess_->setObjectName(QStringLiteral("quickAccessBar"));
  auto* quick = new QHBoxLayout(quickAccess_);
  quick->setContentsMargins(2, 0, 6, 0);
  quick->setSpacing(0);

  tabBar_ = new QTabBar(this);
  tabBar_->setObjectName(QStringLiteral("ribbonTabs"));
  tabBar_->setDrawBase(false);
  tabBar_->setExpanding(false);
  tabBar_->setUsesScrollButtons(false);
  tabBar_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  tabBar_->installEventFilter(this);

  stack_ = new QStackedWidget(this);
  stack_->setObjectName(QStringLiteral("ribbonPanels"));
  stack_->setFixedHeight(98);

  auto* top = new QHBoxLayout;
  top->setContentsMargins(0, 0, 4, 0);
  top->setSpacing(0);
  top->addWidget(appButton_);
  top->addWidget(quickAccess_);
  top->addWidget(tabBar_, 0, Qt::AlignBottom);
  top->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addLayout(top);
  layout->addWidget(stack_);
  aboutRow_ = top;

  // The index is -1 when the bar has no current tab. The groups are fitted here because fitGroups
  // handles the current page only, so a page that was hidden during a resize still has its old
  // layout.
  connect(tabBar_, &QTabBar::currentChanged, this, [this](int tab) {
    if (tab < 0) return;
    stack_->setCurrentIndex(tab);
    fitGroups();
  });
  // Watching the whole application lets Alt and the key tips work wherever the keyboard is in the
  // window, not just in the ribbon.
  qApp->installEventFilter(this);
}

// Ends the filtering before the members that eventFilter reads are destroyed.
RibbonBar::~RibbonBar() { qApp->removeEventFilter(this); }

// Returns the index to pass to addGroup. The page goes into the stack before the tab goes into the
// bar, because adding the first tab makes it current and the currentChanged handler then looks for
// its page.
int RibbonBar::addTab(int id) {
  // A window narrower than a tab's groups scrolls the groups rather than squeezing them.
  auto* scroller = new QScrollArea(stack_);
  scroller->setFrameShape(QFrame::NoFrame);
  scroller->setWidgetResizable(true);
  scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // A click in the ribbon would otherwise give the scroller the keyboard.
  scroller->setFocusPolicy(Qt::NoFocus);
  auto* page = new QWidget(scroller);
  page->setObjectName(QStringLiteral("tab%1").arg(id));
  page->setProperty("ribbonPanel", true);
  page->setAttribute(Qt::WA_StyledBackground, true);
  auto* layout = new QHBoxLayout(page);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(0);
  // This stretch must stay the last item, as it keeps the groups to the left; addGroup inserts in
  // front of it.
  layout->addStretch(1);
  scroller->setWidget(page);
  stack_->addWidget(scroller);
  tabIds_.push_back(id);
  return tabBar_->addTab(commandCaption(id));
}

// The tab must be an index that addTab returned; it is not checked here. With two groups and the
// stretch in the layout, count() is 3 and the new group goes in at 2, just before the stretch.
RibbonGroup* RibbonBar::addGroup(int tab, int captionId) {
  QWidget* page = static_cast<QScrollArea*>(stack_->widget(tab))->widget();
  auto* group = new RibbonGroup(*this, loadString(captionId), page);
  group->setObjectName(QStringLiteral("group%1").arg(captionId));
  auto* layout = static_cast<QHBoxLayout*>(page->layout());
  layout->insertWidget(layout->count() - 1, group);
  return group;
}

// Registering the button makes the state sweep reach it and takes away its keyboard focus; the
// click goes through run like that of other controls.
QToolButton* RibbonBar::smallCommandButton(int id, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QStringLiteral("command%1").arg(id));
  button->setProperty(kRibbonCommandProperty, id);
  button->setIcon(commandIcon(id, 16));
  button->setIconSize(QSize(16, 16));
  button->setToolTip(commandTooltip(id));
  button->setAutoRaise(true);
  connect(button, &QToolButton::clicked, this, [this, id] { run(id); });
  registerControl(id, button);
  return button;
}

void RibbonBar::addApplicationCommand(int id) {
  QAction* action = addMenuCommand(appMenu_, id, commandCaption(id));
  action->setIcon(commandIcon(id, 32));
}

void RibbonBar::addApplicationSeparator() { appMenu_->addSeparator(); }

void RibbonBar::addApplicationFootCommand(int id) {
  // The foot row is made with the first foot button and shared by the later ones. Menu entries
  // added after that would land below it.
  if (!appFoot_) {
    appMenu_->addSeparator();
    appFoot_ = new QWidget(appMenu_);
    appFoot_->setObjectName(QStringLiteral("applicationMenuFoot"));
    auto* layout = new QHBoxLayout(appFoot_);
    layout->setContentsMargins(6, 3, 6, 3);
    layout->addStretch(1);
    auto* action = new QWidgetAction(appMenu_);
    action->setDefaultWidget(appFoot_);
    appMenu_->addAction(action);
  }
  QToolButton* button = smallCommandButton(id, appFoot_);
  button->setText(commandCaption(id));
  button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  button->setAutoRaise(false);
  button->setProperty("ribbonFootButton", true);
  // A click on a widget embedded in a menu does not close the menu by itself. This slot is
  // connected after the one that runs the command, so the command runs first.
  connect(button, &QToolButton::clicked, appMenu_, &QMenu::close);
  appFoot_->layout()->addWidget(button);
}

void RibbonBar::addQuickAccessCommand(int id) { quickAccess_->layout()->addWidget(smallCommandButton(id, quickAccess_)); }

void RibbonBar::setAboutCommand(int id) {
  about_ = smallCommandButton(id, this);
  aboutRow_->addWidget(about_, 0, Qt::AlignVCenter);
}

// Stored in upper case because eventFilter raises the typed letter to upper case before comparing.
// A second tip for the same id replaces the first.
void RibbonBar::setKeyTip(int id, const QString& tip) { keyTips_[id] = tip.toUpper(); }

int RibbonBar::tabCount() const { return tabBar_->count(); }
int RibbonBar::tabCommand(int tab) const { return tab >= 0 && tab < tabCount() ? tabIds_[static_cast<size_t>(tab)] : 0; }
int RibbonBar::selectedTab() const { return tabBar_->currentIndex(); }
bool RibbonBar::isTabVisible(int tab) const { return tabBar_->isTabVisible(tab); }

void RibbonBar::selectTab(int tab) {
  if (tab >= 0 && tab < tabCount() && tabBar_->isTabVisible(tab)) tabBar_->setCurrentIndex(tab);
}

// Starts with all groups at full size and compacts from the right until the sum of the size hints
// and margins fits. At width 600, groups of 300, 250 and 200 need 754 with the margins of 4; if
// the last shrinks to 80 that is 634, and if the middle one shrinks to 100 it is 484, so the first
// stays full. If all are compact and still too wide, the page scrolls.
void RibbonBar::fitGroups() {
  auto* scroller = qobject_cast<QScrollArea*>(stack_->currentWidget());
  if (!scroller) return;
  QWidget* page = scroller->widget();
  const std::vector<RibbonGroup*> groups = [page] {
    const QList<RibbonGroup*> found = page->findChildren<RibbonGroup*>(QString(), Qt::FindDirectChildrenOnly);
    return std::vector<RibbonGroup*>(found.begin(), found.end());
  }();
  const QMargins margins = page->layout()->contentsMargins();
  auto needed = [&] {
    int total = margins.left() + margins.right();
    for (RibbonGroup* group : groups) total += group->sizeHint().width();
    return total;
  };
  // Groups compacted at an earlier, narrower width must get the chance to grow back.
  for (RibbonGroup* group : groups) group->setCompact(false);
  for (auto it = groups.rbegin(); it != groups.rend() && needed() > width(); ++it) (*it)->setCompact(true);
}

void RibbonBar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  fitGroups();
}

void RibbonBar::setMinimised(bool minimised) {
  // The pop-up is closed first, as the stack belongs to it while it is open and must come back
  // before its visibility is set.
  closePanelPopup();
  minimised_ = minimised;
  stack_->setVisible(!minimised);
}

bool RibbonBar::isPanelPoppedUp() const { return popup_ && popup_->isVisible(); }

void RibbonBar::closePanelPopup() {
  if (isPanelPoppedUp()) popup_->close();
}

void RibbonBar::popUpPanels() {
  if (!popup_) {
    popup_ = new RibbonPopup(this, tabBar_);
    popup_->setClosedHandler([this](QWidget* panels) { takeBackPanels(panels); });
  }
  if (!isPanelPoppedUp()) popup_->open(stack_, mapToGlobal(QPoint(0, height())), width());
  // Fitted again after opening, since the current tab may not have changed and then currentChanged
  // did not do it.
  fitGroups();
}

// Changing the parent hides a widget, so visibility is set explicitly: the panels show again in a
// full ribbon and stay hidden in a minimised one.
void RibbonBar::takeBackPanels(QWidget* panels) {
  panels->setParent(this);
  layout()->addWidget(panels);
  panels->setVisible(!minimised_);
}

// A press on the tab whose panel is popped up closes the pop-up; a quick second press there
// restores the ribbon; other presses on a tab select it and open its panel. A press beside the
// tabs is left to the tab bar.
bool RibbonBar::minimisedTabPress(int tab, uint64_t time) {
  if (tab < 0) return false;
  const bool onCurrent = tab == tabBar_->currentIndex();
  if (isPanelPoppedUp() && onCurrent) {
    closePanelPopup();
    popupClosedAt_ = time;
    return true;
  }
  // The first press of a double click closed the pop-up; the window system sees the two presses
  // in two windows and reports no double click, so the second press restores the ribbon itself.
  const auto interval = static_cast<uint64_t>(QGuiApplication::styleHints()->mouseDoubleClickInterval());
  // Times are in milliseconds. With an interval of 400 and a close at 10000, a press at 10300
  // restores the ribbon and one at 10500 opens the pop-up again. The test that time is not earlier
  // keeps the unsigned difference from wrapping.
  const bool doubleClick = onCurrent && popupClosedAt_ && time >= *popupClosedAt_ && time - *popupClosedAt_ <= interval;
  // The record serves one press only, so a later press cannot be paired with the same close.
  popupClosedAt_.reset();
  if (doubleClick) {
    setMinimised(false);
    restoredByPress_ = true;  // a double click reported after all is this one
    return true;
  }
  tabBar_->setCurrentIndex(tab);
  popUpPanels();
  return true;
}

// Commands and states ---------------------------------------------------------------------------

RibbonState RibbonBar::stateOf(int id) const { return query_ ? query_(id) : RibbonState{}; }

// True means that the runner was called, not that the command succeeded.
bool RibbonBar::run(int id) {
  // The state is asked at the moment of the click, not from the last sweep.
  if (!runner_ || !stateOf(id).enabled) {
    // The control looked usable but its command is not, so the sweep brings the display up to
    // date.
    updateStates();
    return false;
  }
  // A command from the pop-up of a minimised ribbon ends it, before the command opens a dialog;
  // a slider being dragged keeps it until it is let go.
  if (isPanelPoppedUp() && !holdsSliderDown(*stack_)) closePanelPopup();
  runner_(id);
  return true;
}

void RibbonBar::registerControl(int id, QWidget* widget) {
  controls_.emplace_back(id, widget);
  // Only the text fields take the keyboard: a click on a button, a list or a gallery leaves it
  // with the editor, whose keys (the arrows among them) keep working.
  auto* combo = qobject_cast<QComboBox*>(widget);
  if (qobject_cast<QLineEdit*>(widget) || (combo && combo->isEditable())) return;
  widget->setFocusPolicy(Qt::NoFocus);
  // Lists and galleries contain inner widgets that could take the keyboard themselves. Only
  // children that exist at registration are covered, so a composite control must be complete
  // before it is registered.
  for (QWidget* child : widget->findChildren<QWidget*>()) child->setFocusPolicy(Qt::NoFocus);
}

void RibbonBar::endFieldEntry() {
  // The pop-up gives the keyboard back to the window as it closes.
  closePanelPopup();
  QWidget* focus = QApplication::focusWidget();
  // Closing the pop-up may already have moved the keyboard out of the ribbon, and then there is
  // nothing to give back.
  if (!focus || !isAncestorOf(focus)) return;
  // A deleted widget reads as null here, and a hidden or disabled one cannot take the keyboard; in
  // these cases the field just lets go of it.
  if (focusBefore_ && focusBefore_->isVisible() && focusBefore_->isEnabled())
    focusBefore_->setFocus(Qt::OtherFocusReason);
  else
    focus->clearFocus();
}

void RibbonBar::registerField(int id, QWidget* field) {
  // One field is kept per id, the last one registered, whereas controls_ may hold several widgets
  // for the same id.
  fields_[id] = field;
  registerControl(id, field);
}

void RibbonBar::updateStates() {
  for (auto it = controls_.begin(); it != controls_.end();) {
    QWidget* widget = it->second;
    // The list does not own the widgets. One that has been destroyed reads as null and is dropped
    // from the list during the sweep.
    if (!widget) {
      it = controls_.erase(it);
      continue;
    }
    const RibbonState state = stateOf(it->first);
    // A captioned field greys with its caption.
    QWidget* parent = widget->parentWidget();
    QWidget* row = parent && parent->property("ribbonFieldRow").toBool() ? parent : widget;
    if (row->isEnabled() != state.enabled) row->setEnabled(state.enabled);
    if (auto* button = qobject_cast<QAbstractButton*>(widget); button && button->isCheckable()) {
      if (button->isChecked() != state.checked) {
        // Without the block, showing a state would emit toggled as if the operator had changed the
        // button.
        const QSignalBlocker block(button);
        button->setChecked(state.checked);
      }
    }
    ++it;
  }
  if (tabVisible_) {
    bool changed = false;
    for (int tab = 0; tab < tabCount(); ++tab) {
      const bool visible = tabVisible_(tab);
      if (tabBar_->isTabVisible(tab) != visible) {
        tabBar_->setTabVisible(tab, visible);
        changed = true;
      }
    }
    // The row's width follows the tabs shown.
    if (changed) tabBar_->updateGeometry();
    // If the current tab is no longer visible, the first visible one takes its place, so that the
    // stack does not show the panel of a hidden tab.
    if (!tabBar_->isTabVisible(tabBar_->currentIndex())) {
      for (int tab = 0; tab < tabCount(); ++tab) {
        if (tabBar_->isTabVisible(tab)) {
          tabBar_->setCurrentIndex(tab);
          break;
        }
      }
    }
    bool any = false;
    for (int tab = 0; tab < tabCount(); ++tab) any = any || tabBar_->isTabVisible(tab);
    if (!any) closePanelPopup();
    // While popped up, the stack lies in the pop-up and its visibility is not the ribbon's to
    // change. Otherwise it shows only if some tab is visible and the ribbon is not minimised.
    if (!isPanelPoppedUp()) stack_->setVisible(any && !minimised_);
  }
}

void RibbonBar::fillMenu(QMenu* menu, const std::vector<int>& ids) {
  for (int id : ids) addMenuCommand(menu, id, commandCaption(id));
  // Menu entries are not in controls_, so the sweep does not reach them; their states are asked
  // each time the menu is about to open.
  connect(menu, &QMenu::aboutToShow, this, [this, menu] { updateMenu(menu); });
}

QAction* RibbonBar::addMenuCommand(QMenu* menu, int id, const QString& text) {
  QAction* action = menu->addAction(commandIcon(id, 16), text);
  action->setObjectName(QStringLiteral("command%1").arg(id));
  action->setProperty(kRibbonCommandProperty, id);
  connect(action, &QAction::triggered, this, [this, id] { run(id); });
  return action;
}

void RibbonBar::updateMenu(QMenu* menu) {
  for (QAction* action : menu->actions()) {
    const QVariant id = action->property(kRibbonCommandProperty);
    // Separators and the foot row carry no command id and are left as they are.
    if (!id.isValid()) continue;
    const RibbonState state = stateOf(id.toInt());
    action->setEnabled(state.enabled);
    // Setting the check emits toggled but not triggered, so it does not run the command.
    if (action->isCheckable()) action->setChecked(state.checked);
  }
}

QWidget* RibbonBar::control(int id) const {
  // The first registered widget that still exists wins when several share the id.
  for (const auto& [command, widget] : controls_)
    if (command == id && widget) return widget;
  return nullptr;
}

// Null both for an unknown id and for a field of another kind. The field methods below rely on
// this: they try one kind after another and act on the one that answers.
RibbonGallery* RibbonBar::gallery(int id) const {
  const auto it = fields_.find(id);
  return it == fields_.end() ? nullptr : dynamic_cast<RibbonGallery*>(it->second.data());
}
RibbonCombo* RibbonBar::combo(int id) const {
  const auto it = fields_.find(id);
  return it == fields_.end() ? nullptr : dynamic_cast<RibbonCombo*>(it->second.data());
}
RibbonEdit* RibbonBar::edit(int id) const {
  const auto it = fields_.find(id);
  return it == fields_.end() ? nullptr : dynamic_cast<RibbonEdit*>(it->second.data());
}
RibbonSlider* RibbonBar::slider(int id) const {
  const auto it = fields_.find(id);
  return it == fields_.end() ? nullptr : dynamic_cast<RibbonSlider*>(it->second.data());
}

// Fields ----------------------------------------------------------------------------------------

namespace {

bool isLabelRow(const QAbstractItemModel* model, int row) {
  return model && model->index(row, 0).data(kGalleryLabelRole).toBool();
}

// Gallery items are counted without the label rows.
int itemOfRow(const QAbstractItemModel* model, int row) {
  // For the rows label, A, B, label, C, row 4 is item 2, and row 3 gives -1 because it is a label.
  if (!model || row < 0 || row >= model->rowCount() || isLabelRow(model, row)) return -1;
  int item = 0;
  for (int r = 0; r < row; ++r) item += isLabelRow(model, r) ? 0 : 1;
  return item;
}

// The reverse of itemOfRow: in the same list item 2 is found at row 4. An item past the end gives
// -1, which showFieldIndex passes on as the row to choose.
int rowOfItem(const QAbstractItemModel* model, int item) {
  if (!model || item < 0) return -1;
  for (int r = 0, n = 0; r < model->rowCount(); ++r) {
    if (isLabelRow(model, r)) continue;
    if (n++ == item) return r;
  }
  return -1;
}

}  // namespace

QString RibbonBar::fieldText(int id) const {
  if (RibbonEdit* e = edit(id)) return e->text();
  if (RibbonCombo* c = combo(id)) return c->currentText();
  return QString();
}

void RibbonBar::showFieldText(int id, const QString& text) {
  if (RibbonEdit* e = edit(id)) e->showText(text);
  if (RibbonCombo* c = combo(id)) c->showText(text);
}

bool RibbonBar::isFieldActive(int id) const {
  if (RibbonEdit* e = edit(id)) return e->hasFocus();
  // An open list counts as active too, since the keyboard may be with the list and not with the
  // combo itself.
  if (RibbonCombo* c = combo(id)) return c->hasFocus() || c->isPopupOpen();
  return false;
}

// The meaning depends on the kind of field: a combo's index, a slider's value or a gallery's item
// counted without labels. The -1 at the end stands for an id without such a field.
int RibbonBar::fieldIndex(int id) const {
  if (RibbonCombo* c = combo(id)) return c->currentIndex();
  if (RibbonSlider* s = slider(id)) return s->value();
  if (RibbonGallery* g = gallery(id)) return itemOfRow(g->model(), g->chosenRow());
  return -1;
}

void RibbonBar::showFieldIndex(int id, int index) {
  if (RibbonCombo* c = combo(id)) c->showIndex(index);
  if (RibbonSlider* s = slider(id)) s->showValue(index);
  if (RibbonGallery* g = gallery(id)) g->showChosenRow(rowOfItem(g->model(), index));
}

// Reads the number stored with the chosen gallery row. No gallery, no choice and a row without a
// number all give nullopt, so a stored 0 stays distinct from them.
std::optional<int64_t> RibbonBar::chosenItemValue(int id) const {
  RibbonGallery* g = gallery(id);
  if (!g || !g->model() || g->chosenRow() < 0) return std::nullopt;
  const QVariant value = g->model()->index(g->chosenRow(), 0).data(Qt::UserRole);
  if (!value.isValid()) return std::nullopt;
  return value.toLongLong();
}

std::optional<FontChoice> RibbonBar::installedFont(const QString& face) const {
  return fonts_ ? fonts_->installedFont(face) : std::nullopt;
}

void RibbonBar::AddRecentFont(const FontChoice& font) {
  if (fonts_) fonts_->AddRecentFont(font);
}

// Mouse and keys --------------------------------------------------------------------------------

bool RibbonBar::eventFilter(QObject* watched, QEvent* event) {
  // The tab bar's events come here through the application filter and again through the bar's own
  // filter unless the first pass takes them, so this branch must bear being run twice for one
  // event.
  if (watched == tabBar_) {
    if (event->type() == QEvent::MouseButtonPress) {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      const int tab = tabBar_->tabAt(mouse->position().toPoint());
      // Recorded before the tab bar handles the press and changes its selection. At the double
      // click the pressed tab is always the current one, and only this flag tells whether it was
      // so before the first press.
      pressOnCurrentTab_ = tab == tabBar_->currentIndex();
      restoredByPress_ = false;
      if (minimised_ && mouse->button() == Qt::LeftButton && minimisedTabPress(tab, mouse->timestamp()))
        return true;
    } else if (event->type() == QEvent::MouseButtonDblClick) {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      // Only a double click on the tab that was already selected switches the panel.
      const int tab = tabBar_->tabAt(mouse->position().toPoint());
      // The second press has already restored the ribbon; letting this event through would
      // minimise it again.
      if (std::exchange(restoredByPress_, false)) return true;
      if (mouse->button() == Qt::LeftButton && tab >= 0 && tab == tabBar_->currentIndex() && pressOnCurrentTab_) {
        setMinimised(!minimised_);
        return true;
      }
    }
    return QWidget::eventFilter(watched, event);
  }
  const QEvent::Type type = event->type();
  if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  // Keys typed in dialogs and other windows, or while the ribbon is hidden, are not for the tips.
  if (!widget || widget->window() != window() || !isVisible()) return false;
  if (type == QEvent::ShortcutOverride) {
    // While the tips show, every key is theirs: Escape and the letters would otherwise go to the
    // window's shortcuts and the key press would never come.
    if (keyTipsShown()) event->accept();
    return false;
  }
  const auto* key = static_cast<QKeyEvent*>(event);
  if (event->type() == QEvent::KeyPress) {
    // Alt alone: whether it carries its own modifier flag differs between window systems.
    if (key->key() == Qt::Key_Alt && (key->modifiers() & ~Qt::AltModifier) == 0 && !key->isAutoRepeat()) {
      altAlone_ = true;
      return false;
    }
    altAlone_ = false;
    if (!keyTipsShown()) return false;
    const QString letter = key->text().toUpper();
    // The tips go before the command runs, as it may open a dialog. Any key ends them and is
    // consumed, whether or not it matches a tip.
    showKeyTips(false);
    if (key->key() != Qt::Key_Escape) onKeyTip(letter);
    return true;
  }
  if (key->key() == Qt::Key_Alt && altAlone_ && !key->isAutoRepeat()) {
    altAlone_ = false;
    // The tips toggle on release, because only then is it known that no other key came with Alt.
    showKeyTips(!keyTipsShown());
    return true;
  }
  return false;
}

void RibbonBar::showKeyTips(bool show) {
  // Old labels are removed even when showing, so a second call does not stack them. Deleting a
  // null pointer is harmless if a label is already gone.
  for (const QPointer<QLabel>& label : tipLabels_) delete label.data();
  tipLabels_.clear();
  if (!show) return;
  for (const auto& [id, tip] : keyTips_) {
    QWidget* target = control(id);
    // Controls on other tabs are not visible, and those in the pop-up or the menu lie outside this
    // widget, where mapTo could not place a label.
    if (!target || !target->isVisible() || !isAncestorOf(target)) continue;
    auto* label = new QLabel(tip, this);
    label->setObjectName(QStringLiteral("keyTip%1").arg(id));
    label->setProperty("ribbonKeyTip", true);
    label->adjustSize();
    // Centres the label on a point 4 pixels above the control's lower edge. For a control of 40 x
    // 22 at (100, 10) that point is (120, 28), and a label of 16 x 14 goes to (112, 21).
    const QPoint at = target->mapTo(this, QPoint(target->width() / 2, target->height() - 4));
    label->move(at.x() - label->width() / 2, at.y() - label->height() / 2);
    label->setEnabled(target->isEnabled());
    label->show();
    label->raise();
    tipLabels_.emplace_back(label);
  }
  // Nothing to show: no tips stay "shown".
}

// The text of a single key press is compared with the whole tip. Commands sharing a tip all run,
// each only if its state allows it at that moment.
void RibbonBar::onKeyTip(const QString& letter) {
  for (const auto& [id, tip] : keyTips_)
    if (tip == letter) run(id);
}

}  // namespace orvella
