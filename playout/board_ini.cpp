/*
 * Turns the board record and the output choice into text values of one settings section and back.
 * Loading sets defaults first, then lets each usable value replace its own. Saving loads the file
 * again before setting its keys, so its other contents are written back with them.
 */
#include "playout/board_ini.h"

#include "platform/folders.h"
#include "platform/profile_struct.h"

namespace orvella {

QString boardIniPath() { return GetSettingsFolder() + QLatin1String(kBoardIni); }

void readBoardIni(const ProfileFile& file, stBoardConfig* config, OutputSettings* output) {
  auto get = [&](const char* key) { return file.value(QString::fromLatin1(kBoardSection), QString::fromLatin1(key)); };
  *config = defaultBoardConfig();
  if (std::optional<QString> block = get(kBoardKey)) {
    // A decoded name may fill its field to the last unit, so the end is forced.
    if (decodeProfileStruct(*block, config, sizeof *config)) config->deviceName[kDeviceNameUnits - 1] = 0;
  }
  *output = OutputSettings{};
  if (std::optional<QString> v = get(kOutputKey))
    if (v->compare(QLatin1String("software"), Qt::CaseInsensitive) == 0) output->choice = OutputChoice::Software;
  if (std::optional<QString> v = get(kModeKey)) {
    const std::string name = v->toStdString();
    if (findVideoMode(name)) output->mode = name;
  }
  // Odd text falls differently for the two flags: "no" turns the preview on, since just "0" turns
  // it off, but leaves full screen off, since just "1" turns it on.
  if (std::optional<QString> v = get(kPreviewKey)) output->preview = *v != QLatin1String("0");
  if (std::optional<QString> v = get(kWindowScreenKey)) output->windowScreen = v->toStdString();
  if (std::optional<QString> v = get(kWindowFullScreenKey)) output->windowFullScreen = *v == QLatin1String("1");
}

void LoadBoardConfig(stBoardConfig* config, OutputSettings* output, const QString& path) {
  ProfileFile file;
  ProfileFile::load(path, &file);  // missing or unreadable: empty, so the defaults
  readBoardIni(file, config, output);
}

bool SaveBoardConfig(const stBoardConfig& config, const OutputSettings& output, const QString& path) {
  ProfileFile file;
  if (ProfileFile::load(path, &file) == ProfileFile::Load::Failed) return false;
  auto set = [&](const char* key, const QString& value) {
    return file.setValue(QString::fromLatin1(kBoardSection), QString::fromLatin1(key), value);
  };
  // The chain stops at the first value that cannot be set, so the save runs only with all six in
  // place.
  return set(kBoardKey, encodeProfileStruct(&config, sizeof config)) &&
         set(kOutputKey, QString::fromLatin1(output.choice == OutputChoice::Software ? "software" : "auto")) &&
         set(kModeKey, QString::fromStdString(output.mode)) &&
         set(kPreviewKey, QString::fromLatin1(output.preview ? "1" : "0")) &&
         set(kWindowScreenKey, QString::fromStdString(output.windowScreen)) &&
         set(kWindowFullScreenKey, QString::fromLatin1(output.windowFullScreen ? "1" : "0")) && file.save(path);
}

}  // namespace orvella
