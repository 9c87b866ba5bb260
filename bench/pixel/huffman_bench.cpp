// Huffman decode of one LMXANI frame block: a 1920x1080 BGRA title (mostly transparent, with
// anti-aliased text), from the packed table to the last pixel, as a player does per frame. The
// budget is one frame period at 30 fps (33 ms). No library decodes this format, so there is no
// anchor; the decoder has one build for every variant, and the plain case shows that.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/pixel/pixel_bench_support.h"
#include "tests/support/lmxani_encoder.h"
#include "tests/support/title_frame.h"

namespace orvella::bench {
namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

struct Frame {
  Frame() : pixels(test::titleFrame(kWidth, kHeight, 1)), block(test::huffmanEncodeBlock(pixels)) {}
  std::vector<uint8_t> pixels, block;
};

const Frame& frame() {
  static const Frame f;
  return f;
}

void decodeFrame(benchmark::State& state) {
  const Frame& f = frame();
  std::vector<uint8_t> out(f.pixels.size());
  for (auto _ : state) {
    int lengths[256];
    int tableBytes = static_cast<int>(f.block.size());
    HuffmanDecoderState* decoder = nullptr;
    int produced = static_cast<int>(out.size());
    if (HuffmanUnpackCodeLengths(f.block.data(), &tableBytes, lengths) != kPixelOk ||
        HuffmanCreateDecoder(lengths, &decoder) != kPixelOk ||
        HuffmanDecode(f.block.data() + tableBytes, static_cast<int>(f.block.size()) - tableBytes,
                      out.data(), &produced, decoder) != kPixelOk ||
        produced != static_cast<int>(out.size())) {
      state.SkipWithError("the frame did not decode");
    }
    AlignedFree(decoder);
    benchmark::ClobberMemory();
  }
  if (out != f.pixels) state.SkipWithError("the frame decoded to other bytes");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(out.size()));
  state.counters["block_bytes"] = static_cast<double>(f.block.size());
}

const bool kRegistered = [] {
  benchmark::RegisterBenchmark("huffman/ours/title1080", [](benchmark::State& s) {
    useBestVariant();
    decodeFrame(s);
  })->UseRealTime()->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("huffman/plain/title1080", [](benchmark::State& s) {
    usePlainVariant();
    decodeFrame(s);
  })->UseRealTime()->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
}  // namespace orvella::bench
