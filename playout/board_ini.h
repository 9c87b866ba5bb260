#pragma once

// "board.ini" in the settings folder: section "LMX_BOARD_INI", key "Orvella-HD" holding the
// 104-byte board record in the profile struct encoding, and beside it the output choice:
// "Output" ("auto" or "software"), "Mode" (the video mode's name), "Preview" (1 or 0: the output
// window) and where that window was: "WindowScreen" (the screen's name) and "WindowFullScreen".

#include <QString>

#include "platform/profile.h"
#include "playout/board_config.h"

namespace orvella {

inline constexpr char kBoardIni[] = "board.ini";
inline constexpr char kBoardSection[] = "LMX_BOARD_INI";
inline constexpr char kBoardKey[] = "Orvella-HD";
inline constexpr char kOutputKey[] = "Output";
inline constexpr char kModeKey[] = "Mode";
inline constexpr char kPreviewKey[] = "Preview";
inline constexpr char kWindowScreenKey[] = "WindowScreen";
inline constexpr char kWindowFullScreenKey[] = "WindowFullScreen";

QString boardIniPath();

// From a parsed file: the record (defaults unless the block decodes: right length and checksum;
// the device name is then ended inside its field) and the output choice (defaults for anything
// missing or unknown).
void readBoardIni(const ProfileFile& file, stBoardConfig* config, OutputSettings* output);

// The same from the file; a missing or unreadable file gives the defaults.
void LoadBoardConfig(stBoardConfig* config, OutputSettings* output, const QString& path = boardIniPath());
// Writes the record and the output choice, keeping everything else in the file. False when the
// file cannot be read (it is then left alone) or written.
bool SaveBoardConfig(const stBoardConfig& config, const OutputSettings& output,
                     const QString& path = boardIniPath());

}  // namespace orvella
