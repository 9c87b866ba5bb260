// Parses the input as "board.ini", reads the board record and the output choice from it, and
// checks what the board relies on: the device name ends inside its field, a stored mode is one of
// the table, the record resolves to a mode it then matches, and the values written back read back.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/profile.h"
#include "platform/profile_struct.h"
#include "playout/board_config.h"
#include "playout/board_ini.h"

using namespace orvella;

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > static_cast<size_t>(kMaxProfileFileBytes)) return 0;
  ProfileFile file = ProfileFile::parse(QByteArrayView(data, static_cast<qsizetype>(size)));
  stBoardConfig config;
  OutputSettings output;
  readBoardIni(file, &config, &output);
  check(config.deviceName[kDeviceNameUnits - 1] == 0);
  check(boardDeviceName(config).size() < kDeviceNameUnits);
  check(output.mode.empty() || findVideoMode(output.mode) != nullptr);

  stBoardConfig played = config;
  bool replaced = false;
  const VideoMode& mode = resolveVideoMode(played, output.mode, &replaced);
  check(played.width == mode.width && played.height == mode.height && played.duration == mode.duration);
  check(replaced == (std::memcmp(&played, &config, sizeof config) != 0));

  // Written back into the same file (as Close does), everything reads back unchanged.
  const QString section = QString::fromLatin1(kBoardSection);
  if (!file.setValue(section, QString::fromLatin1(kBoardKey), encodeProfileStruct(&played, sizeof played)) ||
      !file.setValue(section, QString::fromLatin1(kModeKey), QString::fromLatin1(mode.name)))
    return 0;  // a file whose lines cannot hold the value (the writer refuses it too)
  ProfileFile back = ProfileFile::parse(file.serialize());
  stBoardConfig again;
  OutputSettings againOutput;
  readBoardIni(back, &again, &againOutput);
  check(std::memcmp(&again, &played, sizeof again) == 0);
  check(againOutput.mode == mode.name);
  check(againOutput.choice == output.choice && againOutput.preview == output.preview);
  return 0;
}
