/*
 * Flattens the commands' shortcuts into one list sorted by position, drops repeated keys, and
 * gives the window one action per remaining row, which hands the command id to the router. The
 * list is built on first use and then shared by lookup and installation, so both agree on what a
 * key runs.
 */
#include "app/accelerators.h"

#include <algorithm>

#include <QAction>
#include <QWidget>

#include "app/command_router.h"
#include "app/commands.h"

namespace orvella {
namespace {

std::vector<Accelerator> buildTable() {
  struct Entry {
    int position;
    QKeyCombination key;
    int command;
  };
  std::vector<Entry> rows;
  // A shortcut whose position is 0 or less stays out of the table, so it is neither installed nor
  // found by lookup.
  for (const CommandInfo& c : commandTable())
    for (const Shortcut& s : c.keys)
      if (s.position > 0) rows.push_back({s.position, s.key, c.id});
  // Sorting must precede the duplicate check below, which keeps the lowest position of a repeated
  // key.
  std::sort(rows.begin(), rows.end(), [](const Entry& a, const Entry& b) { return a.position < b.position; });
  std::vector<Accelerator> table;
  for (const Entry& row : rows) {
    const QKeySequence key(row.key);
    bool taken = false;
    for (const Accelerator& a : table) taken = taken || a.key == key;
    if (!taken) table.push_back({key, row.command});
  }
  return table;
}

}  // namespace

const std::vector<Accelerator>& acceleratorTable() {
  static const std::vector<Accelerator> table = buildTable();
  return table;
}

int acceleratorCommand(const QKeySequence& key) {
  for (const Accelerator& a : acceleratorTable())
    if (a.key == key) return a.command;
  return 0;
}

void installAccelerators(QWidget* window, CommandRouter& router) {
  for (const Accelerator& a : acceleratorTable()) {
    auto* action = new QAction(window);
    action->setShortcut(a.key);
    action->setShortcutContext(Qt::WindowShortcut);
    const int id = a.command;
    // The router is also the connection's context object, so the connection ends if the router is
    // destroyed first.
    QObject::connect(action, &QAction::triggered, &router, [&router, id] { router.execute(id); });
    window->addAction(action);
  }
}

}  // namespace orvella
