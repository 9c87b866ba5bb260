/*
 * Fills, edits and reconciles the fixed-size board record. Device names pass through a bounded
 * 32-unit field, and a video mode is copied in as size and duration together. Resolving a mode
 * prefers the record's numbers over the stored name and changes the record only when no known mode
 * fits it.
 */
#include "playout/board_config.h"

#include <algorithm>
#include <cstring>

namespace orvella {

stBoardConfig defaultBoardConfig() {
  stBoardConfig c;
  // Zeroes the reserved fields and the whole name as well, so no stray memory ends up in a record
  // that is stored whole.
  std::memset(&c, 0, sizeof c);
  c.width = 1920;
  c.height = 1080;
  // 1001/30000 of a second in 100 ns units: 333666.67, rounded up.
  c.duration = 333667;
  c.audioChannels = 2;
  c.audioBits = 16;
  c.audioRate = 48000;
  c.keying = kKeyingExternal;
  return c;
}

std::u16string boardDeviceName(const stBoardConfig& config) {
  const char16_t* begin = config.deviceName;
  // The search is bounded, so a name with no terminator yields all 32 units and reads no further.
  return std::u16string(begin, std::find(begin, begin + kDeviceNameUnits, u'\0'));
}

void setBoardDeviceName(stBoardConfig& config, std::u16string_view name) {
  // Leaves one unit for the terminator: a 40-unit name is cut to 31, or to 30 when unit 31 is a
  // high surrogate.
  size_t n = std::min(name.size(), kDeviceNameUnits - 1);
  // A high surrogate whose low half was cut off would be half a character.
  if (n > 0 && n < name.size() && name[n - 1] >= 0xD800 && name[n - 1] <= 0xDBFF) --n;
  // Clearing the whole field supplies the terminator and removes the tail of a longer earlier
  // name.
  std::fill(std::begin(config.deviceName), std::end(config.deviceName), u'\0');
  std::copy_n(name.data(), n, config.deviceName);
}

void applyVideoMode(stBoardConfig& config, const VideoMode& mode) {
  config.width = mode.width;
  config.height = mode.height;
  config.duration = mode.duration;
  std::memset(config.modeReserved, 0, sizeof config.modeReserved);
}

const VideoMode& resolveVideoMode(stBoardConfig& config, std::string_view storedName, bool* replaced) {
  if (replaced) *replaced = false;
  // The name only decides between modes with the same size and duration; one that disagrees with
  // the record is ignored.
  const VideoMode* named = findVideoMode(storedName);
  if (named && named->width == config.width && named->height == config.height &&
      named->duration == config.duration)
    return *named;
  if (const VideoMode* m = findVideoMode(config.width, config.height, config.duration)) return *m;
  applyVideoMode(config, defaultVideoMode());
  if (replaced) *replaced = true;
  return defaultVideoMode();
}

}  // namespace orvella
