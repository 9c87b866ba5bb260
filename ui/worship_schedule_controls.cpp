/*
 * Builds the speed and fade boxes and the command buttons under the schedule list and keeps them
 * in step with it. Data runs both ways: a choice in a box is applied to the selected items and
 * their rows are redrawn, while a click on a row loads that item's effect into the boxes. The
 * speed boxes also set what new items get, so the model is told whenever their selection changes.
 * The buttons carry their command id as a property and ask the commands again after a change of
 * selection, rows or schedule.
 */
#include "ui/worship_schedule_controls.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/strings.h"
#include "resources/string_ids.h"
#include "ui/worship_schedule_commands.h"
#include "ui/worship_schedule_list.h"
#include "worship/schedule_model.h"
#include "worship/worship_def.h"

namespace orvella {

namespace {

constexpr int kSpeedSteps = 10;
constexpr int kDefaultSpeedSelection = 3;  // speed 4

struct ButtonEntry {
  int command;
  int caption;
};
constexpr ButtonEntry kButtons[] = {
    {kCmdScheduleDelete, kStrDeleteItems},
    {kCmdScheduleDeleteAll, kStrDeleteAll},
    {kCmdScheduleOpen, kStrOpenSchedule},
    {kCmdScheduleSave, kStrSaveSchedule},
};

}  // namespace

WorshipScheduleControls::WorshipScheduleControls(ScheduleModel& schedule, WorshipScheduleList& list,
                                                 WorshipScheduleCommands& commands, QWidget* parent)
    : QWidget(parent), schedule_(schedule), list_(list), commands_(commands) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  auto* effects = new QHBoxLayout;
  // The box comes in as a reference to the member pointer, so the helper fills the member itself.
  // The connection captures in by value because it outlives this call.
  auto addSpeed = [&](int caption, QComboBox*& box, bool in) {
    effects->addWidget(new QLabel(loadString(caption), this));
    box = new QComboBox(this);
    for (int speed = 1; speed <= kSpeedSteps; ++speed) box->addItem(QString::number(speed));
    box->setCurrentIndex(kDefaultSpeedSelection);
    // Only the operator's choice acts on the items; showing an item's speed does not.
    connect(box, &QComboBox::activated, this, [this, in](int selection) { speedChosen(in, selection); });
    effects->addWidget(box);
  };
  auto addFade = [&](int caption, QCheckBox*& box, bool in) {
    box = new QCheckBox(loadString(caption), this);
    // setChecked() does not emit clicked, so showItem() can set the box without writing the value
    // back to the selected items.
    connect(box, &QCheckBox::clicked, this, [this, in](bool on) { fadeClicked(in, on); });
    effects->addWidget(box);
  };
  addSpeed(kStrInSpeed, inSpeed_, true);
  addFade(kStrFadeIn, inFade_, true);
  addSpeed(kStrOutSpeed, outSpeed_, false);
  addFade(kStrFadeOut, outFade_, false);
  effects->addStretch(1);
  column->addLayout(effects);

  auto* row = new QHBoxLayout;
  for (const ButtonEntry& entry : kButtons) {
    auto* b = new QPushButton(loadString(entry.caption), this);
    b->setProperty("command", entry.command);
    // Without a focus policy of its own a button leaves the keyboard focus where it was when it is
    // clicked.
    b->setFocusPolicy(Qt::NoFocus);
    const int command = entry.command;
    connect(b, &QPushButton::clicked, &commands_, [this, command] { commands_.run(command); });
    row->addWidget(b);
    buttons_ << b;
  }
  row->addStretch(1);
  column->addLayout(row);

  // setCurrentIndex() does not emit activated, so speedChosen() has not run yet and the model must
  // be given the starting speeds here.
  schedule_.setNewItemSpeedSelections(kDefaultSpeedSelection, kDefaultSpeedSelection);
  connect(&list_, &QTreeWidget::itemSelectionChanged, this, &WorshipScheduleControls::updateButtons);
  // Deleting all and saving depend on whether there are items, not on the selection, so the row
  // signals are needed as well. A refill() shows up as a reset followed by an insertion.
  connect(list_.model(), &QAbstractItemModel::rowsInserted, this, &WorshipScheduleControls::updateButtons);
  connect(list_.model(), &QAbstractItemModel::rowsRemoved, this, &WorshipScheduleControls::updateButtons);
  connect(list_.model(), &QAbstractItemModel::modelReset, this, &WorshipScheduleControls::updateButtons);
  connect(&commands_, &WorshipScheduleCommands::changed, this, &WorshipScheduleControls::updateButtons);
  connect(&list_, &WorshipScheduleList::rowClicked, this, &WorshipScheduleControls::showItem);
  updateButtons();
}

// Commands that appear only in the menu, such as the background ones, have no button here and give
// null.
QPushButton* WorshipScheduleControls::button(int command) const {
  for (QPushButton* b : buttons_)
    if (b->property("command").toInt() == command) return b;
  return nullptr;
}

void WorshipScheduleControls::updateButtons() {
  for (QPushButton* b : buttons_) b->setEnabled(commands_.enabled(b->property("command").toInt()));
}

void WorshipScheduleControls::showItem(int row) {
  // A click below the last row arrives as row -1 and leaves the boxes alone.
  if (row < 0 || static_cast<size_t>(row) >= schedule_.size()) return;
  const stPageEffect& e = schedule_.item(static_cast<size_t>(row)).effect;
  // Items hold speeds from 1 and the box counts from 0: speed 4 selects index 3. A value outside
  // the range goes to the nearest end, so 0 selects index 0 and 12 selects index 9.
  inSpeed_->setCurrentIndex(std::clamp(e.inSpeed - 1, 0, kSpeedSteps - 1));
  outSpeed_->setCurrentIndex(std::clamp(e.outSpeed - 1, 0, kSpeedSteps - 1));
  inFade_->setChecked(e.inFade != 0);
  outFade_->setChecked(e.outFade != 0);
  // New items take what the boxes show, as they would after the operator chose it.
  schedule_.setNewItemSpeedSelections(inSpeed_->currentIndex(), outSpeed_->currentIndex());
}

// The box already holds the new choice when activated arrives, so both boxes can be read for the
// new-item speeds. That happens even with no row selected. The selection passed on is the index:
// choosing speed 7 passes 6.
void WorshipScheduleControls::speedChosen(bool in, int selection) {
  schedule_.setNewItemSpeedSelections(inSpeed_->currentIndex(), outSpeed_->currentIndex());
  const std::vector<int> rows = list_.selectedRows();
  schedule_.applyEffectControl(rows, in ? EffectControl::InSpeed : EffectControl::OutSpeed, selection);
  list_.refreshRows(rows);
}

// Unlike the speeds, a fade is not stored for new items here; it reaches only the selected rows.
void WorshipScheduleControls::fadeClicked(bool in, bool on) {
  const std::vector<int> rows = list_.selectedRows();
  schedule_.applyEffectControl(rows, in ? EffectControl::InFade : EffectControl::OutFade, on ? 1 : 0);
  list_.refreshRows(rows);
}

}  // namespace orvella
