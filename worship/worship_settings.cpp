/*
 * Carries the worship settings between a profile file and memory: role colors, the separate-style
 * flags, and a style and a font for each style block. Loading writes over what the caller's struct
 * already holds, so a block that is missing or cannot be decoded keeps its earlier value, such as
 * a default from SetDefaultStyles(). Styles and fonts from the file pass through makeSafe() before
 * they are stored. Saving loads the file first and sets its own keys in that copy, then writes it
 * back. StyleIndex() and UsesCurrentStyle() tell which style block an item takes.
 */
#include "worship/worship_settings.h"

#include <algorithm>
#include <cmath>

#include <QFileInfo>

#include "platform/folders.h"
#include "platform/profile_struct.h"
#include "project/settings_files.h"
#include "records/fixed_string.h"
#include "records/record_bytes.h"
#include "worship/schedule_file.h"

namespace orvella {

namespace {

constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;
constexpr uint32_t kOpaqueBlack = 0xFF000000u;
constexpr uint32_t kDefaultRoleColors[kRoleCount] = {kOpaqueWhite, 0xFF3366FFu, 0xFF008000u};

// The Lines list offers 1 to 12; the spacing fields take -20 to 20.
constexpr int32_t kMaxLinesPerPage = 12;
constexpr int32_t kMaxSpacing = 20;
// Far outside any output, yet safe to round to int after any scaling.
constexpr float kMaxPosition = 65536.0f;
// Reference-mode lists: seven entries on the Bible tab, four on the others.
constexpr int32_t kLastBibleReference = 6;
constexpr int32_t kLastOtherReference = 3;
// A last schedule path came from a 260-unit buffer.
constexpr qsizetype kMaxPathUnits = 260;

QString section() { return QString::fromLatin1(kWorshipSection); }

QString key(const char* name, int index) { return QLatin1String(name) + QString::number(index); }

// A block whose stored bytes are whole and checked; anything else leaves `out` as it was.
template <typename T>
bool readBlock(const ProfileFile& file, const QString& name, T* out) {
  const std::optional<QString> value = file.value(section(), name);
  if (!value) return false;
  // Decoding goes into a copy, so whatever a failed decode leaves behind never reaches the
  // caller's value.
  T block = *out;
  if (!decodeProfileStruct(*value, &block, sizeof block)) return false;
  *out = block;
  return true;
}

// The raw bytes of the struct are what gets stored, so T must be plain data, and changing its size
// or field order changes how existing files are read.
template <typename T>
bool writeBlock(ProfileFile* file, const QString& name, const T& block) {
  return file->setValue(section(), name, encodeProfileStruct(&block, sizeof block));
}

float safePosition(float value, float previous) {
  // NaN has to be caught before the clamp: its comparisons are all false, so std::clamp would hand
  // it back unchanged. Infinities also return the previous position, while a finite 100000 becomes
  // 65536.
  if (!std::isfinite(value)) return previous;
  return std::clamp(value, -kMaxPosition, kMaxPosition);
}

// The records are packed: clamp copies of their fields, never references to them.
void makeSafe(stWorshipStyle* style, const stWorshipStyle& previous, int index) {
  style->x = safePosition(style->x, previous.x);
  style->y = safePosition(style->y, previous.y);
  style->linesPerPage = std::clamp<int32_t>(int32_t{style->linesPerPage}, 1, kMaxLinesPerPage);
  style->widthPercent = std::clamp<int32_t>(int32_t{style->widthPercent}, 20, 400);
  style->letterSpacing = std::clamp<int32_t>(int32_t{style->letterSpacing}, -kMaxSpacing, kMaxSpacing);
  style->leading = std::clamp<int32_t>(int32_t{style->leading}, -kMaxSpacing, kMaxSpacing);
  const bool bibleList = index == kWorshipBible || index == kSharedWorshipStyle;
  const int32_t lastReference = bibleList ? kLastBibleReference : kLastOtherReference;
  // A mode is a choice from a list, so a bad one goes to the first entry, not to the nearest. A
  // stored 5 stays 5 in the Bible and shared blocks and becomes 0 in the others.
  if (style->referenceMode < 0 || style->referenceMode > lastReference) style->referenceMode = 0;
  // The path is a fixed array filled from the file and may arrive with no terminator; reading it
  // as a string would then run past its end.
  for (stLayer& layer : style->layerSet.layers) terminatePackedFixed<260>(&layer.texturePath);
}

void makeSafe(stFontDesc* font) {
  font->pointSize = std::clamp<int32_t>(int32_t{font->pointSize}, 1, 999);
  terminatePackedFixed<32>(&font->faceName);
}

bool isUsableSchedule(const QString& path) {
  // The comparison is strict because a 260-unit buffer also holds the terminator: 259 units pass,
  // 260 do not. The file must also exist at this moment.
  return path.size() < kMaxPathUnits && isScheduleFileName(path) && QFileInfo(path).isFile();
}

}  // namespace

QString worshipSettingsFile() { return GetSettingsFolder() + QLatin1String(kWorshipIni); }

void readWorshipSettings(const ProfileFile& file, WorshipSettings* settings) {
  stWorshipSettings& play = settings->play;
  if (std::optional<QString> wsf = file.value(section(), u"wsf"))
    settings->lastSchedule = *wsf;
  // Checks the path whether it was just read or was there before the load, so a schedule that has
  // since been deleted or moved is forgotten.
  if (!settings->lastSchedule.isEmpty() && !isUsableSchedule(settings->lastSchedule))
    settings->lastSchedule.clear();
  for (int i = 0; i < kRoleCount; ++i) {
    // The value goes through a local because readBlock() takes an address, and a field inside a
    // packed record may not be aligned for its type.
    uint32_t color = play.roleColors[i];
    if (readBlock(file, key("clsVers", i), &color)) play.roleColors[i] = color;
  }
  for (int i = 0; i < kWorshipKindCount; ++i) {
    int32_t flag = play.useSeparate[i];
    if (readBlock(file, key("fUseSep", i), &flag)) play.useSeparate[i] = flag;
  }
  for (int i = 0; i < kWorshipStyleCount; ++i) {
    stWorshipStyle style = play.styles[i];
    if (readBlock(file, key("aa", i), &style)) {
      // Must run before the assignment below: play.styles[i] still holds the old block here, which
      // supplies the position when the stored one is not finite.
      makeSafe(&style, play.styles[i], i);
      play.styles[i] = style;
    }
    stFontDesc font = settings->fonts[i];
    if (readBlock(file, key("fontDesc", i), &font)) {
      makeSafe(&font);
      settings->fonts[i] = font;
    }
  }
}

void keepPositionsInside(stWorshipSettings* settings, QSize frame) {
  for (stWorshipStyle& style : settings->styles) {
    // The frame's edge itself is allowed: with a width of 1920, an x of 2500 becomes 1920. A
    // default QSize is -1 by -1, and without the max the upper bound would fall below the lower
    // one, which std::clamp does not permit.
    style.x = std::clamp(float{style.x}, 0.0f, float(std::max(0, frame.width())));
    style.y = std::clamp(float{style.y}, 0.0f, float(std::max(0, frame.height())));
  }
}

bool writeWorshipSettings(const WorshipSettings& settings, ProfileFile* file) {
  const stWorshipSettings& play = settings.play;
  // A path the file cannot hold (a line break in it) is forgotten, like one that names no file.
  if (!file->setValue(section(), u"wsf", settings.lastSchedule)) file->setValue(section(), u"wsf", QString());
  bool ok = true;
  for (int i = 0; i < kRoleCount; ++i) {
    const uint32_t color = play.roleColors[i];
    // The write stands to the left of && so that it still runs after an earlier one has failed;
    // the other way round, the first failure would skip the rest.
    ok = writeBlock(file, key("clsVers", i), color) && ok;
  }
  for (int i = 0; i < kWorshipKindCount; ++i) {
    const int32_t flag = play.useSeparate[i];
    ok = writeBlock(file, key("fUseSep", i), flag) && ok;
  }
  for (int i = 0; i < kWorshipStyleCount; ++i) {
    ok = writeBlock(file, key("aa", i), play.styles[i]) && ok;
    ok = writeBlock(file, key("fontDesc", i), settings.fonts[i]) && ok;
  }
  return ok;
}

}  // namespace orvella

