// AVI files through their player: opening decodes the first frame, fetching out of order seeks.
// Only the AVI demuxer and the listed decoders can be reached.
extern "C" {
#include <libavutil/log.h>
}

#include "fuzz/fuzz_file.h"
#include "render/media_player.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  av_log_set_level(AV_LOG_QUIET);
  return orvella::fuzz::playSomeFrames<AVIPlayer>(data, size);
}
