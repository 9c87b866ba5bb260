// Worship play: a schedule item, a section or a line put on air, Page Up and Page Down over the
// schedule, and the section displays that follow them.

#include "platform/main_frame_mode.h"
#include "playout/engine_controls.h"
#include "worship/play_controller.h"
#include "worship/schedule_model.h"
#include "worship/worship_page_walk.h"

namespace orvella {

namespace {

bool hasSections(const WorshipDef& def) { return def.kind == kWorshipHymn || def.kind == kWorshipGospel; }

int sectionStart(const WorshipDef& def, int k) { return def.markerCount > 0 ? def.markers[k] : 0; }

}  // namespace

void PlayController::checkButton(int k) {
  buttons_.checked = k >= 0 && k < kSectionButtonCount ? k : -1;
  view_.showSectionButtons(buttons_);
}

void PlayController::SetPageButtons(int item) {
  sectionItem_ = item;
  const WorshipDef* def = inSchedule(item) ? &schedule_.item(static_cast<size_t>(item)) : nullptr;
  buttons_.enabled = def && hasSections(*def) ? std::clamp(def->markerCount, 0, kSectionButtonCount) : 0;
  view_.showSectionButtons(buttons_);
}

void PlayController::showSection(int item, int k, int lineInSection) {
  view_.showSection(item, k, lineInSection, stripActive_);
}

void PlayController::clearSectionDisplays() {
  buttons_ = {};
  view_.showSectionButtons(buttons_);
  view_.clearSection();
  sectionItem_ = -1;
}

void PlayController::itemsRemoved() {
  clearSectionDisplays();
  clearMonitor(false);
  clearMonitor(true);
  hideIcons(false);
  hideIcons(true);
}

// The section displays at the section the line lies in: hymns and gospel songs have sections,
// the other kinds none.
void PlayController::showSectionOfLine(int item, int line) {
  const WorshipDef& def = schedule_.item(static_cast<size_t>(item));
  if (!hasSections(def)) {
    clearSectionDisplays();
    return;
  }
  const int k = worshipSectionOfLine(def, line);
  sectionButton_ = k;
  checkButton(k);
  SetPageButtons(item);
  showSection(item, k, line - sectionStart(def, k));
}

void PlayController::PlayScheduleItem(int item) {
  if (!engine_ || !inSchedule(item)) return;
  worshipMode_ = true;
  previewShown_ = {item, 0};
  engine_->SetWorshipMode(1);
  engine_->SelectItem(item);
  engine_->GotoLine(0);
  checkButton(0);
  sectionButton_ = 0;
  SetPageButtons(item);
  showSection(item, 0, 0);
  takeInWorship();
  MonitorIcons& icons = shown(false).icons;
  icons[kIconHold].shown = false;
  view_.showIcons(false, icons);
}

void PlayController::JumpToLine(int item, int line) {
  if (!engine_ || !inSchedule(item)) return;
  showSectionOfLine(item, line);
  worshipMode_ = true;
  previewShown_ = {item, line};
  engine_->SetWorshipMode(1);
  engine_->SelectItem(item);
  engine_->GotoLine(line);
  takeInWorship();
}

void PlayController::walkWorshipPage(bool forward) {
  const std::optional<WorshipPageTarget> target =
      forward ? nextWorshipPage(schedule_.items(), settings_, onAir_.item, onAir_.line)
              : previousWorshipPage(schedule_.items(), settings_, onAir_.item, onAir_.line);
  if (!target) return;
  stop();
  if (target->playFromStart) {
    PlayScheduleItem(target->item);
  } else {
    JumpToLine(target->item, target->line);
  }
  if (target->otherItem) view_.showScheduleItem(target->item);
}

void PlayController::RestartPlay(SectionDisplay from, int line) {
  if (!engine_) return;
  stop();
  const int item = sectionItem_;
  int at = line & 0xFFFF;
  if (from == SectionDisplay::kPageList) {
    stripActive_ = false;
    view_.clearSectionMark(SectionDisplay::kLineStrip);
  } else {
    const WorshipDef* def = inSchedule(item) ? &schedule_.item(static_cast<size_t>(item)) : nullptr;
    at = (def && def->markerCount > sectionButton_ ? def->markers[sectionButton_] : 0) + line;
    stripActive_ = true;
    view_.clearSectionMark(SectionDisplay::kPageList);
  }
  engine_->GotoLine(at);
  // The page the preview now shows, which goes on air with the next Enter.
  previewShown_ = {item, at};
  takeInWorship();
}

void PlayController::JumpToSection(int k) {
  stop();
  stripActive_ = true;
  const int item = onAir_.item >= 0 ? onAir_.item : sectionItem_;
  checkButton(k);
  if (!inSchedule(item)) return;
  sectionButton_ = k;
  showSection(item, k, 0);
  if (engine_ && hasSections(schedule_.item(static_cast<size_t>(item)))) {
    engine_->GotoMarker(k);
    takeInWorship();
  }
}

void PlayController::RecueWorship(bool newPages) {
  if (!engine_ || !worshipMode_) return;
  stop();
  // The section displays go back to the first section of the item they show.
  if (inSchedule(sectionItem_)) {
    const int item = sectionItem_;
    sectionButton_ = 0;
    checkButton(0);
    SetPageButtons(item);
    showSection(item, 0, 0);
  }
  // New pages: the next message sets the displays up for the item again.
  if (newPages) sectionItem_ = -1;
  // The item on air, or the one waiting in the preview, from its first line. Selecting it makes
  // the engine and the page agree on which item that is.
  const int item = inSchedule(onAir_.item) ? onAir_.item : previewShown_.item;
  if (!inSchedule(item)) return;
  previewShown_ = {item, 0};
  engine_->SelectItem(item);
  engine_->GotoLine(0);
  takeInWorship();
}

void PlayController::scheduleActivated(int row) {
  if (loopMode() && view_.frameMode() == kModeOutput) {
    view_.showMessage(kMsgStopAutomaticPlayout);
    return;
  }
  stop();
  if (inSchedule(row)) PlayScheduleItem(row);
}

}  // namespace orvella