using namespace orvella;

void SetDefaultStyles(WorshipSettings* settings, int outputFormatIndex, uint16_t language) {
  // Format index 1 gets the larger layout, y 900 with 72-point type; every other index gets y 420
  // with 32 points.
  const bool hd = outputFormatIndex == 1;
  stAttribute attribute;
  MakeDefaultAttribute(&attribute, language);  // its font is the user-interface font
  stWorshipSettings& play = settings->play;
  for (int i = 0; i < kWorshipKindCount; ++i) play.useSeparate[i] = 0;
  for (int i = 0; i < kRoleCount; ++i) play.roleColors[i] = kDefaultRoleColors[i];
  for (int i = 0; i < kWorshipStyleCount; ++i) {
    stWorshipStyle& style = play.styles[i];
    // Clears the whole block first, so x, the spacings, the reference mode and the texture paths
    // start at zero. It has to stay ahead of the assignments below.
    zeroFill(style);
    style.y = hd ? 900.0f : 420.0f;
    style.linesPerPage = i == kWorshipReading ? 1 : 2;
    style.widthPercent = 100;
    style.textParams.settings[stTextParams::kEdgeSize] = 2;
    style.textParams.settings[stTextParams::kShadowOffsetX] = 2;
    style.textParams.settings[stTextParams::kShadowOffsetY] = 2;
    for (int layer = 0; layer < 4; ++layer)
      style.layerSet.layers[layer].color = layer == stLayerSet::kFill ? kOpaqueWhite : kOpaqueBlack;
    stFontDesc& font = settings->fonts[i];
    // Copies the whole font description, size included, so the point size must be set after it.
    font = attribute.font.desc;
    font.pointSize = hd ? 72 : 32;
  }
}

