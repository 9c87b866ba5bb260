#pragma once

// Text turned into pages of the open project: split where the operator marked page breaks with
// "//", or laid out and cut into blocks of a number of lines.

#include <cstdint>
#include <vector>

#include <QString>
#include <QStringView>

#include "records/attribute_records.h"

class CProjectManager;

namespace orvella {

struct TextImportSettings {
  QString text;
  int32_t linesPerPage = 2;  // 1 to 15
  float x = 0.0f;            // left edge of the block, page pixels
  float y = 0.0f;            // the text object's position
  int32_t right = 0;         // right edge for word wrap
  int32_t append = 0;        // 1: the new pages go to the end of the project
};

inline constexpr int32_t kMinImportLines = 1;
inline constexpr int32_t kMaxImportLines = 15;

// What one import takes, so that a hostile or mistaken file cannot exhaust memory or time: the
// text is refused, with a message naming the limit, before any page is made.
inline constexpr qsizetype kMaxImportLineCharacters = 2000;  // a line of a page, after wrapping
inline constexpr qsizetype kMaxImportCharacters = 1000000;
inline constexpr int kMaxImportPages = 2000;

class CancellableProgress;

// CR LF becomes CR, runs of CR become one (blank lines go), runs of spaces become one, and tabs
// become spaces, in that order.
QString normalizeImportText(QStringView text);

// Whether the normalised text marks its page breaks: "//" right before a CR somewhere.
bool isMarkedText(QStringView normalized);

// The pieces between the marks: each "//" and the character after it is a page break. Empty
// pieces are dropped: they would make pages holding an empty text object.
std::vector<QString> splitMarkedText(QStringView normalized);

// One character record per UTF-16 unit, in the block's character format at width 100 with the
// solid colour of its first layer, measured.
std::vector<stCharAttr> importCharacters(QStringView text, const stAttribute& block);

// The pages of line mode, cut off the front of wrapped characters: a CR counts a line and stays a
// line break below the count; the CR that reaches it ends the page and goes. The last character
// ends the last page and goes when it is a CR or a space. Pages of nothing, or of one CR or one
// space, are not made.
std::vector<std::vector<stCharAttr>> cutLinePages(const std::vector<stCharAttr>& chars,
                                                  int32_t linesPerPage);

// The pages' characters of normalised text: one page per marked piece, or line mode's pages of
// the laid-out and wrapped characters.
std::vector<std::vector<stCharAttr>> makeImportPages(QStringView normalized, const stAttribute& block,
                                                     const TextImportSettings& settings);

// The pages of normalised text when it keeps to the limits (none for an empty text); false, with
// the limit it breaks reported, when it does not. The progress, if any, is hidden before that
// report.
bool importPagesWithinLimits(QStringView normalized, const stAttribute& block,
                             const TextImportSettings& settings,
                             std::vector<std::vector<stCharAttr>>* pages,
                             CancellableProgress* progress = nullptr);

// Makes the pages and inserts them (after the current page, or at the end with append), each
// prepared once for its text and thumbnail. The current page stays current. Returns the number of
// pages made; an empty text makes none, and so does a text over one of the limits, which is
// reported. An import that takes over a second shows `progress` (may be null) and stops between
// two pages when it is cancelled, keeping the pages made.
int ImportText(CProjectManager& project, const stAttribute& block,
               const TextImportSettings& settings, CancellableProgress* progress = nullptr);

}  // namespace orvella
