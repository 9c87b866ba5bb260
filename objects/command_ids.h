#pragma once

// The program's command ids: one number each, shared by the ribbon, the menus, the keyboard
// shortcuts, the command router and the models that carry a command out.

#include <cstdint>

namespace orvella {

// Object commands (ApplyCommand); the value each takes is named.
inline constexpr int32_t kCmdFontFace = 202;          // stFontDesc (face, charset, pitch/family)
inline constexpr int32_t kCmdFontSize = 203;          // stFontDesc (size)
inline constexpr int32_t kCmdEdgeSize = 225;          // stTextParams, the whole block
inline constexpr int32_t kCmdEdgeSoftness = 226;      // stTextParams
inline constexpr int32_t kCmdOutlineSize = 227;       // stTextParams
inline constexpr int32_t kCmdShadowX = 232;           // stTextParams
inline constexpr int32_t kCmdShadowY = 233;           // stTextParams
inline constexpr int32_t kCmdShadowSoftness = 234;    // stTextParams
inline constexpr int32_t kCmdFillLayer = 260;         // stLayer, replaces layer 0
inline constexpr int32_t kCmdEdgeLayer = 261;         // stLayer, layer 1
inline constexpr int32_t kCmdOutlineLayer = 262;      // stLayer, layer 2
inline constexpr int32_t kCmdShadowLayer = 263;       // stLayer, layer 3
inline constexpr int32_t kCmdPictureAlpha = 722;      // int32_t, 0 to 255
inline constexpr int32_t kCmdCharWidth = 723;         // CharacterSpacing, its width
inline constexpr int32_t kCmdLetterSpacing = 724;     // CharacterSpacing, its spacing
inline constexpr int32_t kCmdLeading = 725;           // CharacterSpacing, its leading
inline constexpr int32_t kCmdShear = 726;             // CharacterSpacing, its shear
inline constexpr int32_t kCmdShadowType = 738;        // stTextParams
inline constexpr int32_t kCmdSetDisplayRect = 900;    // RectI, display coordinates
inline constexpr int32_t kCmdNudgeRight = 901;        // CommandOffset, display pixels
inline constexpr int32_t kCmdNudgeLeft = 902;         // CommandOffset
inline constexpr int32_t kCmdNudgeUp = 903;           // CommandOffset
inline constexpr int32_t kCmdNudgeDown = 904;         // CommandOffset
inline constexpr int32_t kCmdRotation = 905;          // int32_t degrees
inline constexpr int32_t kCmdColourKey = 1011;        // uint32_t ARGB key colour
inline constexpr int32_t kCmdInsertSymbol = 2104;     // SymbolInsert

// The symbol gallery's strips: the number an inserted symbol carries picks its font.
inline constexpr int32_t kCmdSymbolCircledDigits = 2702;
inline constexpr int32_t kCmdSymbolCircledLetters = 2703;
inline constexpr int32_t kCmdSymbolCircledHangul = 2704;
inline constexpr int32_t kCmdSymbolUnits = 2705;
inline constexpr int32_t kCmdSymbolMoreUnits = 2706;
inline constexpr int32_t kCmdSymbolParenthesizedDigits = 2708;
inline constexpr int32_t kCmdSymbolParenthesizedLetters = 2709;
inline constexpr int32_t kCmdSymbolParenthesizedHangul = 2710;
inline constexpr int32_t kCmdSymbolWebdings = 2711;
inline constexpr int32_t kCmdSymbolWingdings = 2712;
inline constexpr int32_t kCmdSymbolWingdings2 = 2713;
inline constexpr int32_t kCmdSymbolWingdings3 = 2714;
// One number, two commands: the frame takes 40052 as Add Color Style (its gallery popup and
// Ctrl+3), while a page or an object takes it as applying a text style. The frame never sends
// its own 40052 on, so the two never meet.
inline constexpr int32_t kCmdAddColorStyle = 40052;
inline constexpr int32_t kCmdTextStyle = kCmdAddColorStyle;  // const stText*
inline constexpr int32_t kCmdShapeStyle = 40053;      // the shape style gallery's apply command

// Project commands.
inline constexpr int32_t kCmdInsertPage = 604;
inline constexpr int32_t kCmdDeletePage = 605;
inline constexpr int32_t kCmdSelectPage = 640;
inline constexpr int32_t kCmdRecue = 641;
inline constexpr int32_t kCmdSelectPageRefresh = 642;
inline constexpr int32_t kCmdAddToMultiSelection = 643;
inline constexpr int32_t kCmdSelectAllOthers = 644;
inline constexpr int32_t kCmdRemoveFromMultiSelection = 645;
inline constexpr int32_t kCmdClearMultiSelection = 646;
inline constexpr int32_t kCmdReleaseCurrentPage = 6001;
inline constexpr int32_t kCmdBackgroundToAllPages = 242;
inline constexpr int32_t kCmdCopy = 57634;
inline constexpr int32_t kCmdCut = 57635;
inline constexpr int32_t kCmdPaste = 57637;

// Page commands (CPageManager::ExecuteCommand); the value each takes is named.
inline constexpr int32_t kCmdGroup = 209;
inline constexpr int32_t kCmdUngroup = 210;
inline constexpr int32_t kCmdInsertBackground = 240;   // QString, picture path
inline constexpr int32_t kCmdEraseBackground = 241;
inline constexpr int32_t kCmdInsertPicture = 243;      // QString, picture path
inline constexpr int32_t kCmdInsertAnimation = 245;    // QString, animation path
inline constexpr int32_t kCmdInsertTimer = 246;        // const stTimerClock*
inline constexpr int32_t kCmdAlignRight = 500;
inline constexpr int32_t kCmdAlignLeft = 501;
inline constexpr int32_t kCmdAlignTop = 502;
inline constexpr int32_t kCmdAlignBottom = 503;
inline constexpr int32_t kCmdAlignCentre = 504;
inline constexpr int32_t kCmdAlignHorizontalCentre = 505;
inline constexpr int32_t kCmdAlignVerticalCentre = 506;
inline constexpr int32_t kCmdAlignSafeLeft = 507;
inline constexpr int32_t kCmdAlignSafeRight = 508;
inline constexpr int32_t kCmdAlignSafeTop = 509;
inline constexpr int32_t kCmdAlignSafeBottom = 510;
inline constexpr int32_t kCmdStartKeying = 720;
inline constexpr int32_t kCmdPageType = 736;           // int32_t, 0 still, 1 roll, 2 crawl
inline constexpr int32_t kCmdResetKey = 740;
inline constexpr int32_t kCmdDeleteSelection = 805;
inline constexpr int32_t kCmdBringToFront = 1500;
inline constexpr int32_t kCmdSendToBack = 1501;
inline constexpr int32_t kCmdBringForward = 1502;
inline constexpr int32_t kCmdBringBackward = 1503;
inline constexpr int32_t kCmdSeparateByLine = 40022;
inline constexpr int32_t kCmdSeparateByCharacter = 40023;
inline constexpr int32_t kCmdBackgroundStyle = 40050;  // QString, picture path
inline constexpr int32_t kCmdPictureStyle = 40051;     // QString, picture path

// Effect commands (ApplyEffectCommand), the value is the setting itself (int32_t unless named).
inline constexpr int32_t kCmdInSpeed = 760;
inline constexpr int32_t kCmdOutSpeed = 761;
inline constexpr int32_t kCmdHoldSeconds = 762;
inline constexpr int32_t kCmdGapSeconds = 763;
inline constexpr int32_t kCmdToggleFadeIn = 764;
inline constexpr int32_t kCmdToggleFadeOut = 765;
inline constexpr int32_t kCmdInSpeedList = 768;
inline constexpr int32_t kCmdOutSpeedList = 769;
inline constexpr int32_t kCmdHoldSecondsList = 770;
inline constexpr int32_t kCmdGapSecondsList = 771;
inline constexpr int32_t kCmdRepeatCount = 782;
inline constexpr int32_t kCmdRollDelay = 783;
inline constexpr int32_t kCmdObjectBlink = 784;        // int32_t, on or off
inline constexpr int32_t kCmdPageBlink = 785;          // stBlink
inline constexpr int32_t kCmdObjectTyping = 786;       // int32_t, on or off
inline constexpr int32_t kCmdPageTyping = 787;         // stTyping
inline constexpr int32_t kCmdToggleDiscard = 800;

// Keyboard steps of the text attributes, applied to the selection.
inline constexpr int32_t kCmdIncreaseFontSize = 204;
inline constexpr int32_t kCmdDecreaseFontSize = 205;
inline constexpr int32_t kCmdIncreaseEdgeSize = 228;
inline constexpr int32_t kCmdDecreaseEdgeSize = 229;
inline constexpr int32_t kCmdIncreaseOutlineSize = 230;
inline constexpr int32_t kCmdDecreaseOutlineSize = 231;
inline constexpr int32_t kCmdIncreaseShadowX = 235;
inline constexpr int32_t kCmdDecreaseShadowX = 236;
// The offset grows downwards: moving the shadow down adds to it, though its caption says decrement.
inline constexpr int32_t kCmdShadowDown = 237;
inline constexpr int32_t kCmdShadowUp = 238;
inline constexpr int32_t kCmdIncreaseLeading = 727;
inline constexpr int32_t kCmdDecreaseLeading = 728;
inline constexpr int32_t kCmdIncreaseCharWidth = 741;
inline constexpr int32_t kCmdDecreaseCharWidth = 742;
inline constexpr int32_t kCmdIncreaseLetterSpacing = 743;
inline constexpr int32_t kCmdDecreaseLetterSpacing = 744;

// The view's editing commands.
inline constexpr int32_t kCmdEditText = 207;
inline constexpr int32_t kCmdSelect = 208;
inline constexpr int32_t kCmdInsertShape = 8001;  // also Ctrl+R's "Start Editing Shape", shadowed
inline constexpr int32_t kCmdStopEditing = 8104;
inline constexpr int32_t kCmdSelectNextObject = 8105;
inline constexpr int32_t kCmdSelectPreviousObject = 8106;
inline constexpr int32_t kCmdPreviousPage = 8102;
inline constexpr int32_t kCmdNextPage = 8103;
inline constexpr int32_t kCmdLock = 40019;
inline constexpr int32_t kCmdPlayAnimation = 40031;
inline constexpr int32_t kCmdExportPage = 40016;

// The frame's commands: files, the application menu, dialogs and play.
inline constexpr int32_t kCmdNewProject = 57600;
inline constexpr int32_t kCmdOpenProject = 57601;
inline constexpr int32_t kCmdSave = 57603;
inline constexpr int32_t kCmdSaveAs = 57604;
inline constexpr int32_t kCmdPrint = 57607;  // has a key but no handler
inline constexpr int32_t kCmdFind = 57636;
inline constexpr int32_t kCmdSelectAll = 57642;
inline constexpr int32_t kCmdUndo = 57643;
inline constexpr int32_t kCmdRedo = 57644;
inline constexpr int32_t kCmdAbout = 57664;
inline constexpr int32_t kCmdExit = 57665;
inline constexpr int32_t kCmdOptions = 40082;
inline constexpr int32_t kCmdImportText = 806;
inline constexpr int32_t kCmdImportPresentation = 807;
inline constexpr int32_t kCmdMoveToPage = 8000;
inline constexpr int32_t kCmdTimerProperties = 40024;
inline constexpr int32_t kCmdAnimationProperties = 40025;
inline constexpr int32_t kCmdSwitchProject = 1312;
inline constexpr int32_t kCmdSwitchProjectList = 35000;  // the first of one per open project
inline constexpr int32_t kCmdHardwareConfiguration = 757;
inline constexpr int32_t kCmdResetBoard = 758;
inline constexpr int32_t kCmdPlayMode = 777;
inline constexpr int32_t kCmdPlayWindow = 780;
inline constexpr int32_t kCmdEraseOutput = 781;

// The ribbon's tabs, in tab order.
inline constexpr int32_t kCmdHomeTab = 5000;
inline constexpr int32_t kCmdTextTab = 5001;
inline constexpr int32_t kCmdShapeTab = 5002;
inline constexpr int32_t kCmdPictureTab = 5003;
inline constexpr int32_t kCmdBackgroundTab = 5004;
inline constexpr int32_t kCmdColorTab = 5007;
inline constexpr int32_t kCmdRunTab = 5005;

// The ribbon's popups and controls that no model command covers.
inline constexpr int32_t kCmdInsertObjects = 244;
inline constexpr int32_t kCmdChangeOrder = 247;
inline constexpr int32_t kCmdAlignObjects = 248;
inline constexpr int32_t kCmdAlpha = 218;
inline constexpr int32_t kCmdRed = 802;
inline constexpr int32_t kCmdGreen = 803;
inline constexpr int32_t kCmdBlue = 804;

// The ribbon's attribute and effect commands.
inline constexpr int32_t kCmdMasterAttributes = 5008;
inline constexpr int32_t kCmdColorSelection = 219;
inline constexpr int32_t kCmdFillType = 737;
inline constexpr int32_t kCmdPalette = 2103;
inline constexpr int32_t kCmdInsertShapeGallery = 2004;
inline constexpr int32_t kCmdEffectGallery = 8107;
inline constexpr int32_t kCmdSetInEffect = 8200;
inline constexpr int32_t kCmdSetOutEffect = 8201;
inline constexpr int32_t kCmdSetBothEffects = 8202;

// The style galleries. Insert Background Style and Insert Picture Style are the page's
// kCmdBackgroundStyle and kCmdPictureStyle, carried to it by the same numbers.
inline constexpr int32_t kCmdBackPicGallery = 40034;
inline constexpr int32_t kCmdAddBackPicFiles = 40035;
inline constexpr int32_t kCmdDeleteBackPic = 40036;
inline constexpr int32_t kCmdColorGallery = 40037;
inline constexpr int32_t kCmdDeleteColorStyle = 40038;
inline constexpr int32_t kCmdPictureGallery = 40039;
inline constexpr int32_t kCmdAddPictureFiles = 40040;
inline constexpr int32_t kCmdDeletePicture = 40041;
inline constexpr int32_t kCmdShapeGallery = 40042;
inline constexpr int32_t kCmdDeleteShapeStyle = 40043;
inline constexpr int32_t kCmdTextGallery = 40044;
inline constexpr int32_t kCmdDeleteTextStyle = 40045;
inline constexpr int32_t kCmdAddTextStyle = 40046;
inline constexpr int32_t kCmdAddShapeStyle = 40047;
inline constexpr int32_t kCmdAddPictureFromPage = 40048;
inline constexpr int32_t kCmdAddBackPicFromPage = 40049;

// The worship schedule list's commands.
inline constexpr int32_t kCmdScheduleAddResults = 8002;
inline constexpr int32_t kCmdScheduleDelete = 8003;
inline constexpr int32_t kCmdScheduleDeleteAll = 8004;
inline constexpr int32_t kCmdScheduleBackground = 8005;
inline constexpr int32_t kCmdScheduleBackgroundAll = 8006;
inline constexpr int32_t kCmdScheduleRemoveBackground = 8007;
inline constexpr int32_t kCmdScheduleRemoveBackgroundAll = 8008;
inline constexpr int32_t kCmdScheduleInsertToProject = 40018;
inline constexpr int32_t kCmdScheduleOpen = 1169;
inline constexpr int32_t kCmdScheduleSave = 1170;

}  // namespace orvella
