#pragma once

// The board's configuration record, stored whole in "board.ini", and the output choice stored
// beside it. Plain C++.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "playout/video_mode.h"

struct stBoardConfig {
  int32_t width;             // frame width in pixels
  int32_t height;            // frame height in lines
  int64_t duration;          // frame duration in 100 ns units
  uint8_t modeReserved[8];   // written with the chosen video mode; ignored when read
  int16_t audioChannels;
  int16_t audioBits;         // bits per sample
  int32_t audioRate;         // samples per second
  int32_t reserved;
  int32_t keying;            // 1 external, anything else internal
  char16_t deviceName[32];   // output device, zero-terminated
};

static_assert(sizeof(stBoardConfig) == 104);
static_assert(offsetof(stBoardConfig, width) == 0);
static_assert(offsetof(stBoardConfig, height) == 4);
static_assert(offsetof(stBoardConfig, duration) == 8);
static_assert(offsetof(stBoardConfig, modeReserved) == 16);
static_assert(offsetof(stBoardConfig, audioChannels) == 24);
static_assert(offsetof(stBoardConfig, audioBits) == 26);
static_assert(offsetof(stBoardConfig, audioRate) == 28);
static_assert(offsetof(stBoardConfig, reserved) == 32);
static_assert(offsetof(stBoardConfig, keying) == 36);
static_assert(offsetof(stBoardConfig, deviceName) == 40);
static_assert(std::is_trivial_v<stBoardConfig> && std::is_standard_layout_v<stBoardConfig>);

namespace orvella {

inline constexpr int32_t kKeyingInternal = 0;
inline constexpr int32_t kKeyingExternal = 1;
inline constexpr size_t kDeviceNameUnits = 32;

// 1920 x 1080 at 29.97, stereo 16-bit 48 kHz, external keying, no device name.
stBoardConfig defaultBoardConfig();

// The device name up to its terminator (or the field's end, for a record read from a file).
std::u16string boardDeviceName(const stBoardConfig& config);
// Stores a device name, cut to 31 units (never inside a surrogate pair) and terminated.
void setBoardDeviceName(stBoardConfig& config, std::u16string_view name);

// Copies the mode's width, height and duration into the record and clears the reserved bytes.
void applyVideoMode(stBoardConfig& config, const VideoMode& mode);

// The mode the output plays for this record: the stored mode name when it agrees with the
// record's size and duration, else the first mode of the table that has them. With none, the
// default mode, and the record is rewritten to it (so the output size the pages are rendered at
// is the size that plays) and *replaced is set.
const VideoMode& resolveVideoMode(stBoardConfig& config, std::string_view storedName, bool* replaced);

// Which output plays, kept beside the record in "board.ini".
enum class OutputChoice {
  Automatic,  // the DeckLink device when one is found, else the software output
  Software,   // the software output even when a device is there
};

struct OutputSettings {
  OutputChoice choice = OutputChoice::Automatic;
  std::string mode;      // name of the video mode last played; empty: from the record alone
  bool preview = true;   // the software output's window
  std::string windowScreen;       // the screen that window was last on (UTF-8); empty: the primary
  bool windowFullScreen = false;  // whether it filled that screen
};

}  // namespace orvella
