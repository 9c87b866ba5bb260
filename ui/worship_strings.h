/*
 * Names the numeric ids under which the worship windows find their captions, tooltips and
 * messages, so code passes a name where loadString or showMessage takes a number. The play
 * window's captions form one unbroken run from 9600 to 9626, with the schedule's "Delete All"
 * apart at 9700.
 */
#pragma once

// String ids of the worship windows' own captions (resources/strings/worship.tsv).

// kMsgStopAutomaticPlayout, which the play controller shows.
#include "worship/play_view.h"

namespace orvella {

// Used as a base: the style controls load kStrKindNames + tab, so tab 2 gets 7024. The four ids
// must stay consecutive and in the order of the kinds.
inline constexpr int kStrKindNames = 7022;  // 7022 to 7025: Bible, Hymn, Gospel, Versicle
inline constexpr int kStrPlayCaption = 9600;
inline constexpr int kStrDeleteAll = 9700;  // the schedule's "Delete All"
inline constexpr int kStrPreview = 9601;
inline constexpr int kStrProgram = 9602;
inline constexpr int kStrRun = 9603;
inline constexpr int kStrStop = 9604;
inline constexpr int kStrErase = 9605;
inline constexpr int kStrFast = 9606;
inline constexpr int kStrSlow = 9607;
inline constexpr int kStrStart = 9608;
inline constexpr int kStrEnd = 9609;
inline constexpr int kStrRepeat = 9610;
inline constexpr int kStrManual = 9611;
inline constexpr int kStrAuto = 9612;
inline constexpr int kStrIgnoreDiscarded = 9613;
inline constexpr int kStrMoveTo = 9614;
inline constexpr int kStrSearch = 9615;
inline constexpr int kStrAddToSchedule = 9616;
inline constexpr int kStrSearchTip = 9617;
inline constexpr int kStrGotoTip = 9618;
inline constexpr int kStrSchedule = 9619;
inline constexpr int kStrDeleteItems = 9620;
inline constexpr int kStrSaveSchedule = 9621;
inline constexpr int kStrOpenSchedule = 9622;
inline constexpr int kStrSection = 9623;
inline constexpr int kStrAutomationTitle = 9624;
inline constexpr int kStrInsertToProject = 9625;
inline constexpr int kStrScheduleFilter = 9626;

inline constexpr int kMsgInvalidWorshipFile = 7121;

}  // namespace orvella
