#include "app/view_context_menu.h"

#include <QAction>
#include <QMenu>

#include "app/command_router.h"
#include "platform/strings.h"

namespace orvella {

namespace {

constexpr int kCut = 57635;
constexpr int kCopy = 57634;
constexpr int kPaste = 57637;
constexpr int kSelectAll = 57642;
constexpr int kSeparateByLine = 40022;
constexpr int kSeparateByCharacter = 40023;
constexpr int kGroup = 209;
constexpr int kUngroup = 210;
constexpr int kTimerProperties = 40024;
constexpr int kAnimationProperties = 40025;
constexpr int kPlayAnimation = 40031;
constexpr int kInsertPicture = 243;
constexpr int kInsertShape = 8001;
constexpr int kInsertBackground = 240;
constexpr int kInsertAnimation = 245;
constexpr int kInsertBackgroundToAll = 242;
constexpr int kLock = 40019;
constexpr int kBlinkOnOff = 784;
constexpr int kBlinkProperties = 785;
constexpr int kTypingOnOff = 786;
constexpr int kTypingProperties = 787;
constexpr int kImportText = 806;
constexpr int kImportPresentation = 807;
constexpr int kExportPage = 40016;
constexpr int kPreviousPage = 8102;
constexpr int kNextPage = 8103;

}  // namespace

std::vector<int> contextMenuCommands(const ContextMenuFacts& f) {
  std::vector<int> out;
  auto add = [&out](int id) {
    if (id == kMenuSeparator && (out.empty() || out.back() == kMenuSeparator)) return;
    out.push_back(id);
  };
  if (f.hasSelection) {
    add(kCut);
    add(kCopy);
    add(kPaste);
    add(kMenuSeparator);
    if (f.singleUnrotatedText) {
      add(kSeparateByLine);
      add(kSeparateByCharacter);
      add(kMenuSeparator);
    }
    if (f.selectedCount > 1) add(kGroup);
    if (f.singleGroup) add(kUngroup);
    add(kMenuSeparator);
    add(kLock);
    add(kMenuSeparator);
    add(kBlinkOnOff);
    add(kBlinkProperties);
    add(kTypingOnOff);
    add(kTypingProperties);
    add(kMenuSeparator);
    if (f.singleTimer) add(kTimerProperties);
    if (f.singleAnimation) {
      add(kAnimationProperties);
      if (!f.playPanesOpen) add(kPlayAnimation);
    }
  } else {
    add(kPaste);
    add(kSelectAll);
    add(kMenuSeparator);
    add(kInsertPicture);
    add(kInsertShape);
    add(kInsertBackground);
    add(kInsertBackgroundToAll);
    add(kInsertAnimation);
    // Never Insert Timer/Counter here: a timer goes in through the ribbon only.
    add(kMenuSeparator);
    add(kImportText);
    add(kImportPresentation);
    add(kExportPage);
    add(kMenuSeparator);
    add(kPreviousPage);
    add(kNextPage);
  }
  if (!out.empty() && out.back() == kMenuSeparator) out.pop_back();
  return out;
}

QMenu* buildContextMenu(const std::vector<int>& commands, CommandRouter& router, QWidget* parent) {
  auto* menu = new QMenu(parent);
  for (int id : commands) {
    if (id == kMenuSeparator) {
      menu->addSeparator();
      continue;
    }
    QAction* action = menu->addAction(loadString(id));
    const CommandState state = router.state(id);
    action->setEnabled(state.enabled);
    if (state.checked) {
      action->setCheckable(true);
      action->setChecked(true);
    }
    QObject::connect(action, &QAction::triggered, menu, [&router, id] { router.execute(id); });
  }
  return menu;
}

}  // namespace orvella
