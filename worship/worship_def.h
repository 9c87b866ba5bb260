#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QString>
#include <QStringList>
#include <QStringView>

#include "records/attribute_records.h"
#include "records/worship_records.h"

// One worship schedule item: where its text came from, how it plays, and its text laid out into
// lines. The stored fields are those of stWorshipItem and the strings; the laid-out fields are
// rebuilt by the layout and never stored.
struct WorshipDef : stWorshipItem {
  // First and last character of a laid-out line; the carriage return that ends a line is its own.
  struct Line {
    int32_t first;
    int32_t last;
  };

  QString label;       // the Type column, made when the item was added and stored with it
  QString table;       // the database table, e.g. "[KORNKRV]"; empty only for a blank item
  QString title;       // Bible: the book; other kinds: the title
  QString content;     // the text as the database holds it, lines separated by two spaces
  QString background;  // full path of the background picture; empty when none

  std::vector<stCharAttr> characters;
  int32_t lineCount = 0;
  std::vector<float> lineHeights;
  std::vector<Line> lineTable;
};

// A new item: nothing stored, no markers, no layout; effect block zero but for cut in at the
// in-speed selection + 1, no transition out at the out-speed selection + 1 (each kept in 1 to
// 10, so "no selection" gives 1), and the kind of the current tab.
void ResetWorshipItem(WorshipDef* item, int inSpeedSelection, int outSpeedSelection, int currentTab);

namespace orvella {

// The database tables a schedule item may name. Anything else in a schedule file is refused: the
// name is used to reopen the item's table.
bool isWorshipTable(QStringView name);

// Empties what layout makes of an item: characters, lines and markers.
void clearWorshipLayout(WorshipDef* item);

// One row of a search-result list as the list shows it. Bible: book, chapter, verse, text;
// other tabs: number, title, content. recordId is the row's item data.
struct WorshipResultRow {
  int32_t recordId = 0;
  QStringList columns;
};

// Where result rows come from: the current tab, its table, and for the gospel tab the text the
// category box shows (a table or a user category).
struct WorshipSource {
  int32_t kind = kWorshipBible;
  QString table;
  QString category;
};

// A schedule item made from a result row, not yet laid out. Null when the source is not a valid
// kind and table or the row lacks a column. The content is kept whole; numbers that are not
// decimal integers in the int32 range become 0.
std::unique_ptr<WorshipDef> makeResultItem(const WorshipResultRow& row, const WorshipSource& source,
                                           int inSpeedSelection, int outSpeedSelection);

// The name of transition type 2 to 34 in the current language.
using TransitionNameFn = std::function<QString(int32_t type)>;

// The Effect column: "4:Cut In:F 4:No transition" and the like. Types the name function does not
// know show with an empty name.
QString effectLabel(const stPageEffect& effect, const TransitionNameFn& transitionName);

// The Background column: the picture's file name without its folder ('\' or '/').
QString backgroundLabel(const WorshipDef& item);

// The ribbon's effect commands in play mode on one item's block: kCmdInSpeed/kCmdInSpeedList and
// kCmdOutSpeed/kCmdOutSpeedList add the value to the in- and out-speed (kept in 1 to 10),
// kCmdToggleFadeIn/kCmdToggleFadeOut set the in- and out-fade flag, kCmdSetInEffect/
// kCmdSetOutEffect set the in- and out-type (a type outside 0 to kLastTransition is ignored).
// False when nothing changed.
bool applyEffectCommand(stPageEffect& effect, int command, int value);

// The effect controls of the schedule list: the two speed boxes give their selection (speed =
// selection + 1, kept in 1 to 10), the two fade boxes whether they are ticked. False when nothing
// changed.
enum class EffectControl { InSpeed, OutSpeed, InFade, OutFade };
bool applyEffectControl(stPageEffect& effect, EffectControl control, int value);

}  // namespace orvella
