// LMXANI (Huffman) animation files through their player.
#include "fuzz/fuzz_file.h"
#include "render/media_player.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return orvella::fuzz::playSomeFrames<LMXANIPlayer>(data, size);
}
