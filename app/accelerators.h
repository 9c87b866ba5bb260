#pragma once

// The main window's keyboard shortcuts: the command table's keys in their list order, one key,
// one command id, the same in every language. Where the list names a key twice the first entry
// wins, so each key is registered once.

#include <vector>

#include <QKeySequence>

class QWidget;

namespace orvella {

class CommandRouter;

struct Accelerator {
  QKeySequence key;
  int command;
};

// The table in its order, duplicates left out.
const std::vector<Accelerator>& acceleratorTable();
// The command of a key; 0 when the key has none.
int acceleratorCommand(const QKeySequence& key);
// One window-wide shortcut per key, each running its command through the router.
void installAccelerators(QWidget* window, CommandRouter& router);

}  // namespace orvella
