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
inline constexpr int32_t kCmdTextStyle = 40052;       // const stText*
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

}  // namespace orvella
