/*
 * Builds a board and an effect over two page buffers, lets a test set and read the pixels in the
 * output window, and runs one effect phase frame by frame.
 */
#include "tests/playout/transition_rig.h"

#include "playout/canvas.h"
#include "tests/playout/manual_board.h"

namespace orvella::test {

TransitionRig::TransitionRig(const char* mode, int w, int h) : width(w), height(h) {
  a.resize(static_cast<size_t>(w) * h);
  b.assign(a.size(), 0);
  for (size_t i = 0; i < a.size(); ++i) a[i] = 0xFF000000u | static_cast<uint32_t>(i + 1);
  board = std::make_unique<RecordingBoard>(fixedBoardSetup(mode, sink, clock));
  effect = std::make_unique<EffectDecklink>(board.get(), 0, a.data(), b.data(), w, h);
  // The seed is fixed so that a test can seed a second Effect with 1 and predict the random
  // orders.
  effect->seedRandomOrder(1);
}

std::vector<uint32_t> TransitionRig::window() {
  int ox = 0, oy = 0;
  // The origin is read afresh on each call, as a push moves the window over the canvas.
  output().GetOrigin(&ox, &oy);
  std::vector<uint32_t> out(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) out[static_cast<size_t>(y) * width + x] = canvas()[canvasIndex(ox + x, oy + y)];
  }
  return out;
}

void TransitionRig::putOnAir(const std::vector<uint32_t>& pixels) {
  int ox = 0, oy = 0;
  output().GetOrigin(&ox, &oy);
  canvasCopyRect(canvas(), ox, oy, pixels.data(), width, 0, 0, width, height);
  // Without this the field buffer's rows of an interlaced frame would still show the older
  // picture.
  output().RefreshField();
}

int TransitionRig::run(stPageEffect& block, int phase) {
  return sink->drive([&] { effect->RunEffect(&block, phase, nullptr); });
}

stPageEffect effectBlock(int type, int speed) {
  stPageEffect block{};
  block.inType = type;
  block.outType = type;
  block.inSpeed = speed;
  block.outSpeed = speed;
  return block;
}

}  // namespace orvella::test
