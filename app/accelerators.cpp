#include "app/accelerators.h"

#include <QAction>
#include <QWidget>

#include "app/command_router.h"
#include "objects/command_ids.h"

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
      {ctrl, Qt::Key_B, kCmdAlignSafeBottom},
      {ctrl, Qt::Key_L, kCmdAlignSafeLeft},
      {ctrl, Qt::Key_R, kCmdAlignSafeRight},
      {ctrl | shift, Qt::Key_B, kCmdAlignBottom},
      {ctrl | shift, Qt::Key_C, kCmdAlignCentre},
      {ctrl | shift, Qt::Key_X, kCmdAlignHorizontalCentre},
      {ctrl | shift, Qt::Key_V, kCmdAlignVerticalCentre},
      {ctrl | shift, Qt::Key_L, kCmdAlignLeft},
      {ctrl | shift, Qt::Key_R, kCmdAlignRight},
      {ctrl | shift, Qt::Key_T, kCmdAlignTop},
      {ctrl, Qt::Key_T, kCmdAlignSafeTop},
      {ctrl, Qt::Key_PageUp, kCmdSendToBack},
      {alt, Qt::Key_PageUp, kCmdBringBackward},
      {alt, Qt::Key_PageDown, kCmdBringForward},
      {ctrl, Qt::Key_PageDown, kCmdBringToFront},
      {ctrl, Qt::Key_Q, kCmdPlayWindow},
      {ctrl, Qt::Key_M, kCmdPlayMode},
      {ctrl, Qt::Key_Left, kCmdDecreaseLetterSpacing},
      {ctrl | shift, Qt::Key_Down, kCmdDecreaseEdgeSize},
      {ctrl | alt, Qt::Key_Down, kCmdDecreaseOutlineSize},
      {alt, Qt::Key_Down, kCmdDecreaseFontSize},
      {alt, Qt::Key_Left, kCmdDecreaseCharWidth},
      {ctrl, Qt::Key_Up, kCmdDecreaseLeading},
      {shift | alt, Qt::Key_Left, kCmdDecreaseShadowX},
      {shift | alt, Qt::Key_Up, kCmdShadowUp},
      {ctrl, Qt::Key_F12, kCmdEraseBackground},
      {ctrl, Qt::Key_C, kCmdCopy},
      {ctrl, Qt::Key_X, kCmdCut},
      {ctrl, Qt::Key_F, kCmdFind},
      {ctrl, Qt::Key_G, kCmdGroup},
      {ctrl, Qt::Key_J, kCmdMoveToPage},
      {ctrl, Qt::Key_V, kCmdPaste},
      {ctrl, Qt::Key_Y, kCmdRedo},
      {ctrl, Qt::Key_A, kCmdSelectAll},
      {ctrl, Qt::Key_R, kCmdInsertShape},  // shadowed by Ctrl+R above
      {Qt::NoModifier, Qt::Key_Escape, kCmdStopEditing},
      {ctrl, Qt::Key_D, kCmdEditText},
      {alt, Qt::Key_Backspace, kCmdUndo},
      {ctrl, Qt::Key_Z, kCmdUndo},
      {ctrl, Qt::Key_U, kCmdUngroup},
      {ctrl, Qt::Key_N, kCmdNewProject},
      {ctrl, Qt::Key_O, kCmdOpenProject},
      {ctrl, Qt::Key_P, kCmdPrint},  // no handler: the key does nothing
      {ctrl, Qt::Key_S, kCmdSave},
      {ctrl, Qt::Key_Right, kCmdIncreaseLetterSpacing},
      {ctrl | shift, Qt::Key_Up, kCmdIncreaseEdgeSize},
      {ctrl | alt, Qt::Key_Up, kCmdIncreaseOutlineSize},
      {alt, Qt::Key_Up, kCmdIncreaseFontSize},
      {alt, Qt::Key_Right, kCmdIncreaseCharWidth},
      {ctrl, Qt::Key_Down, kCmdIncreaseLeading},
      {shift | alt, Qt::Key_Right, kCmdIncreaseShadowX},
      {shift | alt, Qt::Key_Down, kCmdShadowDown},
      {ctrl, Qt::Key_E, kCmdInsertBackground},
      {ctrl, Qt::Key_W, kCmdInsertPicture},
      // Tab and Shift+Tab (kCmdSelectNextObject, kCmdSelectPreviousObject) are the view's own
      // keys: as shortcuts they would take the focus moves from every dialog's fields.
      {ctrl, Qt::Key_3, kCmdAddColorStyle},
      {ctrl, Qt::Key_2, kCmdAddShapeStyle},
      {ctrl, Qt::Key_1, kCmdAddTextStyle},
      {Qt::NoModifier, Qt::Key_F5, kCmdBackgroundTab},
      {Qt::NoModifier, Qt::Key_F6, kCmdColorTab},
      {Qt::NoModifier, Qt::Key_F7, kCmdRunTab},
      {Qt::NoModifier, Qt::Key_F1, kCmdHomeTab},
      {Qt::NoModifier, Qt::Key_F4, kCmdPictureTab},
      {Qt::NoModifier, Qt::Key_F3, kCmdShapeTab},
      {Qt::NoModifier, Qt::Key_F2, kCmdTextTab},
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
