// The play page's re-cue after a worship style change.

#include "platform/virtual_keys.h"
#include "playout/play_engine.h"
#include "ui/worship_play_page.h"
#include "ui/worship_style_controls.h"

#include <QPushButton>

namespace orvella {

void CPropAutoWS::RecueWorship(int controlId) {
  if (!engine_ || !worshipMode_) return;
  OnPlayKey(VK_MULTIPLY);
  // The section displays go back to the first section of the item they show.
  if (inSchedule(sectionItem_)) {
    const int shown = sectionItem_;
    sectionButton_ = 0;
    for (size_t b = 0; b < pageButtons_.size(); ++b) pageButtons_[b]->setChecked(b == 0);
    SetPageButtons(shown);
    showSection(shown, 0, 0);
  }
  // New pages: the next message sets the displays up for the item again.
  if (controlId == kIdLinesBox) sectionItem_ = -1;
  // The item on air, or the one waiting in the preview, from its first line. Selecting it makes
  // the engine and the page agree on which item that is.
  const int item = inSchedule(onAir_.item) ? onAir_.item : previewShown_.item;
  if (!inSchedule(item)) return;
  previewShown_ = {item, 0};
  engine_->SelectItem(item);
  engine_->GotoLine(0);
  OnPlayKey(VK_RETURN);
}

}  // namespace orvella
