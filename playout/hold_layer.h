#pragma once

// The animation hold's layers: what the page reports of each animation object and what the hold
// shares with the effect's animation thread, which decodes frames ahead into each layer's queue.

#include <atomic>
#include <memory>
#include <vector>

#include "render/frame_queue.h"
#include "render/media_player.h"
#include "render/rect_i.h"

namespace orvella {

// One animation object as the page reports it for the hold.
struct HoldLayer {
  std::unique_ptr<MediaPlayer> player;  // not opened yet; null when the file has no animation type
  RectI rect;                           // in output pixels; may reach outside the output
  int repeatCount = 0;                  // plays repeatCount + 1 times when the hold ends by itself
};

// A layer while it plays: one thread decodes into the queue (the prefill on the engine's thread,
// then the animation thread), the hold takes frames from it.
struct AnimationLayer {
  std::unique_ptr<MediaPlayer> player;
  CFrameQueue queue;
  int frameCount = 0;
  int decodeIndex = 0;          // the next frame to decode; only the decoding side writes it
  std::atomic<int> active{1};   // cleared by the hold once the layer has played its repeats
};

struct AnimationLayers {
  std::vector<std::unique_ptr<AnimationLayer>> layers;
};

// Decodes the layer's next frame into its queue, unless the layer is done or its queue is full.
// A frame that fails to decode is queued empty, so the hold's count of frames stays in step.
void stepAnimationLayer(AnimationLayer& layer);

}  // namespace orvella
