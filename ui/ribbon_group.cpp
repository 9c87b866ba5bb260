/*
 * Builds a column layout of controls over a centred caption. Each add method ties a control to a
 * command id, registers it with the host and then places it, so controls stand in the order of the
 * calls. Placement has memory: small controls fill the open column and row from the call before, a
 * large control or breakColumn closes them, and shareRow alters the next small placement. Clicks
 * and committed values go back to the host through run, which is given an id and no value.
 */
#include "ui/ribbon_group.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/ribbon_controls.h"
#include "ui/ribbon_icons.h"

namespace orvella {

namespace {

constexpr int kRowsPerColumn = 3;
constexpr int kSmallRowHeight = 22;

// A large button's caption goes on two lines under the icon when it is long.
QString twoLineCaption(const QString& text) {
  if (text.size() <= 12) return text;
  int best = -1;
  // The break replaces the space nearest the middle, the earlier one on a tie. "Save As Template"
  // has 16 characters, so the middle is 8; its spaces at 4 and 7 lie 4 and 1 away, and the caption
  // becomes "Save As" over "Template". A long caption without a space stays on one line.
  for (int i = 0; i < text.size(); ++i)
    if (text[i] == ' ' && (best < 0 || std::abs(i - text.size() / 2) < std::abs(best - text.size() / 2))) best = i;
  if (best < 0) return text;
  QString lines = text;
  lines[best] = '\n';
  return lines;
}

void tag(QWidget* widget, int id) {
  widget->setObjectName(QStringLiteral("command%1").arg(id));
  widget->setProperty(kRibbonCommandProperty, id);
}

}  // namespace

RibbonGroup::RibbonGroup(RibbonGroupHost& bar, const QString& caption, QWidget* parent) : QFrame(parent), bar_(bar) {
  // The style sheet's rules for QFrame[ribbonGroup="true"] match on this property, among them the
  // separator on the right edge.
  setProperty("ribbonGroup", true);
  // A group keeps its full width; the tab's row does not squeeze its controls.
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 3, 4, 1);
  layout->setSpacing(1);
  columns_ = new QHBoxLayout;
  columns_->setContentsMargins(0, 0, 0, 0);
  columns_->setSpacing(3);
  layout->addLayout(columns_, 1);
  caption_ = new QLabel(caption, this);
  caption_->setAlignment(Qt::AlignCenter);
  caption_->setProperty("ribbonGroupCaption", true);
  layout->addWidget(caption_);
}

QString RibbonGroup::caption() const { return caption_->text(); }

void RibbonGroup::addLarge(QWidget* widget) {
  // Closing the column first makes later small controls start to the right of this one; otherwise
  // they would go on filling the column to its left.
  breakColumn();
  columns_->addWidget(widget, 0, Qt::AlignTop);
}

void RibbonGroup::addSmall(QWidget* widget) {
  // Rows are of one height; a control of a fixed size of its own keeps it.
  if (widget->maximumHeight() >= kSmallRowHeight) widget->setMinimumHeight(kSmallRowHeight);
  // A shared row takes the control without raising smallCount_, so the limit of three counts rows,
  // not controls.
  if (shareRow_ && lastRow_) {
    shareRow_ = false;
    lastRow_->addWidget(widget);
    return;
  }
  // The request is spent even when there was no row to join, as right after a large control, so it
  // cannot affect a later one.
  shareRow_ = false;
  // A fourth row opens a new column. breakColumn leaves smallCount_ as it was; its null
  // smallColumn_ leads here, where the count starts again at 0.
  if (!smallColumn_ || smallCount_ == kRowsPerColumn) {
    smallColumn_ = new QVBoxLayout;
    smallColumn_->setContentsMargins(0, 0, 0, 0);
    smallColumn_->setSpacing(1);
    smallColumn_->setAlignment(Qt::AlignTop);
    columns_->addLayout(smallColumn_);
    smallCount_ = 0;
  }
  lastRow_ = new QHBoxLayout;
  lastRow_->setContentsMargins(0, 0, 0, 0);
  lastRow_->setSpacing(3);
  lastRow_->addWidget(widget);
  smallColumn_->addLayout(lastRow_);
  ++smallCount_;
}

void RibbonGroup::shareRow() { shareRow_ = true; }

void RibbonGroup::breakColumn() {
  // Only the pointers are dropped: the layouts stay in columns_, and the next addSmall makes new
  // ones. Two breaks in a row therefore leave no empty column.
  smallColumn_ = nullptr;
  lastRow_ = nullptr;
}

QToolButton* RibbonGroup::addLargeButton(int id, bool checkable) {
  auto* button = new QToolButton(this);
  tag(button, id);
  button->setText(twoLineCaption(commandCaption(id)));
  button->setToolTip(commandTooltip(id));
  button->setIcon(commandIcon(id, 32));
  button->setIconSize(QSize(32, 32));
  button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  button->setAutoRaise(true);
  button->setCheckable(checkable);
  button->setMinimumWidth(48);
  button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  // 3 * 22 + 2 = 68, the height of three small rows of 22 with the two 1-pixel gaps between them.
  button->setFixedHeight(kRowsPerColumn * kSmallRowHeight + 2);
  button->setProperty("ribbonLarge", true);
  // The connection has this as its context object; addPopup depends on that to find and remove it.
  connect(button, &QToolButton::clicked, this, [this, id] { bar_.run(id); });
  bar_.registerControl(id, button);
  addLarge(button);
  return button;
}

