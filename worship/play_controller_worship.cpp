// Worship play: a schedule item, a section or a line put on air, Page Up and Page Down over the
// schedule, and the section displays that follow them.

#include "platform/main_frame_mode.h"
#include "playout/engine_controls.h"
#include "records/worship_records.h"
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
  cue(item, 0);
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
  cue(item, line);
  takeInWorship();
}

void PlayController::cue(int item, int line) {
  worshipMode_ = true;
  engine_->SetWorshipMode(1);
  engine_->SelectItem(item);
  cued_ = {item, 0};
  gotoLine(line);
}

void PlayController::gotoLine(int line) {
  engine_->GotoLine(line);
  if (inSchedule(cued_.item) && line >= 0 && line < schedule_.item(static_cast<size_t>(cued_.item)).lineCount)
    cued_.line = line;
  previewShown_ = cued_;
}

void PlayController::walkWorshipPage(bool forward) {
  const std::optional<WorshipPageTarget> target =
      forward ? nextWorshipPage(schedule_.items(), settings_, cued_.item, cued_.line)
              : previousWorshipPage(schedule_.items(), settings_, cued_.item, cued_.line);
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
  gotoLine(at);
  takeInWorship();
}

void PlayController::JumpToSection(int k) {
  stop();
  stripActive_ = true;
  // Inside the item cued last: the engine's current item too, since a hymn never leaves itself.
  const int item = cued_.item;
  checkButton(k);
  if (!inSchedule(item)) return;
  sectionButton_ = k;
  showSection(item, k, 0);
  const WorshipDef& def = schedule_.item(static_cast<size_t>(item));
  if (engine_ && hasSections(def)) {
    engine_->GotoMarker(k);
    // As the engine takes it: a marker outside the item leaves the line where it was. Enter puts
    // this page on air, so the take marks the section it starts.
    if (k >= 0 && k < kMaxWorshipMarkers && def.markers[k] >= 0 && def.markers[k] < def.lineCount)
      cued_.line = def.markers[k];
    previewShown_ = cued_;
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
  cue(item, 0);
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
