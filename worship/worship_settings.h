#pragma once

#include <cstdint>

#include <QSize>
#include <QString>

#include "platform/profile.h"
#include "records/attribute_records.h"
#include "records/worship_records.h"
#include "worship/worship_def.h"

// The worship settings and their file, "lmxws.ini" in the settings folder, section "LMX_WSF_INI",
// read and written in this order:
//
//   wsf             the last schedule file (plain string)
//   clsVers0..2     the role colours (4 bytes each)
//   fUseSep0..3     the kinds' own-style flags (4 bytes each)
//   aa<i>, fontDesc<i> for i = 0..4: style block i (4108 bytes) and its character format (70)
//
// The blocks are hex plus checksum (profile structures). A missing file or key, or a value of the
// wrong length or checksum, leaves what was there.

namespace orvella {

inline constexpr char kWorshipIni[] = "lmxws.ini";
inline constexpr char kWorshipSection[] = "LMX_WSF_INI";

struct WorshipSettings {
  stWorshipSettings play;                // the part the engine reads
  stFontDesc fonts[kWorshipStyleCount];  // the character format of each style block
  QString lastSchedule;                  // "wsf": empty when none
};

// The settings file in the settings folder.
QString worshipSettingsFile();

// Into and out of a settings file in memory. Values read are made safe to use: lines per page
// 1 to 12, positions finite, spacing and leading -20 to 20, width 20 to 400 %, font size 1 to 999,
// reference modes in their lists, text fields ended inside the field; a last schedule that is
// not an existing ".lmxws" file, or longer than a 260-unit path, is forgotten.
void readWorshipSettings(const ProfileFile& file, WorshipSettings* settings);
// The styles' positions brought inside the output frame, where the position slider reaches:
// horizontal 0 to its width, vertical 0 to its height. A settings file read for another output
// format, or written by hand, may hold any position.
void keepPositionsInside(stWorshipSettings* settings, QSize frame);
// A last schedule path the file cannot hold (one with a line break) is written empty. False when
// a value could not be stored.
bool writeWorshipSettings(const WorshipSettings& settings, ProfileFile* file);

}  // namespace orvella

// The defaults: no kind with its own style, the role colours white, blue and green, and five
// equal blocks: text bottom at 900 (output format index 1) or 420, two lines per page (one
// speaker part in the responsive-reading block), white fill with black edge, outline and shadow,
// edge size 2, shadow offset 2 and 2, and the user-interface font of `language` at 72 or 32
// points. The last schedule is kept.
void SetDefaultStyles(orvella::WorshipSettings* settings, int outputFormatIndex, uint16_t language);

// Reads the settings file over the values there (the defaults). A file that is missing or cannot
// be read changes nothing.
void LoadWorshipSettings(orvella::WorshipSettings* settings, const QString& file = orvella::worshipSettingsFile());
// Keeps everything else in the file; never replaces a file that could not be read.
bool SaveWorshipSettings(const orvella::WorshipSettings& settings, const QString& file = orvella::worshipSettingsFile(),
                         QString* error = nullptr);

// The style block an item uses: its kind's own when that kind's flag is set, else the shared one.
int StyleIndex(const stWorshipSettings& settings, const WorshipDef* item);
// Whether the item uses the style the current tab shows.
bool UsesCurrentStyle(const stWorshipSettings& settings, const WorshipDef* item, int currentTab);
