// The roll and crawl generators.

#include "playout/roll_effect.h"

#include <algorithm>
#include <chrono>
#include <cstddef>

#include "playout/board.h"
#include "playout/canvas.h"
#include "playout/effect_decklink.h"
#include "playout/effect_type.h"
#include "records/page_effect.h"

namespace orvella {
namespace {

// The block is packed, so its type has no alignment of its own; the field still lies at a 4-byte
// boundary inside the page that holds the block, which is never a file buffer.
int32_t* inSpeedOf(const stPageEffect& block) {
  auto* bytes = reinterpret_cast<unsigned char*>(const_cast<stPageEffect*>(&block));
  return reinterpret_cast<int32_t*>(bytes + offsetof(stPageEffect, inSpeed));
}

// How long the roll waits for the band thread before it looks at the running flag again.
constexpr std::chrono::milliseconds kBandWait{10};

}  // namespace

int32_t scrollSpeed(const stPageEffect& block) { return __atomic_load_n(inSpeedOf(block), __ATOMIC_RELAXED); }

void setScrollSpeed(stPageEffect& block, int32_t speed) {
  __atomic_store_n(inSpeedOf(block), speed, __ATOMIC_RELAXED);
}

}  // namespace orvella

void EffectDecklink::Roll(stPageEffect* block, int phase, const int32_t* steps) {
  if (phase == orvella::kPhaseIn) scroll(block, steps, false);
}

void EffectDecklink::Crawl(stPageEffect* block, int phase, const int32_t* steps) {
  if (phase == orvella::kPhaseIn) scroll(block, steps, true);
}

bool EffectDecklink::waitForBand(int band) {
  orvella::EffectShared& s = *shared_;
  while (s.bandRendered.load(std::memory_order_acquire) < band) {
    if (!isRunning()) return false;
    wakeThread(orvella::kThreadBand);
    s.bandReady.wait(orvella::kBandWait);
  }
  return true;
}

void EffectDecklink::scroll(stPageEffect* block, const int32_t* steps, bool crawl) {
  orvella::EffectShared& s = *shared_;
  const int bands = s.bandCount.load(std::memory_order_relaxed);
  if (!channel_ || !block || !s.scrollPage || bands < 1) return;
  // Rows of a roll, columns of a crawl: each band is one output long along the motion.
  const int size = crawl ? width_ : height_;
  const int64_t total = int64_t{size} * bands;
  int64_t passes = int64_t{std::max(block->repeatCount, 0)} + 1;
  const int64_t delayMs = int64_t{std::max(block->rollDelay, 0)} * 1000;
  int ox = 0;
  int oy = 0;
  channel_->GetOrigin(&ox, &oy);
  int along = crawl ? ox : oy;  // the window's edge along the motion
  const int passesPerFrame = interlaced_ ? 2 : 1;

  // Copies `count` rows (columns) from `offset` of band `band` just past the window's far edge
  // and moves the window onto them.
  auto bring = [&](int band, int offset, int count) {
    const uint32_t* buffer = band % 2 == 0 ? bufferA_ : bufferB_;
    if (crawl) {
      channel_->CopyRect(along + width_, oy, width_, offset, 0, count, height_, buffer);
    } else {
      channel_->CopyRect(ox, along + height_, width_, 0, offset, width_, count, buffer);
    }
    along = orvella::wrapCanvas(along + count);
  };

  while (passes > 0 && isRunning()) {
    // Every run starts from band 0 in buffer A, whatever band the last run ended on.
    s.bandShown.store(0, std::memory_order_release);
    PrepareFrames(0);
    int64_t pos = 0;
    while (pos < total && isRunning()) {
      waitSync();
      for (int p = 0; p < passesPerFrame && pos < total; ++p) {
        // The speed is read at every pass, so a change applies at once.
        int64_t left = std::min<int64_t>(orvella::effectStep(steps, orvella::scrollSpeed(*block)), total - pos);
        while (left > 0) {
          const int band = static_cast<int>(pos / size);
          // Never a band the thread has not finished drawing.
          if (!waitForBand(band)) return;
          const int offset = static_cast<int>(pos % size);
          const int count = static_cast<int>(std::min<int64_t>(left, size - offset));
          bring(band, offset, count);
          pos += count;
          left -= count;
        }
        channel_->SetOrigin(crawl ? along : ox, crawl ? oy : along);
        const int shown = static_cast<int>(pos / size);
        if (pos < total && shown != s.bandShown.load(std::memory_order_relaxed)) {
          s.bandShown.store(shown, std::memory_order_release);
          wakeThread(orvella::kThreadBand);  // the band after it goes into the buffer now free
        }
        if (p == 0 && passesPerFrame == 2) refreshField();
      }
    }
    if (--passes == 0) break;
    // The delay between runs; the window stays where the run left it.
    for (int64_t waited = 0; waited < delayMs && isRunning(); waited += 20) Wait(20);
  }
}
