/*
 * Keeps two constant tables, the command rows and the entries of the popups, and answers lookups
 * over them. The rows are one static array, which findCommand reaches through an index by id;
 * popupEntries reads the second table, and isAlignCommand and isOrderCommand take their answers
 * from it as well. The index and the popup table are built at first use and do not change
 * afterwards, so no set-up call is needed. Pointers and spans handed out refer to this static
 * storage, and callers own nothing.
 */
#include "app/commands.h"

#include <algorithm>
#include <map>
#include <vector>

#include "resources/string_ids.h"

namespace orvella {

namespace {

using K = RibbonKind;

// Typed as flag sets, so that kCtrl | kShift is again a set of modifiers; adding the key last, as
// in kCtrl | kShift | Qt::Key_R, gives the QKeyCombination that a Shortcut holds.
constexpr Qt::KeyboardModifiers kNoMods = Qt::NoModifier, kCtrl = Qt::ControlModifier, kShift = Qt::ShiftModifier,
                                kAlt = Qt::AltModifier;

// A control's place: its tab, its group, its position in the tab.
constexpr RibbonPlace at(int8_t tab, int16_t group, int16_t order, RibbonKind kind, int16_t width = 0,
                         uint8_t flags = 0) {
  // The values are matched to RibbonPlace by position, and kind moves from fourth argument to
  // first field, so a change to the struct's field order must be followed here and in the two
  // helpers below. The order counts through the whole tab and does not restart in a group: on
  // Home, Tool ends at 6 and Draw begins at 7. Flags are combined bits: the font size combo has
  // kSameRow, kEditable and kNoCaption, 16 + 32 + 64 = 112. All seven flags together make 127,
  // which fits the byte.
  return RibbonPlace{kind, tab, group, order, width, flags};
}
// An entry of the application menu, its foot or the tab row.
constexpr RibbonPlace in(RibbonKind kind, int16_t order) { return RibbonPlace{kind, -1, 0, order, 0, 0}; }
// A tab leaves its order at 0, since the index itself gives the tab order. The kind tells a tab
// from the controls on it: kCmdTextTab and kCmdTextGallery both carry index 1, but only the first
// is a kTab.
constexpr RibbonPlace tab(int8_t index) { return RibbonPlace{K::kTab, index, 0, 0, 0, 0}; }

// Designated fields must follow CommandInfo's order: keys before keyTip, ribbon before
// quickAccess. A field left out keeps its default, so a row without enabling is answered by the
// routing chain, and one without ribbon has no ribbon place, like Undo with its quick-access
// position and two keys. A popup marked kAnyEntry needs its entries in popups(), or it would stay
// disabled. Select is a split popup whose face runs the command itself, and its state comes from a
// link instead. The number in a key pair is its position in the shortcut list, independent of
// where the row stands here.
constexpr CommandInfo kCommands[] = {
    // The application menu, the quick-access bar and About.
    {.id = kCmdNewProject, .icon = "new", .keys = {{41, kCtrl | Qt::Key_N}}, .ribbon = in(K::kAppMenu, 1),
     .quickAccess = 1},
    {.id = kCmdOpenProject, .icon = "open", .keys = {{42, kCtrl | Qt::Key_O}}, .ribbon = in(K::kAppMenu, 2)},
    {.id = kCmdSave, .icon = "save", .keys = {{44, kCtrl | Qt::Key_S}}, .ribbon = in(K::kAppMenu, 3), .quickAccess = 2},
    {.id = kCmdSaveAs, .icon = "save-as", .ribbon = in(K::kAppMenu, 4)},
    {.id = kCmdOptions, .icon = "options", .ribbon = in(K::kAppFoot, 1)},
    {.id = kCmdExit, .icon = "exit", .ribbon = in(K::kAppFoot, 2), .enabling = Enabling::kAlways},
    {.id = kCmdUndo, .icon = "undo", .keys = {{38, kAlt | Qt::Key_Backspace}, {39, kCtrl | Qt::Key_Z}},
     .quickAccess = 3},
    {.id = kCmdRedo, .icon = "redo", .keys = {{33, kCtrl | Qt::Key_Y}}, .quickAccess = 4},
    {.id = kCmdAbout, .icon = "about", .ribbon = in(K::kAbout, 1)},
    {.id = kCmdPrint, .keys = {{43, kCtrl | Qt::Key_P}}},  // no handler: the key does nothing

    // The tabs.
    {.id = kCmdHomeTab, .keys = {{63, kNoMods | Qt::Key_F1}}, .ribbon = tab(kHomeTab), .enabling = Enabling::kAlways},
    {.id = kCmdTextTab, .keys = {{66, kNoMods | Qt::Key_F2}}, .ribbon = tab(kTextTab), .enabling = Enabling::kAlways},
    {.id = kCmdShapeTab, .keys = {{65, kNoMods | Qt::Key_F3}}, .ribbon = tab(kShapeTab), .enabling = Enabling::kAlways},
    {.id = kCmdPictureTab, .keys = {{64, kNoMods | Qt::Key_F4}}, .ribbon = tab(kPictureTab), .enabling = Enabling::kAlways},
    {.id = kCmdBackgroundTab, .keys = {{60, kNoMods | Qt::Key_F5}}, .ribbon = tab(kBackgroundTab), .enabling = Enabling::kAlways},
    {.id = kCmdColorTab, .keys = {{61, kNoMods | Qt::Key_F6}}, .ribbon = tab(kColorTab), .enabling = Enabling::kAlways},
    {.id = kCmdRunTab, .keys = {{62, kNoMods | Qt::Key_F7}}, .ribbon = tab(kRunTab), .enabling = Enabling::kAlways},

    // Home: Tool.
    {.id = kCmdFontFace, .ribbon = at(kHomeTab, kStrGroupTool, 1, K::kCombo, 120, kEditable | kNoCaption)},
    {.id = kCmdFontSize, .ribbon = at(kHomeTab, kStrGroupTool, 2, K::kCombo, 45, kSameRow | kEditable | kNoCaption)},
    {.id = kCmdPageType, .ribbon = at(kHomeTab, kStrGroupTool, 3, K::kCombo, 100)},
    {.id = kCmdCut, .icon = "cut", .keys = {{28, kCtrl | Qt::Key_X}}, .keyTip = "X",
     .ribbon = at(kHomeTab, kStrGroupTool, 4, K::kSmallButton, 0, kNewColumn)},
    {.id = kCmdCopy, .icon = "copy", .keys = {{27, kCtrl | Qt::Key_C}}, .keyTip = "C",
     .ribbon = at(kHomeTab, kStrGroupTool, 5, K::kSmallButton)},
    {.id = kCmdPaste, .icon = "paste", .keys = {{32, kCtrl | Qt::Key_V}}, .keyTip = "V",
     .ribbon = at(kHomeTab, kStrGroupTool, 6, K::kSmallButton)},
    // Home: Draw.
    {.id = kCmdInsertShapeGallery, .ribbon = at(kHomeTab, kStrGroupDraw, 7, K::kGallery)},
    {.id = kCmdEditText, .icon = "edit-text", .keys = {{37, kCtrl | Qt::Key_D}},
     .ribbon = at(kHomeTab, kStrGroupDraw, 8, K::kLargeButton, 0, kCheckable)},
    {.id = kCmdChangeOrder, .icon = "order", .ribbon = at(kHomeTab, kStrGroupDraw, 9, K::kPopup, 0, kLarge),
     .enabling = Enabling::kAnyEntry},
    {.id = kCmdAlignObjects, .icon = "align", .ribbon = at(kHomeTab, kStrGroupDraw, 10, K::kPopup, 0, kLarge),
     .enabling = Enabling::kAnyEntry},
    // Home: Edit.
    {.id = kCmdInsertObjects, .icon = "insert", .ribbon = at(kHomeTab, kStrGroupEdit, 11, K::kPopup),
     .enabling = Enabling::kAnyEntry},
    {.id = kCmdFind, .icon = "find", .keys = {{29, kCtrl | Qt::Key_F}},
     .ribbon = at(kHomeTab, kStrGroupEdit, 12, K::kSmallButton)},
    {.id = kCmdSelect, .icon = "select", .ribbon = at(kHomeTab, kStrGroupEdit, 13, K::kPopup, 0, kSplit | kCheckable)},
    // Home: Fill, the layer buttons two by two.
    {.id = kCmdFillLayer, .ribbon = at(kHomeTab, kStrGroupFill, 14, K::kCustom)},
    {.id = kCmdEdgeLayer, .ribbon = at(kHomeTab, kStrGroupFill, 15, K::kCustom, 0, kSameRow)},
    {.id = kCmdOutlineLayer, .ribbon = at(kHomeTab, kStrGroupFill, 16, K::kCustom)},
    {.id = kCmdShadowLayer, .ribbon = at(kHomeTab, kStrGroupFill, 17, K::kCustom, 0, kSameRow)},
    {.id = kCmdColorSelection, .icon = "colour", .ribbon = at(kHomeTab, kStrGroupFill, 18, K::kSmallButton)},
    {.id = kCmdFillType, .ribbon = at(kHomeTab, kStrGroupFill, 19, K::kCombo, 66, kNewColumn)},
    {.id = kCmdShadowType, .ribbon = at(kHomeTab, kStrGroupFill, 20, K::kCombo, 50)},
    {.id = kCmdAlpha, .ribbon = at(kHomeTab, kStrGroupFill, 21, K::kEdit, 60)},
    // Home: RGB, Palette, Edge, Shadow.
    {.id = kCmdRed, .ribbon = at(kHomeTab, kStrGroupRgb, 22, K::kEdit, 63)},
    {.id = kCmdGreen, .ribbon = at(kHomeTab, kStrGroupRgb, 23, K::kEdit, 63)},
    {.id = kCmdBlue, .ribbon = at(kHomeTab, kStrGroupRgb, 24, K::kEdit, 63)},
    {.id = kCmdPalette, .ribbon = at(kHomeTab, kStrGroupPalette, 25, K::kGallery)},
    {.id = kCmdEdgeSize, .ribbon = at(kHomeTab, kStrGroupEdge, 26, K::kEdit, 55)},
    {.id = kCmdOutlineSize, .ribbon = at(kHomeTab, kStrGroupEdge, 27, K::kEdit, 55)},
    {.id = kCmdEdgeSoftness, .ribbon = at(kHomeTab, kStrGroupEdge, 28, K::kEdit, 55)},
    {.id = kCmdShadowX, .ribbon = at(kHomeTab, kStrGroupShadow, 29, K::kEdit, 55)},
    {.id = kCmdShadowY, .ribbon = at(kHomeTab, kStrGroupShadow, 30, K::kEdit, 55)},
    {.id = kCmdShadowSoftness, .ribbon = at(kHomeTab, kStrGroupShadow, 31, K::kEdit, 55)},
    // Home: Play, Hardware.
    {.id = kCmdPlayWindow, .icon = "play-window", .keys = {{16, kCtrl | Qt::Key_Q}},
     .ribbon = at(kHomeTab, kStrGroupPlay, 32, K::kCheckBox)},
    {.id = kCmdEraseOutput, .icon = "erase-output", .ribbon = at(kHomeTab, kStrGroupPlay, 33, K::kSmallButton)},
    {.id = kCmdHardwareConfiguration, .icon = "hardware", .ribbon = at(kHomeTab, kStrGroupHardware, 34, K::kSmallButton)},
    {.id = kCmdResetBoard, .icon = "reset-board", .ribbon = at(kHomeTab, kStrGroupHardware, 35, K::kSmallButton)},

    // Text.
    {.id = kCmdTextGallery, .ribbon = at(kTextTab, kStrGroupTextStyle, 1, K::kGallery)},
    {.id = kCmdInsertSymbol, .ribbon = at(kTextTab, kStrGroupSymbol, 2, K::kGallery)},
    {.id = kCmdCharWidth, .ribbon = at(kTextTab, kStrGroupTextAttributes, 3, K::kEdit, 100)},
    {.id = kCmdLetterSpacing, .ribbon = at(kTextTab, kStrGroupTextAttributes, 4, K::kEdit, 100)},
    {.id = kCmdLeading, .ribbon = at(kTextTab, kStrGroupTextAttributes, 5, K::kEdit, 100)},
    {.id = kCmdShear, .ribbon = at(kTextTab, kStrGroupTextAttributes, 6, K::kEdit, 90)},
    // Shape.
    {.id = kCmdShapeGallery, .ribbon = at(kShapeTab, kStrGroupShapeStyle, 1, K::kGallery)},
    // Picture.
    {.id = kCmdPictureGallery, .ribbon = at(kPictureTab, kStrGroupPictureStyle, 1, K::kGallery)},
    {.id = kCmdPictureStyle, .icon = "insert-picture-style",
     .ribbon = at(kPictureTab, kStrGroupPictureStyle, 2, K::kLargeButton)},
    {.id = kCmdStartKeying, .icon = "start-keying",
     .ribbon = at(kPictureTab, kStrGroupPictureAttributes, 3, K::kSmallButton, 0, kCheckable)},
    {.id = kCmdResetKey, .icon = "reset-key", .ribbon = at(kPictureTab, kStrGroupPictureAttributes, 4, K::kSmallButton)},
    {.id = kCmdPictureAlpha, .ribbon = at(kPictureTab, kStrGroupPictureAttributes, 5, K::kEdit, 100)},
    // Background.
    {.id = kCmdBackPicGallery, .ribbon = at(kBackgroundTab, kStrGroupBackgroundStyle, 1, K::kGallery)},
    {.id = kCmdBackgroundStyle, .icon = "insert-background-style",
     .ribbon = at(kBackgroundTab, kStrGroupBackgroundStyle, 2, K::kLargeButton)},
    // Color.
    {.id = kCmdColorGallery, .ribbon = at(kColorTab, kStrGroupColorStyle, 1, K::kGallery)},
    // Run: In Effect, Out Effect.
    {.id = kCmdInSpeed, .ribbon = at(kRunTab, kStrGroupInEffect, 1, K::kEdit, 90)},
    {.id = kCmdInSpeedList, .ribbon = at(kRunTab, kStrGroupInEffect, 2, K::kSlider, 100)},
    {.id = kCmdToggleFadeIn, .ribbon = at(kRunTab, kStrGroupInEffect, 3, K::kCheckBox)},
    {.id = kCmdHoldSeconds, .ribbon = at(kRunTab, kStrGroupInEffect, 4, K::kEdit, 90)},
    {.id = kCmdHoldSecondsList, .ribbon = at(kRunTab, kStrGroupInEffect, 5, K::kSlider, 100)},
    {.id = kCmdOutSpeed, .ribbon = at(kRunTab, kStrGroupOutEffect, 6, K::kEdit, 90)},
    {.id = kCmdOutSpeedList, .ribbon = at(kRunTab, kStrGroupOutEffect, 7, K::kSlider, 100)},
    {.id = kCmdToggleFadeOut, .ribbon = at(kRunTab, kStrGroupOutEffect, 8, K::kCheckBox)},
    {.id = kCmdGapSeconds, .ribbon = at(kRunTab, kStrGroupOutEffect, 9, K::kEdit, 90)},
    {.id = kCmdGapSecondsList, .ribbon = at(kRunTab, kStrGroupOutEffect, 10, K::kSlider, 100)},
    {.id = kCmdToggleDiscard, .ribbon = at(kRunTab, kStrGroupOutEffect, 11, K::kCheckBox)},
    // Run: Effect, Scroll, Run.
    {.id = kCmdEffectGallery, .ribbon = at(kRunTab, kStrGroupEffect, 12, K::kGallery)},
    {.id = kCmdRepeatCount, .ribbon = at(kRunTab, kStrGroupScroll, 13, K::kEdit, 90)},
    {.id = kCmdRollDelay, .ribbon = at(kRunTab, kStrGroupScroll, 14, K::kEdit, 90)},
    {.id = kCmdPlayMode, .icon = "play-mode", .keys = {{17, kCtrl | Qt::Key_M}},
     .ribbon = at(kRunTab, kStrGroupRun, 15, K::kLargeButton, 0, kCheckable)},
    {.id = kCmdSwitchProject, .icon = "switch-project", .ribbon = at(kRunTab, kStrGroupRun, 16, K::kProjectList, 0, kLarge)},

    // The popups' entries.
    {.id = kCmdBringToFront, .icon = "bring-to-front", .keys = {{15, kCtrl | Qt::Key_PageDown}}},
    {.id = kCmdSendToBack, .icon = "send-to-back", .keys = {{12, kCtrl | Qt::Key_PageUp}}},
    {.id = kCmdBringForward, .icon = "bring-forward", .keys = {{14, kAlt | Qt::Key_PageDown}}},
    {.id = kCmdBringBackward, .icon = "send-backward", .keys = {{13, kAlt | Qt::Key_PageUp}}},
    {.id = kCmdAlignRight, .icon = "align-right", .keys = {{9, kCtrl | kShift | Qt::Key_R}}},
    {.id = kCmdAlignLeft, .icon = "align-left", .keys = {{8, kCtrl | kShift | Qt::Key_L}}},
    {.id = kCmdAlignTop, .icon = "align-top", .keys = {{10, kCtrl | kShift | Qt::Key_T}}},
    {.id = kCmdAlignBottom, .icon = "align-bottom", .keys = {{4, kCtrl | kShift | Qt::Key_B}}},
    {.id = kCmdAlignCentre, .icon = "align-centre", .keys = {{5, kCtrl | kShift | Qt::Key_C}}},
    {.id = kCmdAlignHorizontalCentre, .icon = "align-hcentre", .keys = {{6, kCtrl | kShift | Qt::Key_X}}},
    {.id = kCmdAlignVerticalCentre, .icon = "align-vcentre", .keys = {{7, kCtrl | kShift | Qt::Key_V}}},
    {.id = kCmdAlignSafeLeft, .icon = "align-left", .keys = {{2, kCtrl | Qt::Key_L}}},
    {.id = kCmdAlignSafeRight, .icon = "align-right", .keys = {{3, kCtrl | Qt::Key_R}}},
    {.id = kCmdAlignSafeTop, .icon = "align-top", .keys = {{11, kCtrl | Qt::Key_T}}},
    {.id = kCmdAlignSafeBottom, .icon = "align-bottom", .keys = {{1, kCtrl | Qt::Key_B}}},
    {.id = kCmdInsertPicture, .icon = "insert-picture", .keys = {{54, kCtrl | Qt::Key_W}}},
    {.id = kCmdInsertBackground, .icon = "insert-background", .keys = {{53, kCtrl | Qt::Key_E}}},
    {.id = kCmdBackgroundToAllPages},
    {.id = kCmdInsertAnimation, .icon = "insert-animation"},
    {.id = kCmdInsertTimer},
    {.id = kCmdSelectAll, .icon = "select-all", .keys = {{34, kCtrl | Qt::Key_A}}},

    // The style galleries' popup commands.
    {.id = kCmdAddTextStyle, .icon = "add-style", .keys = {{59, kCtrl | Qt::Key_1}}},
    {.id = kCmdDeleteTextStyle, .icon = "delete-style"},
    {.id = kCmdAddShapeStyle, .icon = "add-style", .keys = {{58, kCtrl | Qt::Key_2}}},
    {.id = kCmdDeleteShapeStyle, .icon = "delete-style"},
    {.id = kCmdAddPictureFiles, .icon = "add-style"},
    {.id = kCmdAddPictureFromPage, .icon = "add-style"},
    {.id = kCmdDeletePicture, .icon = "delete-style"},
    {.id = kCmdAddBackPicFiles, .icon = "add-style"},
    {.id = kCmdAddBackPicFromPage, .icon = "add-style"},
    {.id = kCmdDeleteBackPic, .icon = "delete-style"},
    {.id = kCmdAddColorStyle, .icon = "add-style", .keys = {{57, kCtrl | Qt::Key_3}}},
    {.id = kCmdDeleteColorStyle, .icon = "delete-style"},

    // The view's context menus.
    {.id = kCmdSeparateByLine},
    {.id = kCmdSeparateByCharacter},
    {.id = kCmdGroup, .keys = {{30, kCtrl | Qt::Key_G}}},
    {.id = kCmdUngroup, .keys = {{40, kCtrl | Qt::Key_U}}},
    {.id = kCmdLock},
    {.id = kCmdObjectBlink},
    {.id = kCmdPageBlink},
    {.id = kCmdObjectTyping},
    {.id = kCmdPageTyping},
    {.id = kCmdTimerProperties},
    {.id = kCmdAnimationProperties},
    {.id = kCmdPlayAnimation},
    // Ctrl+R's "Start Editing Shape" comes after Align to Right's Ctrl+R, so it never registers.
    {.id = kCmdInsertShape, .keys = {{35, kCtrl | Qt::Key_R}}},
    {.id = kCmdImportText},
    {.id = kCmdImportPresentation},
    {.id = kCmdExportPage},
    {.id = kCmdPreviousPage},
    {.id = kCmdNextPage},
    // The page panes' menu.
    {.id = kCmdInsertPage},
    {.id = kCmdDeletePage},

    // Keys only. Tab and Shift+Tab (55 and 56 of the list) select the next and previous object
    // as the view's own keys: as shortcuts they would take the focus moves from every dialog.
    {.id = kCmdEraseBackground, .keys = {{26, kCtrl | Qt::Key_F12}}},
    {.id = kCmdMoveToPage, .keys = {{31, kCtrl | Qt::Key_J}}},
    {.id = kCmdStopEditing, .keys = {{36, kNoMods | Qt::Key_Escape}}},
    {.id = kCmdSelectNextObject},
    {.id = kCmdSelectPreviousObject},
    {.id = kCmdDecreaseLetterSpacing, .keys = {{18, kCtrl | Qt::Key_Left}}},
    {.id = kCmdIncreaseLetterSpacing, .keys = {{45, kCtrl | Qt::Key_Right}}},
    {.id = kCmdDecreaseEdgeSize, .keys = {{19, kCtrl | kShift | Qt::Key_Down}}},
    {.id = kCmdIncreaseEdgeSize, .keys = {{46, kCtrl | kShift | Qt::Key_Up}}},
    {.id = kCmdDecreaseOutlineSize, .keys = {{20, kCtrl | kAlt | Qt::Key_Down}}},
    {.id = kCmdIncreaseOutlineSize, .keys = {{47, kCtrl | kAlt | Qt::Key_Up}}},
    {.id = kCmdDecreaseFontSize, .keys = {{21, kAlt | Qt::Key_Down}}},
    {.id = kCmdIncreaseFontSize, .keys = {{48, kAlt | Qt::Key_Up}}},
    {.id = kCmdDecreaseCharWidth, .keys = {{22, kAlt | Qt::Key_Left}}},
    {.id = kCmdIncreaseCharWidth, .keys = {{49, kAlt | Qt::Key_Right}}},
    {.id = kCmdDecreaseLeading, .keys = {{23, kCtrl | Qt::Key_Up}}},
    {.id = kCmdIncreaseLeading, .keys = {{50, kCtrl | Qt::Key_Down}}},
    {.id = kCmdDecreaseShadowX, .keys = {{24, kShift | kAlt | Qt::Key_Left}}},
    {.id = kCmdIncreaseShadowX, .keys = {{51, kShift | kAlt | Qt::Key_Right}}},
    {.id = kCmdShadowUp, .keys = {{25, kShift | kAlt | Qt::Key_Up}}},
    {.id = kCmdShadowDown, .keys = {{52, kShift | kAlt | Qt::Key_Down}}},
};

// The entries of the ribbon's popups and of the galleries' popups.
const std::map<int, std::vector<int32_t>>& popups() {
  // The vectors keep the entries in menu order. For a popup marked kAnyEntry the router asks the
  // state of its entries in turn: if only kCmdBringForward is enabled, kCmdChangeOrder is enabled
  // too. An entry must therefore never be a popup of that kind that leads back to its parent, or
  // the router would recurse without end. The gallery lists have no such effect, since the gallery
  // rows use the default enabling. The align and order lists also decide what isAlignCommand and
  // isOrderCommand answer, so an id added there changes both the popup and the test.
  static const std::map<int, std::vector<int32_t>> entries{
      {kCmdChangeOrder, {kCmdBringToFront, kCmdSendToBack, kCmdBringForward, kCmdBringBackward}},
      {kCmdAlignObjects,
       {kCmdAlignCentre, kCmdAlignSafeLeft, kCmdAlignSafeRight, kCmdAlignSafeTop, kCmdAlignSafeBottom,
        kCmdAlignHorizontalCentre, kCmdAlignVerticalCentre, kCmdAlignLeft, kCmdAlignRight, kCmdAlignTop,
        kCmdAlignBottom}},
      {kCmdInsertObjects,
       {kCmdInsertPicture, kCmdInsertBackground, kCmdBackgroundToAllPages, kCmdInsertAnimation, kCmdInsertTimer}},
      {kCmdSelect, {kCmdSelectAll}},
      {kCmdTextGallery, {kCmdAddTextStyle, kCmdDeleteTextStyle}},
      {kCmdShapeGallery, {kCmdAddShapeStyle, kCmdDeleteShapeStyle}},
      {kCmdPictureGallery, {kCmdAddPictureFiles, kCmdAddPictureFromPage, kCmdDeletePicture}},
      {kCmdBackPicGallery, {kCmdAddBackPicFiles, kCmdAddBackPicFromPage, kCmdDeleteBackPic}},
      {kCmdColorGallery, {kCmdAddColorStyle, kCmdDeleteColorStyle}},
  };
  // Returned by reference because callers depend on the one map: popupEntries compares an iterator
  // from one call with the end() of another, and its span points into a vector stored here. A copy
  // would break both.
  return entries;
}

}  // namespace

// Works by exclusion, so a new RibbonKind counts as a control in a group until it is listed here.
// A command can be visible and still give false: Undo sits in the quick-access bar, but its kind
// is kNone. The layer buttons, of kind kCustom, give true.
bool isRibbonControl(RibbonKind kind) {
  return kind != RibbonKind::kNone && kind != RibbonKind::kTab && kind != RibbonKind::kAppMenu &&
         kind != RibbonKind::kAppFoot && kind != RibbonKind::kAbout;
}

// The span takes its length from the array, so a new row needs no count changed. Rows come in
// array order, which is not shortcut order: the first row's key has position 41, while position 1
// belongs to kCmdAlignSafeBottom. A caller building the shortcut list has to go by the positions.
std::span<const CommandInfo> commandTable() { return kCommands; }

// The result points into the static array, so it stays valid and must not be deleted. Null is an
// ordinary answer for an id without a row; the router then skips the table's rules and asks the
// links.
const CommandInfo* findCommand(int id) {
  // The router asks on every sweep: an index by id, made once.
  static const std::map<int, const CommandInfo*> byId = [] {
    std::map<int, const CommandInfo*> index;
    // The loop variable must stay a reference: the index stores its address, and the address of a
    // copy would dangle after each pass. emplace does not replace an existing key, so if an id
    // came twice the first row would be found and the second never.
    for (const CommandInfo& command : kCommands) index.emplace(command.id, &command);
    return index;
  }();
  const auto it = byId.find(id);
  return it == byId.end() ? nullptr : it->second;
}

// A command's id doubles as its string id, so a row that leaves caption at 0 needs a string under
// its own id. Zero can therefore never be given as a caption string.
int captionString(const CommandInfo& command) { return command.caption ? command.caption : command.id; }
// Falls back to the id and not to the caption. With id 100, caption 500 and tooltip 0, the caption
// string is 500 but the tooltip string is 100, so a row that changes its caption may need its
// tooltip set as well.
int tooltipString(const CommandInfo& command) { return command.tooltip ? command.tooltip : command.id; }

// The span is a view of the vector in the static map, so nothing is copied and it remains valid
// after the call. An unknown id and a command that is no popup look the same to the caller: both
// give an empty span, which can be looped over without a check.
std::span<const int32_t> popupEntries(int id) {
  const auto it = popups().find(id);
  if (it == popups().end()) return {};
  return it->second;
}

// Compares against the popup's entries, so the safe-area variants such as kCmdAlignSafeLeft count
// as well, while kCmdAlignObjects itself does not, being the popup and not one of its entries.
bool isAlignCommand(int id) { return std::ranges::count(popupEntries(kCmdAlignObjects), id) != 0; }
// True for the four entries, for example kCmdSendToBack, and false for kCmdChangeOrder itself.
bool isOrderCommand(int id) { return std::ranges::count(popupEntries(kCmdChangeOrder), id) != 0; }

}  // namespace orvella
