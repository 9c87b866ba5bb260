#include "playout/effect_decklink.h"

#include <algorithm>
#include <climits>

#include "playout/board.h"
#include "playout/decklink_output.h"
#include "playout/effect_page.h"
#include "playout/effect_type.h"
#include "playout/transition_geometry.h"
#include "records/page_effect.h"

using orvella::kPhaseIn;
using orvella::kPhaseOut;

EffectDecklink::EffectDecklink(CGBoard* board, int channel, uint32_t* bufferA, uint32_t* bufferB,
                               int width, int height) {
  orvella::BoardSize canvas;
  if (board) board->GetCanvasSize(&canvas);
  // An output that does not fit the canvas, or no buffers, leaves the effect without a channel:
  // every run then only reports that it is done.
  const bool usable = board && bufferA && bufferB && width > 0 && height > 0 &&
                      width <= canvas.cx && height <= canvas.cy;
  if (usable) {
    board_ = board;
    channel_ = std::make_unique<CBoardChannel>(channel, board);
    width_ = width;
    height_ = height;
    bufferA_ = bufferA;
    bufferB_ = bufferB;
    canvasWidth_ = canvas.cx;
    canvasHeight_ = canvas.cy;

    orvella::EffectShared& s = *shared_;
    s.bufferA = bufferA;
    s.bufferB = bufferB;
    s.width = width;
    s.height = height;

    const size_t perimeter = 2 * (static_cast<size_t>(width) + height);
    perimeterX_.resize(perimeter);
    perimeterY_.resize(perimeter);
    const orvella::CellGrid cells = orvella::dissolveGrid(width, height);
    const size_t orders = std::max({static_cast<size_t>(width), static_cast<size_t>(height),
                                    static_cast<size_t>(cells.cols) * cells.rows});
    orderUsed_.resize(orders);
    order_.resize(orders);
    reachedStride_ = (static_cast<size_t>(width) + 63) / 64;
    reached_.resize(reachedStride_ * height);
    reachedColumns_.resize(height);
  }
}

EffectDecklink::~EffectDecklink() {
  Stop();
  // The roll or hold stops its own thread, unless it was cut short.
  StopThread(orvella::kThreadBand);
  StopThread(orvella::kThreadAnimation);
  board_ = nullptr;
  done_.close();
}

void EffectDecklink::RunEffect(stPageEffect* block, int phase, orvella::EffectPage* page) {
  if (channel_ && block) {
    const int type = phase == kPhaseIn ? block->inType : block->outType;
    const stEffectType& row = orvella::effectTypeRow(type);
    if (row.type == orvella::kRollTransition || row.type == orvella::kCrawlTransition) {
      runScroll(row, block, page);
    } else {
      shared_->running.store(1, std::memory_order_relaxed);
      takeDevice();
      (this->*row.generator)(block, phase, row.steps);
      if (interlaced_) {
        waitSync();
        refreshField();
      }
      if (phase == kPhaseOut) {
        if (device_) device_->WaitForSyncs();
        channel_->SetKeyLevel(255);
      } else if (phase == kPhaseIn) {
        // A fade-in ends just below full key, and a stopped one anywhere: the page holds on air
        // fully keyed whatever comes next.
        channel_->SetKeyLevel(255);
      }
    }
    settleField();
    shared_->running.store(0, std::memory_order_relaxed);
  }
  done_.set();
}

void EffectDecklink::runScroll(const stEffectType& row, stPageEffect* block, orvella::EffectPage* page) {
  if (!page) return;  // a roll or crawl played out: the output stays as the roll left it
  orvella::EffectShared& s = *shared_;
  int padding = 0;
  int count = page->GetScrollBandCount(&padding, width_, height_);
  if (count < 1) return;
  // The roll's travel is size x bands in 32 bits; a crafted page extent must not overflow it.
  count = std::min(count, INT_MAX / std::max(width_, height_) - 1);
  s.scrollPage = page;
  s.bandPadding.store(padding, std::memory_order_relaxed);
  s.running.store(1, std::memory_order_relaxed);
  s.bandCount.store(count + 1, std::memory_order_relaxed);
  s.bandShown.store(0, std::memory_order_relaxed);
  s.bandRendered.store(0, std::memory_order_relaxed);
  takeDevice();
  if (count + 1 > 2) StartThread(orvella::kThreadBand);
  (this->*row.generator)(block, kPhaseIn, row.steps);
  StopThread(orvella::kThreadBand);
  s.scrollPage = nullptr;
}

void EffectDecklink::RunHold(int kind, orvella::EffectPage* page, int mode) {
  if (kind == 0) {
    if (page) RunBlinkHold(page->GetPageEffect(), page, mode);
  } else if (kind == 1) {
    RunAnimationHold(page, mode);
  }
}

void EffectDecklink::takeDevice() {
  device_ = board_ ? board_->GetPlayoutDevice() : nullptr;
  interlaced_ = device_ ? device_->IsInterlaced() : 0;
}

bool EffectDecklink::isRunning() const { return shared_->running.load(std::memory_order_relaxed) != 0; }

void EffectDecklink::waitSync() { channel_->WaitVSync(); }

void EffectDecklink::refreshField() {
  if (device_) device_->refreshFieldInPlace();
}

void EffectDecklink::settleField() {
  if (device_) device_->settleField();
}
