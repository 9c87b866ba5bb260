#pragma once

// The command table: one row per command the operator reaches, holding its caption and tooltip,
// icon, keys, key tip, place in the ribbon and how its state is found. The ribbon, the keyboard
// shortcuts, the context menus and the icons are made from these rows; the router reads them.

#include <cstdint>
#include <span>

#include <QKeyCombination>

#include "objects/command_ids.h"

namespace orvella {

// What a command is in the ribbon.
enum class RibbonKind : uint8_t {
  kNone,  // keys and menus only
  kTab,   // a tab; `tab` is its index
  kAppMenu,
  kAppFoot,  // a button at the foot of the application menu
  kAbout,    // at the right end of the tab row
  kLargeButton,
  kSmallButton,
  kCheckBox,
  kPopup,  // opens its popupEntries()
  kProjectList,  // a popup listing the open projects
  kGallery,
  kCombo,
  kEdit,
  kSlider,
  kCustom,  // a widget of the program's (the layer buttons)
};

// How a control sits in its group.
enum RibbonFlag : uint8_t {
  kLarge = 1,  // a popup on a large button
  kSplit = 2,  // a popup whose face runs the command itself
  kCheckable = 4,
  kNewColumn = 8,  // starts a new column of small controls
  kSameRow = 16,   // goes beside the previous small control
  kEditable = 32,  // a combo the operator types into
  kNoCaption = 64,  // a combo without its caption beside it
};

// A control in a group, not a tab or an entry of the application menu or the tab row.
bool isRibbonControl(RibbonKind kind);

// The ribbon's tabs by their index, in tab order.
enum RibbonTab : int8_t { kHomeTab, kTextTab, kShapeTab, kPictureTab, kBackgroundTab, kColorTab, kRunTab };

struct RibbonPlace {
  RibbonKind kind = RibbonKind::kNone;
  int8_t tab = -1;     // a RibbonTab, for tabs and controls
  int16_t group = 0;   // the group's caption string
  int16_t order = 0;   // the control's position in its tab, or the entry's in its menu
  int16_t width = 0;   // combos, edits and sliders
  uint8_t flags = 0;   // RibbonFlag
};

// A key with its position in the shortcut list: the list is made in that order, and where a key
// comes twice the first entry wins.
struct Shortcut {
  int8_t position = 0;  // 1 on; 0 for none
  QKeyCombination key;
};

// Where a command's enabled and checked states come from.
enum class Enabling : uint8_t {
  kHandler,   // the first link of the routing chain that knows the id
  kAlways,    // enabled, never checked; no link is asked (the tabs, Exit)
  kAnyEntry,  // a popup: enabled while one of its entries is
};

struct CommandInfo {
  int32_t id = 0;
  int32_t caption = 0;  // string ids; 0 is the command's own entry
  int32_t tooltip = 0;
  const char* icon = nullptr;  // the drawings "<icon>-32" and "<icon>-16" in resources/icons
  Shortcut keys[2] = {};
  const char* keyTip = nullptr;
  RibbonPlace ribbon = {};
  int8_t quickAccess = 0;  // position in the quick-access bar, 1 on; 0 for none
  Enabling enabling = Enabling::kHandler;
};

// Every row, each id once.
std::span<const CommandInfo> commandTable();
// The row of `id`; null when it has none.
const CommandInfo* findCommand(int id);
// The string ids a command shows.
int captionString(const CommandInfo& command);
int tooltipString(const CommandInfo& command);
// The entries of a popup command in their order; empty for any other id.
std::span<const int32_t> popupEntries(int id);
// Whether `id` is an entry of the Align Objects popup, or of the Change Order popup.
bool isAlignCommand(int id);
bool isOrderCommand(int id);

}  // namespace orvella
