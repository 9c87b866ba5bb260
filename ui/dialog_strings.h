#pragma once

// String ids that more than one dialog shows (resources/strings).

namespace orvella {

inline constexpr int kStrOpen = 7017;              // "Open", the file dialogs' caption
inline constexpr int kStrColorOk = 7403;            // the colour dialogs' buttons
inline constexpr int kStrColorCancel = 7404;
inline constexpr int kStrProjectLocation = 14601;  // the project dialogs' folder field
inline constexpr int kStrProjectOk = 14604;
inline constexpr int kStrProjectCancel = 14605;
inline constexpr int kStrAllFormats = 15821;       // the file dialogs' "All Formats (*.*)"
inline constexpr int kStrCancel = 18008;           // the plain dialogs' and progress boxes' Cancel

}  // namespace orvella
