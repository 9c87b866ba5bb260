#include "playout/hold_blink.h"

#include <algorithm>
#include <chrono>

#include "playout/board.h"
#include "playout/canvas.h"
#include "playout/decklink_output.h"
#include "playout/effect_decklink.h"
#include "playout/effect_page.h"
#include "records/page_effect.h"

namespace orvella {

int blinkInterval(int speed) {
  static constexpr int kIntervals[10] = {60, 50, 40, 35, 30, 25, 20, 15, 10, 5};
  return kIntervals[std::clamp(speed, 1, 10) - 1];
}

}  // namespace orvella

void EffectDecklink::RunBlinkHold(stPageEffect* block, orvella::EffectPage* page, int mode) {
  std::atomic<int>& holding = shared_->blinkHold;
  if (channel_ && block) {
    takeDevice();
    const int interval = orvella::blinkInterval(page ? page->GetBlinkSpeed() : 4);
    // Time counted from the output's frame rate, so mode 0 holds for the page's hold seconds at
    // any rate.
    const std::chrono::nanoseconds period =
        device_ ? device_->mode().framePeriod() : orvella::defaultVideoMode().framePeriod();
    const std::chrono::nanoseconds limit = std::chrono::milliseconds(int64_t{block->holdSeconds} * 1000);
    std::chrono::nanoseconds elapsed{0};
    int ox = 0;
    int oy = 0;
    channel_->GetOrigin(&ox, &oy);
    // The alternate picture lies right of the page; the window jumps between the two.
    const int bx = orvella::wrapCanvas(ox + width_);
    channel_->CopyRect(bx, oy, width_, 0, 0, width_, height_, bufferB_);
    bool showing = true;
    while (holding.load(std::memory_order_relaxed)) {
      if (mode == 0 && elapsed > limit) break;
      elapsed += interval * period;
      int waited = 0;
      for (; waited < interval && holding.load(std::memory_order_relaxed); ++waited) waitSync();
      if (waited < interval) break;  // ended during the wait: the picture on air stays
      channel_->SetOrigin(showing ? ox : bx, oy);
      showing = !showing;
      // Both fields of an interlaced frame show the new picture, not one field the old one.
      if (interlaced_) refreshField();
    }
    settleField();
  }
  holding.store(0, std::memory_order_relaxed);
}
