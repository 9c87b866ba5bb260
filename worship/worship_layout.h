#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

#include <QString>

#include "records/attribute_records.h"
#include "worship/schedule_model.h"
#include "worship/worship_def.h"
#include "worship/worship_settings.h"

namespace orvella {

// Measures one character's glyph in its own font, with width and shear not applied, into its
// five metric fields.
class CharMetricsSource {
 public:
  virtual ~CharMetricsSource() = default;
  virtual void measure(stCharAttr* ch) = 0;
};

// The real font metrics (GetCharMetrics), kept per character format and code: a schedule sets
// thousands of characters in a few formats. One thread at a time.
class FontCharMetrics : public CharMetricsSource {
 public:
  void measure(stCharAttr* ch) override;

 private:
  struct Metrics {
    int32_t boxWidth, boxHeight, originX, advance, originY;
  };
  using FormatKey = std::array<uint8_t, sizeof(stFontDesc)>;
  std::map<FormatKey, std::unordered_map<int32_t, Metrics>> formats_;
};

// The share of the output's width and of its height kept clear at each edge: worship text is
// wrapped, placed and, when it must be, made smaller to stay inside the rest.
inline constexpr double kWorshipSafeMargin = 0.05;
inline int worshipSafeMarginPixels(int extent) { return static_cast<int>(extent * kWorshipSafeMargin + 0.5); }
inline double worshipSafeWidth(int width) { return width - 2.0 * worshipSafeMarginPixels(width); }

// What the layout needs of the output: its width in pixels and the two pixel-aspect factors the
// text is scaled by.
struct WorshipOutput {
  int32_t width = 1920;
  float aspectX = 1.0f;
  float aspectY = 1.0f;
};

// The schedule's layout hook: lays each item out with the settings and output it is given. The
// play page derives from it for the engine and lock hooks. Settings and metrics must outlive it.
class WorshipLayoutHooks : public ScheduleHooks {
 public:
  WorshipLayoutHooks(const WorshipSettings* settings, CharMetricsSource* metrics);
  void setOutput(const WorshipOutput& output) { output_ = output; }
  const WorshipOutput& output() const { return output_; }
  void layoutItem(WorshipDef& item) override;

 private:
  const WorshipSettings* settings_;
  CharMetricsSource* metrics_;
  WorshipOutput output_;
};

// One entry of the page preview list of a hymn or gospel song: at most the style's lines per
// page, never crossing a section.
struct PreviewPage {
  QString text;                // the page's lines joined by "\r\n"
  int32_t section = 0;
  int32_t firstLineInSection = 0;
  int32_t firstLine = 0;       // absolute line
  // (section << 24) | (first line in section << 16) | absolute first line, each field masked to
  // its width so a long section never spills into the section bits.
  uint32_t itemData() const;
};

// The preview pages of a laid-out hymn or gospel item; empty for the other kinds. A lines-per-
// page below 1 counts as 1.
std::vector<PreviewPage> previewPages(const WorshipDef& item, int32_t linesPerPage);

// The line strip of section k of a hymn or gospel item.
struct SectionStrip {
  bool shown = false;       // false: hidden and disabled (another kind, no item, no section k)
  int32_t cellCount = 0;    // lines of the section
  int32_t base = 0;         // absolute line of its first cell
  int32_t markedCell = -1;  // lineInSection when the strip is the active section display
  bool pairLabels = false;  // the item has more than one section
};

SectionStrip sectionStrip(int32_t k, const WorshipDef* item, int32_t lineInSection, bool stripActive);

}  // namespace orvella

// Lays the item's content out in its style (StyleIndex) into characters, lines and markers:
// hymns and gospel songs into sections at lines that begin with a digit, each line wider than
// the output's safe area wrapped at blanks into lines of about equal width, Bible passages and
// responsive readings wrapped to 67 % of the output width, responsive readings into speaker
// parts. A CR LF or a lone LF inside the content ends a line as two spaces do. Whatever the
// item held before is replaced, markers included. An empty content gives no
// characters, lines or markers. At most 20 markers: later sections go into the 20th, later
// speaker parts belong to the 20th part.
void LayoutWorshipItem(WorshipDef* item, const orvella::WorshipSettings& settings,
                       const orvella::WorshipOutput& output, orvella::CharMetricsSource& metrics);

