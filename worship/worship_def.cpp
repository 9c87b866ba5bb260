/*
 * Builds schedule items from search rows, edits their effect block and makes the texts of the
 * schedule list's columns. A result row enters at makeResultItem, which checks it, resets a new
 * item and copies the columns in; characters and lines stay empty until layout runs. Both effect
 * editors change the block in place and compare it with a copy taken beforehand, so their answer
 * tells whether the values really differ.
 */
#include "worship/worship_def.h"

#include "objects/command_ids.h"
#include "worship/db_schema.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// Selections count from 0: 3 gives speed 4, and -1 gives 0, which the clamp raises to 1. The sum
// is made in 64 bits so that the largest int cannot overflow before it is clamped.
int32_t speedFromSelection(int selection) {
  return std::clamp<int64_t>(int64_t{selection} + 1, orvella::kMinEffectSpeed, orvella::kMaxEffectSpeed);
}

int32_t addSpeed(int32_t speed, int value) {
  return std::clamp<int64_t>(int64_t{speed} + value, orvella::kMinEffectSpeed, orvella::kMaxEffectSpeed);
}

// Comparing bytes covers the whole block, so a field added to it later counts as a change with no
// edit here.
bool sameEffect(const stPageEffect& a, const stPageEffect& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// A whole decimal int32 as the result lists write them; anything else is 0.
int32_t columnNumber(const QString& text) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok, 10);
  return ok ? value : 0;
}

}  // namespace

void ResetWorshipItem(WorshipDef* item, int inSpeedSelection, int outSpeedSelection, int currentTab) {
  *item = WorshipDef{};
  // These must follow the assignment of a blank item, which wipes the effect block and the kind
  // along with the rest.
  item->effect.inType = orvella::kCutInTransition;
  item->effect.inSpeed = speedFromSelection(inSpeedSelection);
  item->effect.outType = orvella::kNoTransition;
  item->effect.outSpeed = speedFromSelection(outSpeedSelection);
  item->kind = currentTab;
}

namespace orvella {

bool isWorshipTable(QStringView name) { return worshipTableFromName(name).has_value(); }

// The content and the other strings stay, since LayoutWorshipItem calls this first and then lays
// the item out again from its content.
void clearWorshipLayout(WorshipDef* item) {
  item->characters.clear();
  item->lineCount = 0;
  item->lineHeights.clear();
  item->lineTable.clear();
  item->markerCount = 0;
  std::fill(std::begin(item->markers), std::end(item->markers), 0);
  std::fill(std::begin(item->markerValues), std::end(item->markerValues), 0);
}

std::unique_ptr<WorshipDef> makeResultItem(const WorshipResultRow& row, const WorshipSource& source,
                                           int inSpeedSelection, int outSpeedSelection) {
  const bool bible = source.kind == kWorshipBible;
  // This test guards the column indexing below: a Bible row is read up to c[3], the others up to
  // c[2].
  if (source.kind < 0 || source.kind >= kWorshipKindCount || !isWorshipTable(source.table) ||
      row.columns.size() < (bible ? 4 : 3))
    return nullptr;
  auto item = std::make_unique<WorshipDef>();
  ResetWorshipItem(item.get(), inSpeedSelection, outSpeedSelection, source.kind);
  const QStringList& c = row.columns;
  item->recordId = row.recordId;
  item->table = source.table;
  item->number = columnNumber(c[bible ? 1 : 0]);
  if (bible) {
    item->verse = columnNumber(c[2]);
    item->title = c[0];
    item->content = c[3];
    // The label takes the column texts as they are, so a chapter that is no number still shows
    // here while `number` holds 0.
    item->label = c[0] + ':' + c[1] + ':' + c[2];
    return item;
  }
  item->title = c[1];
  item->content = c[2];
  switch (source.kind) {
    case kWorshipHymn: item->label = QStringLiteral(u"찬송가:") + c[0]; break;
    case kWorshipGospel: item->label = source.category + ':' + c[0]; break;
    default: item->label = QStringLiteral(u"교독문:") + c[0]; break;
  }
  return item;
}

QString effectLabel(const stPageEffect& effect, const TransitionNameFn& transitionName) {
  auto name = [&transitionName](int32_t type) {
    // An empty std::function throws when called, so it is tested before the call.
    return type >= kNoTransition && type <= kLastTransition && transitionName ? transitionName(type) : QString();
  };
  QString label = QString::number(effect.inSpeed) + ':' + name(effect.inType);
  label += effect.inFade ? QStringLiteral(":F ") : QStringLiteral(" ");
  label += QString::number(effect.outSpeed) + ':' + name(effect.outType);
  if (effect.outFade) label += QStringLiteral(":F");
  return label;
}

QString backgroundLabel(const WorshipDef& item) {
  // With no separator both searches give -1, so the cut starts at 0 and the whole name stays. For
  // "C:\pics\a.jpg" the cut is 7 and "a.jpg" is left.
  const qsizetype cut = std::max(item.background.lastIndexOf('/'), item.background.lastIndexOf('\\'));
  return item.background.mid(cut + 1);
}

// For speeds the value is a step: 9 with +5 is held at 10, and a further +1 returns false because
// nothing moved.
bool applyEffectCommand(stPageEffect& effect, int command, int value) {
  const stPageEffect before = effect;
  switch (command) {
    case kCmdInSpeed:
    case kCmdInSpeedList: effect.inSpeed = addSpeed(effect.inSpeed, value); break;
    case kCmdOutSpeed:
    case kCmdOutSpeedList: effect.outSpeed = addSpeed(effect.outSpeed, value); break;
    case kCmdToggleFadeIn: effect.inFade = value != 0; break;
    case kCmdToggleFadeOut: effect.outFade = value != 0; break;
    case kCmdSetInEffect:
      if (value >= 0 && value <= kLastTransition) effect.inType = value;
      break;
    case kCmdSetOutEffect:
      if (value >= 0 && value <= kLastTransition) effect.outType = value;
      break;
    default: break;  // hold and gap times do not apply to schedule items
  }
  return !sameEffect(before, effect);
}

// Unlike in applyEffectCommand, a speed value here is a selection that replaces the old speed: 3
// sets 4 whatever stood before.
bool applyEffectControl(stPageEffect& effect, EffectControl control, int value) {
  const stPageEffect before = effect;
  switch (control) {
    case EffectControl::InSpeed: effect.inSpeed = speedFromSelection(value); break;
    case EffectControl::OutSpeed: effect.outSpeed = speedFromSelection(value); break;
    case EffectControl::InFade: effect.inFade = value != 0; break;
    case EffectControl::OutFade: effect.outFade = value != 0; break;
  }
  return !sameEffect(before, effect);
}

}  // namespace orvella
