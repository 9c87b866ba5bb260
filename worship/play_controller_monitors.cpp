// What the two monitors show as the engine reports its page states and its worship progress.

#include <algorithm>

#include "playout/play_engine.h"
#include "project/page_manager.h"
#include "project/project_manager.h"
#include "records/page_effect.h"
#include "worship/play_controller.h"
#include "worship/schedule_model.h"
#include "worship/worship_page_walk.h"

namespace orvella {

namespace {

// An effect type as an icon of the transition pictures; a type from a file outside them shows none.
int effectIcon(int type) { return std::clamp(type, -1, static_cast<int>(kLastTransition)); }

// A page whose out-effect is "none" with no fade stays on the monitor after it left air.
bool staysShown(const stPageEffect& e) { return e.outType == kNoTransition && e.outFade == 0; }

}  // namespace

int PlayController::holdImage(const CPageManager& page) {
  if (page.IsScrollPage()) return -1;
  if (page.IsAnimatedStillPage()) return 1;
  return page.HasBlinkingObject() ? 0 : -1;
}

void PlayController::clearMonitor(bool program) {
  shown(program).picture = {};
  view_.showPicture(program, shown(program).picture);
}

void PlayController::hideIcons(bool program) {
  for (MonitorIcon& icon : shown(program).icons) icon.shown = false;
  view_.showIcons(program, shown(program).icons);
}

void PlayController::setIcon(bool program, int slot, int image, bool lit) {
  shown(program).icons[static_cast<size_t>(slot)] = {true, image, lit};
  view_.showIcons(program, shown(program).icons);
}

void PlayController::lightIcon(bool program, int slot, bool lit) {
  setIcon(program, slot, shown(program).icons[static_cast<size_t>(slot)].image, lit);
}

void PlayController::showPageIn(bool program, int index) {
  const CPageManager* p = project_ ? project_->GetPage(index) : nullptr;
  if (!p) {
    clearMonitor(program);
    hideIcons(program);
    return;
  }
  MonitorShown& m = shown(program);
  m.picture = {MonitorPicture::kPage, index};
  view_.showPicture(program, m.picture);
  m.icons[kIconIn] = {true, effectIcon(p->effect().inType), false};
  m.icons[kIconOut] = {true, effectIcon(p->effect().outType), false};
  m.icons[kIconHold].shown = false;
  if (const int hold = holdImage(*p); hold >= 0) m.icons[kIconHold] = {true, hold, false};
  view_.showIcons(program, m.icons);
}

void PlayController::showWorshipPicture(bool program) {
  shown(program).picture = {MonitorPicture::kWorship};
  view_.showPicture(program, shown(program).picture);
}

void PlayController::setItemIcons(bool program, int item) {
  MonitorIcons& icons = shown(program).icons;
  if (!inSchedule(item)) {
    hideIcons(program);
    return;
  }
  const stPageEffect& e = schedule_.item(static_cast<size_t>(item)).effect;
  icons[kIconIn] = {true, effectIcon(e.inType), false};
  icons[kIconOut] = {true, effectIcon(e.outType), false};
  icons[kIconHold].shown = false;
  view_.showIcons(program, icons);
}

void PlayController::OnPlayState(int state, int index) {
  switch (state) {
    case kPageIdle:
      if (loopMode()) {
        view_.EnablePlaylistControls(index == 0);
        if (index == 0) followEngine(playList_.startIndex(), 0);
      } else if (project_) {
        showPageIn(false, index);
      }
      break;
    case kPageStart: {
      followEngine(index, loopMode());
      programPage_ = index;
      showPageIn(true, index);
      if (const int next = NextPageIndex(index); next >= 0) {
        showPageIn(false, next);
      } else {
        clearMonitor(false);
        hideIcons(false);
      }
      break;
    }
    case kPagePlayIn: lightIcon(true, kIconIn, true); break;
    case kPageHold: lightIcon(true, kIconIn, false); break;
    case kPageBlinkHold: setIcon(true, kIconHold, 0, true); break;
    case kPageAnimationHold:
      lightIcon(true, kIconIn, false);
      setIcon(true, kIconHold, 1, true);
      break;
    case kPagePlayOut: {
      // Only a page that holds gets its hold icon back; a plain page's stays hidden.
      const CPageManager* p = project_ ? project_->GetPage(programPage_) : nullptr;
      if (const int hold = p ? holdImage(*p) : -1; hold >= 0) setIcon(true, kIconHold, hold, false);
      lightIcon(true, kIconOut, true);
      break;
    }
    case kPageDone: {
      const CPageManager* p = project_ ? project_->GetPage(programPage_) : nullptr;
      if (!(p && staysShown(p->effect()))) clearMonitor(true);
      hideIcons(true);
      break;
    }
    default:
      break;
  }
}

void PlayController::OnWorshipState(uint32_t wParam, int32_t lParam) {
  const int item = static_cast<int>(wParam >> 16);
  // The state fills the low word: a mask of the low byte alone would turn 0x101 into state 1.
  const int state = static_cast<int>(wParam & 0xFFFF);
  if (state != kPageStart && state != kPageEnd && !inSchedule(item)) return;
  switch (state) {
    case kPageIdle:
      if (previewShown_.item != item) previewShown_ = {item, 0};
      showWorshipPicture(false);
      setItemIcons(false, item);
      break;
    case kPageStart: {
      showWorshipPicture(true);
      showWorshipPicture(false);
      // The page on air is the one the preview showed; the message names the next one.
      onAir_ = previewShown_;
      // The walks go on from the page taken to air, not from the one the road previews after it.
      cued_ = onAir_;
      previewShown_ = {item, lParam};
      const int onAir = onAir_.item;
      if (inSchedule(onAir)) {
        setItemIcons(true, onAir);
        view_.showScheduleItem(onAir);
        if (onAir != sectionItem_) SetPageButtons(onAir);
        const WorshipDef& def = schedule_.item(static_cast<size_t>(onAir));
        if (def.kind == kWorshipHymn || def.kind == kWorshipGospel) {
          const int k = worshipSectionOfLine(def, onAir_.line);
          sectionButton_ = k;
          checkButton(k);
          showSection(onAir, k, onAir_.line - (def.markerCount > 0 ? def.markers[k] : 0));
        } else {
          view_.clearSection();
        }
      } else {
        hideIcons(true);
      }
      setItemIcons(false, item);
      break;
    }
    case kPagePlayIn: lightIcon(true, kIconIn, true); break;
    case kPageHold: lightIcon(true, kIconIn, false); break;
    case kPagePlayOut: lightIcon(true, kIconOut, true); break;
    case kPageDone:
      if (!staysShown(schedule_.item(static_cast<size_t>(item)).effect)) clearMonitor(true);
      lightIcon(true, kIconOut, false);
      break;
    case kPageEnd: clearSectionDisplays(); break;
    default: break;
  }
  view_.worshipStateHandled(item, state, lParam);
}

}  // namespace orvella
