#pragma once

// The output effect that drives the board: runs the transition table's generators against the
// board's canvas, frame by frame on the output's frame clock.

#include <cstdint>
#include <vector>

#include "playout/effect.h"
#include "platform/threads.h"

class CDeckLinkOutput;
struct stEffectType;

class EffectDecklink : public Effect {
 public:
  // Takes the board (null: no output, every run returns at once). The buffers are the engine's
  // two render buffers of width x height pixels; they are not owned.
  EffectDecklink(CGBoard* board, int channel, uint32_t* bufferA, uint32_t* bufferB, int width,
                 int height);
  ~EffectDecklink() override;

  void RunEffect(stPageEffect* block, int phase, orvella::EffectPage* page) override;
  void RunHold(int kind, orvella::EffectPage* page, int mode) override;
  void RunBlinkHold(stPageEffect* block, orvella::EffectPage* page, int mode) override;
  void RunAnimationHold(orvella::EffectPage* page, int mode);

  // Set at the end of every RunEffect.
  orvella::Event& doneEvent() { return done_; }

  // The generators of the transition table (block, phase, the row's steps). Each handles phase 0
  // (reveal buffer A) and phase 2 (clear), draws nothing for any other phase, and ends within one
  // frame of the running flag being cleared.
  void Roll(stPageEffect* block, int phase, const int32_t* steps);
  void Crawl(stPageEffect* block, int phase, const int32_t* steps);
  void Cut(stPageEffect* block, int phase, const int32_t* steps);
  void Fade(stPageEffect* block, int phase, const int32_t* steps);
  void Dissolve(stPageEffect* block, int phase, const int32_t* steps);
  void PushDown(stPageEffect* block, int phase, const int32_t* steps);
  void PushLeft(stPageEffect* block, int phase, const int32_t* steps);
  void PushRight(stPageEffect* block, int phase, const int32_t* steps);
  void PushUp(stPageEffect* block, int phase, const int32_t* steps);
  void BlindsHorizontal(stPageEffect* block, int phase, const int32_t* steps);
  void BlindsVertical(stPageEffect* block, int phase, const int32_t* steps);
  void CheckerboardAcross(stPageEffect* block, int phase, const int32_t* steps);
  void CheckerboardDown(stPageEffect* block, int phase, const int32_t* steps);
  void CombHorizontal(stPageEffect* block, int phase, const int32_t* steps);
  void CombVertical(stPageEffect* block, int phase, const int32_t* steps);
  void RandomBarsHorizontal(stPageEffect* block, int phase, const int32_t* steps);
  void RandomBarsVertical(stPageEffect* block, int phase, const int32_t* steps);
  void WipeDown(stPageEffect* block, int phase, const int32_t* steps);
  void WipeLeft(stPageEffect* block, int phase, const int32_t* steps);
  void WipeRight(stPageEffect* block, int phase, const int32_t* steps);
  void WipeUp(stPageEffect* block, int phase, const int32_t* steps);
  void BoxIn(stPageEffect* block, int phase, const int32_t* steps);
  void BoxOut(stPageEffect* block, int phase, const int32_t* steps);
  void ShapePlus(stPageEffect* block, int phase, const int32_t* steps);
  void Wedge(stPageEffect* block, int phase, const int32_t* steps);
  void Wheel1(stPageEffect* block, int phase, const int32_t* steps);
  void Wheel2(stPageEffect* block, int phase, const int32_t* steps);
  void Wheel3(stPageEffect* block, int phase, const int32_t* steps);
  void Wheel4(stPageEffect* block, int phase, const int32_t* steps);
  void Wheel8(stPageEffect* block, int phase, const int32_t* steps);
  void SplitHorizontalIn(stPageEffect* block, int phase, const int32_t* steps);
  void SplitHorizontalOut(stPageEffect* block, int phase, const int32_t* steps);
  void SplitVerticalIn(stPageEffect* block, int phase, const int32_t* steps);
  void SplitVerticalOut(stPageEffect* block, int phase, const int32_t* steps);

 private:
  // One run of a generator: the phase, the origin read at its start, the fade and the step.
  struct Pass {
    int phase = 0;
    int ox = 0;
    int oy = 0;
    bool fade = false;
    int step = 0;
  };

  // Reads the origin, the speed's step and the fade flag; key level 0 first when fading in.
  // False for a phase other than 0 and 2.
  bool beginPass(stPageEffect* block, int phase, const int32_t* steps, Pass& pass);
  // The shared frame loop: per frame one sync, then one pass (two on an interlaced output, the
  // field refreshed between them) of at most `step` units, slice(done, s) drawing units
  // done..done+s-1; fading sets the key level from the units done before the pass.
  template <typename Slice>
  void runFrames(const Pass& pass, int total, Slice&& slice);

  // Roll and crawl: the bands of the page, the band thread, then the row's generator.
  void runScroll(const stEffectType& row, stPageEffect* block, orvella::EffectPage* page);
  // The roll (rows) or crawl (columns) of the scroll page, repeats and delays included.
  void scroll(stPageEffect* block, const int32_t* steps, bool crawl);
  // Waits until the band thread has finished band `band`; false when stopped first.
  bool waitForBand(int band);
  // The playout device, its interlaced flag, taken at the start of every run.
  void takeDevice();
  bool isRunning() const;
  void waitSync();
  // The field is refreshed in place: every generator writes the canvas through the board only.
  // A run settles it when it ends, so whoever writes next needs no such care.
  void refreshField();
  void settleField();

  // Reveal (phase 0: copy buffer A into the window) or clear (phase 2: fill with 0) a rectangle
  // or a full-height column of the window; (x, y) are page pixels.
  void revealRect(const Pass& pass, int x, int y, int width, int height);
  // `size` full-height columns (or full-width rows) from `at`.
  void revealBand(const Pass& pass, bool columns, int at, int size);
  void revealColumn(const Pass& pass, int x);
  // The radii from the wedge centre share their pixels near it, so a slice first marks the pixels
  // its radii reach that no earlier radius did (reachRadius, radius to perimeter point i), then
  // reveals those row by row (revealReached): a pixel is drawn at most once a slice.
  void beginRadii();
  void reachRadius(int i);
  void revealReached(const Pass& pass);

  void push(stPageEffect* block, int phase, const int32_t* steps, int dx, int dy);
  void wheel(stPageEffect* block, int phase, const int32_t* steps, int spokes);
  void checkerboard(stPageEffect* block, int phase, const int32_t* steps, bool down);
  void randomBars(stPageEffect* block, int phase, const int32_t* steps, bool vertical);
  void split(stPageEffect* block, int phase, const int32_t* steps, bool vertical, bool out);
  void cutOrFade(stPageEffect* block, int phase, bool alwaysFade);

  orvella::Event done_;
  CDeckLinkOutput* device_ = nullptr;
  int interlaced_ = 0;

  // Order arrays sized for the output once, so no run allocates.
  std::vector<int16_t> perimeterX_;
  std::vector<int16_t> perimeterY_;
  std::vector<int16_t> orderUsed_;
  std::vector<int16_t> order_;
  // One bit per page pixel, set once a radius has reached it (rows of reachedStride_ words: a
  // quarter of a megabyte at 1920 x 1080, so the walks stay in the cache); per row the columns
  // the slice newly reached, and the rows.
  std::vector<uint64_t> reached_;
  size_t reachedStride_ = 0;
  struct Columns {
    int first;
    int last;
  };
  std::vector<Columns> reachedColumns_;
  int reachedTop_ = 0;
  int reachedBottom_ = -1;
};
