/*
 * Finds the state and owner of a command and runs it, asking for the chain of links afresh on each
 * lookup. A triggered action enters through execute, which checks the state, runs the owner's
 * action and then sweeps the bound actions through updateAll. The same sweep can also run from the
 * event dispatcher after startIdleUpdates.
 */
#include "app/command_router.h"

#include <algorithm>

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QElapsedTimer>
#include <QThread>

#include "app/commands.h"

namespace orvella {

CommandRouter::CommandRouter() : sinceSweep_(std::make_unique<QElapsedTimer>()) {}

CommandRouter::~CommandRouter() = default;

CommandState CommandRouter::state(int id) const {
  CommandState state;
  if (const CommandInfo* command = findCommand(id)) {
    if (command->enabling == Enabling::kAlways) return state;
    if (command->enabling == Enabling::kAnyEntry) {
      const std::span<const int32_t> entries = popupEntries(id);
      state.enabled =
          std::any_of(entries.begin(), entries.end(), [this](int entry) { return this->state(entry).enabled; });
      return state;
    }
  }
  CommandTarget* target = owner(id);
  if (!target || !target->onUpdate(id, &state)) state.enabled = false;
  return state;
}

CommandTarget* CommandRouter::owner(int id) const {
  for (CommandTarget* target : links())
    if (target && target->handles(id)) return target;
  return nullptr;
}

bool CommandRouter::execute(int id) {
  if (!state(id).enabled) return false;
  CommandTarget* target = owner(id);
  if (!target || !target->onCommand(id)) return false;
  updateAll();
  return true;
}

void CommandRouter::bind(QAction* action, int id) {
  actions_.emplace_back(action, id);
  QObject::connect(action, &QAction::triggered, this, [this, id] { execute(id); });
}

void CommandRouter::updateAll() {
  // Restarting here makes a sweep after a command count towards the idle limit too: after one at 0
  // ms, going idle at 30 ms does nothing, and at 60 ms it sweeps again.
  sinceSweep_->restart();
  for (auto it = actions_.begin(); it != actions_.end();) {
    QAction* action = it->first;
    if (!action) {
      // The QPointer turns null once its action is deleted, so dead entries leave the list here;
      // erase returns the next entry, hence no increment.
      it = actions_.erase(it);
      continue;
    }
    const CommandState s = state(it->second);
    if (action->isEnabled() != s.enabled) action->setEnabled(s.enabled);
    if (action->isCheckable() && action->isChecked() != s.checked) {
      const QSignalBlocker block(action);
      action->setChecked(s.checked);
    }
    ++it;
  }
  for (const std::function<void()>& sweep : sweeps_) sweep();
}

void CommandRouter::startIdleUpdates() {
  sinceSweep_->start();
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(QThread::currentThread());
  if (!dispatcher) return;
  QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
    if (sinceSweep_->elapsed() >= 50) updateAll();
  });
}

}  // namespace orvella
