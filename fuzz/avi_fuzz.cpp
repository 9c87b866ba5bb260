// AVI files through their player: opening decodes the first frame; then a few frames in and out
// of order, which seeks. Only the AVI demuxer and the listed decoders can be reached.
#include <vector>

extern "C" {
#include <libavutil/log.h>
}

#include "fuzz/fuzz_file.h"
#include "render/media_player.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (size_t{1} << 20)) return 0;
  av_log_set_level(AV_LOG_QUIET);
  orvella::fuzz::MemoryFile file(data, size);
  AVIPlayer player(file.path());
  if (!player.Open()) return 0;
  const MediaInfo* info = player.Info();
  std::vector<uint32_t> frame(static_cast<size_t>(info->width) * static_cast<size_t>(info->height));
  const int count = info->frameCount;
  for (int i : {1, count - 1, 0, 2, count}) player.GetFrame(i, frame.data());
  return 0;
}
