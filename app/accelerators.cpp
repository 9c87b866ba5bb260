#include "app/accelerators.h"

#include <QAction>
#include <QWidget>

#include "app/command_router.h"

namespace orvella {
namespace {

std::vector<Accelerator> buildTable() {
  const Qt::KeyboardModifiers ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier,
                              alt = Qt::AltModifier;
  struct Row {
    Qt::KeyboardModifiers mods;
    Qt::Key key;
    int command;
  };
  const Row rows[] = {
      {ctrl, Qt::Key_B, 510}, {ctrl, Qt::Key_L, 507}, {ctrl, Qt::Key_R, 508},
      {ctrl | shift, Qt::Key_B, 503}, {ctrl | shift, Qt::Key_C, 504},
      {ctrl | shift, Qt::Key_X, 505}, {ctrl | shift, Qt::Key_V, 506},
      {ctrl | shift, Qt::Key_L, 501}, {ctrl | shift, Qt::Key_R, 500},
      {ctrl | shift, Qt::Key_T, 502}, {ctrl, Qt::Key_T, 509},
      {ctrl, Qt::Key_PageUp, 1501}, {alt, Qt::Key_PageUp, 1503}, {alt, Qt::Key_PageDown, 1502},
      {ctrl, Qt::Key_PageDown, 1500}, {ctrl, Qt::Key_Q, 780}, {ctrl, Qt::Key_M, 777},
      {ctrl, Qt::Key_Left, 744}, {ctrl | shift, Qt::Key_Down, 229}, {ctrl | alt, Qt::Key_Down, 231},
      {alt, Qt::Key_Down, 205}, {alt, Qt::Key_Left, 742}, {ctrl, Qt::Key_Up, 728},
      {shift | alt, Qt::Key_Left, 236}, {shift | alt, Qt::Key_Up, 238}, {ctrl, Qt::Key_F12, 241},
      {ctrl, Qt::Key_C, 57634}, {ctrl, Qt::Key_X, 57635}, {ctrl, Qt::Key_F, 57636},
      {ctrl, Qt::Key_G, 209}, {ctrl, Qt::Key_J, 8000}, {ctrl, Qt::Key_V, 57637},
      {ctrl, Qt::Key_Y, 57644}, {ctrl, Qt::Key_A, 57642},
      {ctrl, Qt::Key_R, 8001},  // shadowed by Ctrl+R above
      {Qt::NoModifier, Qt::Key_Escape, 8104}, {ctrl, Qt::Key_D, 207},
      {alt, Qt::Key_Backspace, 57643}, {ctrl, Qt::Key_Z, 57643}, {ctrl, Qt::Key_U, 210},
      {ctrl, Qt::Key_N, 57600}, {ctrl, Qt::Key_O, 57601},
      {ctrl, Qt::Key_P, 57607},  // no handler: the key does nothing
      {ctrl, Qt::Key_S, 57603}, {ctrl, Qt::Key_Right, 743}, {ctrl | shift, Qt::Key_Up, 228},
      {ctrl | alt, Qt::Key_Up, 230}, {alt, Qt::Key_Up, 204}, {alt, Qt::Key_Right, 741},
      {ctrl, Qt::Key_Down, 727}, {shift | alt, Qt::Key_Right, 235},
      {shift | alt, Qt::Key_Down, 237}, {ctrl, Qt::Key_E, 240}, {ctrl, Qt::Key_W, 243},
      // Tab and Shift+Tab (8105, 8106) are the view's own keys: as shortcuts they would take the
      // focus moves from every dialog's fields.
      {ctrl, Qt::Key_3, 40052}, {ctrl, Qt::Key_2, 40047}, {ctrl, Qt::Key_1, 40046},
      {Qt::NoModifier, Qt::Key_F5, 5004}, {Qt::NoModifier, Qt::Key_F6, 5007},
      {Qt::NoModifier, Qt::Key_F7, 5005}, {Qt::NoModifier, Qt::Key_F1, 5000},
      {Qt::NoModifier, Qt::Key_F4, 5003}, {Qt::NoModifier, Qt::Key_F3, 5002},
      {Qt::NoModifier, Qt::Key_F2, 5001},
  };
  std::vector<Accelerator> table;
  for (const Row& row : rows) {
    const QKeySequence key(row.mods | row.key);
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
    QObject::connect(action, &QAction::triggered, &router, [&router, id] { router.execute(id); });
    window->addAction(action);
  }
}

}  // namespace orvella