QToolButton* RibbonGroup::addSmallButton(int id, bool checkable) {
  auto* button = new QToolButton(this);
  tag(button, id);
  button->setText(commandCaption(id));
  button->setIcon(commandIcon(id, 16));
  button->setIconSize(QSize(16, 16));
  button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  button->setAutoRaise(true);
  button->setCheckable(checkable);
  connect(button, &QToolButton::clicked, this, [this, id] { bar_.run(id); });
  bar_.registerControl(id, button);
  addSmall(button);
  return button;
}

void RibbonGroup::setCompact(bool compact) {
  if (compact == compact_) return;
  compact_ = compact;
  for (RibbonGallery* gallery : galleries_) gallery->setNarrow(compact);
  // The group's size is asked at once, before the posted layout request arrives.
  layout()->activate();
}

QCheckBox* RibbonGroup::addCheckBox(int id) {
  auto* box = new QCheckBox(commandCaption(id), this);
  tag(box, id);
  // The sweep shows the state; a click asks for the command, which decides.
  connect(box, &QCheckBox::clicked, this, [this, id] { bar_.run(id); });
  bar_.registerControl(id, box);
  addSmall(box);
  return box;
}

QToolButton* RibbonGroup::addPopup(int id, const std::vector<int>& items, bool large, bool split) {
  QToolButton* button = large ? addLargeButton(id) : addSmallButton(id);
  auto* menu = new QMenu(button);
  bar_.fillMenu(menu, items);
  button->setMenu(menu);
  if (split) {
    button->setPopupMode(QToolButton::MenuButtonPopup);
  } else {
    button->setPopupMode(QToolButton::InstantPopup);
    // The face only opens the list.
    disconnect(button, &QToolButton::clicked, this, nullptr);
  }
  return button;
}

QToolButton* RibbonGroup::addDynamicPopup(int id, bool large,
                                          std::function<std::vector<std::pair<int, QString>>()> entries) {
  QToolButton* button = addPopup(id, {}, large);
  QMenu* menu = button->menu();
  // The menu starts empty and is filled at each opening, so entries is asked anew every time. With
  // the menu as context, the callback and the function it holds go when the menu does.
  connect(menu, &QMenu::aboutToShow, menu, [this, menu, entries = std::move(entries)] {
    menu->clear();
    // Checked: the entry of the active one.
    for (const auto& [command, text] : entries()) bar_.addMenuCommand(menu, command, text)->setCheckable(true);
    // Runs after the loop, when the new entries are in the menu and checkable; an action that is
    // not checkable cannot show a check mark.
    bar_.updateMenu(menu);
  });
  return button;
}

QWidget* RibbonGroup::captioned(int id, QWidget* field) {
  auto* row = new QWidget(this);
  row->setProperty("ribbonFieldRow", true);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  auto* label = new QLabel(commandCaption(id), row);
  label->setBuddy(field);
  layout->addWidget(label);
  // The stretch pushes the field to the right end of the row, so fields under each other line up
  // there however long their captions are.
  layout->addStretch(1);
  field->setParent(row);
  layout->addWidget(field);
  return row;
}

RibbonCombo* RibbonGroup::addCombo(int id, int width, bool editable, bool showCaption) {
  auto* combo = new RibbonCombo(editable, this);
  tag(combo, id);
  combo->setFixedWidth(width);
  combo->setToolTip(commandTooltip(id));
  combo->setCommit([this, id] { bar_.run(id); });
  combo->setLeave([this] { bar_.endFieldEntry(); });
  // The host is given the combo itself, even when a caption row takes its place in the layout.
  bar_.registerField(id, combo);
  addSmall(showCaption ? captioned(id, combo) : combo);
  return combo;
}

RibbonEdit* RibbonGroup::addEdit(int id, int width) {
  auto* edit = new RibbonEdit(this);
  tag(edit, id);
  edit->setFixedWidth(width);
  edit->setToolTip(commandTooltip(id));
  edit->setCommit([this, id] { bar_.run(id); });
  edit->setLeave([this] { bar_.endFieldEntry(); });
  bar_.registerField(id, edit);
  addSmall(captioned(id, edit));
  return edit;
}

RibbonSlider* RibbonGroup::addSlider(int id, int minimum, int maximum, int width) {
  auto* slider = new RibbonSlider(this);
  tag(slider, id);
  slider->setRange(minimum, maximum);
  slider->setFixedWidth(width);
  slider->setToolTip(commandTooltip(id));
  slider->setCommit([this, id] { bar_.run(id); });
  bar_.registerField(id, slider);
  addSmall(slider);
  return slider;
}

RibbonGallery* RibbonGroup::addGallery(int id, const GalleryLook& look) {
  auto* gallery = new RibbonGallery(id, look, this);
  gallery->setToolTip(commandTooltip(id));
  gallery->setRunner([this](int command) { bar_.run(command); });
  gallery->setStateQuery([this](int command) { return bar_.stateOf(command); });
  bar_.registerField(id, gallery);
  addLarge(gallery);
  galleries_.push_back(gallery);
  return gallery;
}

void RibbonGroup::addCustom(int id, QWidget* widget) {
  widget->setParent(this);
  widget->setProperty(kRibbonCommandProperty, id);
  // A name the widget already has is kept, so lookups and style rules that use it still match.
  if (widget->objectName().isEmpty()) widget->setObjectName(QStringLiteral("command%1").arg(id));
  bar_.registerControl(id, widget);
  addSmall(widget);
}

}  // namespace orvella
