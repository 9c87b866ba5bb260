// ANI32 (run-length) animation files through their player: the header, then a few frames in and out of
// order, into a buffer of exactly one frame and into the player's own.
#include <vector>

#include "fuzz/fuzz_file.h"
#include "render/media_player.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (size_t{1} << 20)) return 0;
  orvella::fuzz::MemoryFile file(data, size);
  ANI32Player player(file.path());
  if (!player.Open()) return 0;
  const MediaInfo* info = player.Info();
  std::vector<uint32_t> frame(static_cast<size_t>(info->width) * static_cast<size_t>(info->height));
  const int count = info->frameCount;
  for (int i : {0, count - 1, 1, 0, count}) {
    player.GetFrame(i, frame.data());
    player.GetFrame(i);
  }
  return 0;
}