void LoadWorshipSettings(WorshipSettings* settings, const QString& file) {
  ProfileFile profile;
  // A file that does not load leaves the settings untouched, and the caller is not told.
  if (ProfileFile::load(file, &profile) != ProfileFile::Load::Ok) return;
  readWorshipSettings(profile, settings);
}

bool SaveWorshipSettings(const WorshipSettings& settings, const QString& file, QString* error) {
  ProfileFile profile;
  // Only Failed stops the save, since going on could replace contents that were never read. Any
  // other result continues with the profile as loaded.
  if (ProfileFile::load(file, &profile, error) == ProfileFile::Load::Failed) return false;
  // The blocks are set in the profile in memory, so if one is refused the function returns before
  // save() and the file on disk stays as it was.
  if (!writeWorshipSettings(settings, &profile)) {
    if (error) *error = QStringLiteral("The worship settings cannot be stored in \"%1\".").arg(file);
    return false;
  }
  return profile.save(file, error);
}

int StyleIndex(const stWorshipSettings& settings, const WorshipDef* item) {
  return worshipStyleIndex(settings, item ? item->kind : -1);
}

bool UsesCurrentStyle(const stWorshipSettings& settings, const WorshipDef* item, int currentTab) {
  // Compares the style blocks the two kinds resolve to, not the kinds themselves, so an item of
  // another kind also counts when both share a block. No item gives false.
  return item && StyleIndex(settings, item) == worshipStyleIndex(settings, currentTab);
}
