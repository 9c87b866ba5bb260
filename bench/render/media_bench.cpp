// Image and animation file reads at 1920x1080, from files in the page cache, as a picture load or
// a player's frame fetch does them. TGA: a bottom-up 32-bit file with alpha, the usual export of
// other programs (with the TGA 2.0 footer Qt's reader needs), against Qt's own TGA reader on
// the same file. ANI32 and LMXANI: title frames
// (mostly transparent, anti-aliased text), one frame per iteration, read and decoded; no library
// reads these formats, so they have budgets instead of anchors (ANI32 a tenth of a frame period
// at 29.97 fps, 3.3 ms; LMXANI a frame period, 33 ms).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include "pixel/pixel.h"
#include "render/media_player.h"
#include "render/tga_file.h"
#include "tests/support/lmxani_encoder.h"
#include "tests/support/title_frame.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kFrames = 4;

struct Files {
  Files() {
    SelectCpuVariant();
    std::vector<std::vector<uint8_t>> frames;
    for (int k = 0; k < kFrames; ++k)
      frames.push_back(orvella::test::titleFrame(kWidth, kHeight, k + 1));

    // The TGA: header with descriptor 0x08 (bottom-up, 8 alpha bits), then the rows bottom first.
    QByteArray tga = orvella::encodeTga(reinterpret_cast<const uint32_t*>(frames[0].data()),
                                        kWidth, kHeight);
    tga[17] = 0x08;
    const size_t row = size_t(kWidth) * 4;
    for (int y = 0; y < kHeight; ++y)
      std::memcpy(tga.data() + 18 + size_t(y) * row,
                  frames[0].data() + size_t(kHeight - 1 - y) * row, row);
    // Qt's reader takes only files with the TGA 2.0 footer.
    tga.append(QByteArray(8, '\0')).append("TRUEVISION-XFILE.", 18);
    tgaPath = dir.filePath("frame.tga");
    QFile f(tgaPath);
    if (!f.open(QIODevice::WriteOnly) || f.write(tga) != tga.size()) std::abort();
    f.close();

    ani32Path = dir.filePath("title.ani32");
    orvella::Ani32Writer writer;
    if (!writer.open(ani32Path, kWidth, kHeight, kFrames, 12 + 4 * kFrames)) std::abort();
    for (const auto& frame : frames)
      if (!writer.writeFrame(reinterpret_cast<const uint32_t*>(frame.data()))) std::abort();
    if (!writer.finish()) std::abort();

    lmxaniPath = dir.filePath("title.lmxani");
    const std::vector<uint8_t> lmxani = orvella::test::lmxaniFile(kWidth, kHeight, frames);
    QFile g(lmxaniPath);
    if (!g.open(QIODevice::WriteOnly) ||
        g.write(reinterpret_cast<const char*>(lmxani.data()), qint64(lmxani.size())) !=
            qint64(lmxani.size()))
      std::abort();
  }
  QTemporaryDir dir;
  QString tgaPath, ani32Path, lmxaniPath;
};

const Files& files() {
  static const Files f;
  return f;
}

void setFrameBytes(benchmark::State& state) {
  state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 4);
}

void tgaOurs(benchmark::State& state) {
  const QString path = files().tgaPath;
  for (auto _ : state) {
    orvella::DecodedImage image = LoadTgaFile(path);
    if (image.isNull()) state.SkipWithError("the TGA did not decode");
    benchmark::DoNotOptimize(image.pixels.get());
  }
  setFrameBytes(state);
}
BENCHMARK(tgaOurs)->Name("tga_read_1080/ours")->UseRealTime();

void tgaQt(benchmark::State& state) {
  const QString path = files().tgaPath;
  for (auto _ : state) {
    QImageReader reader(path, "tga");
    QImage image = reader.read();
    if (image.isNull()) state.SkipWithError("Qt's TGA reader failed");
    benchmark::DoNotOptimize(image.constBits());
  }
  setFrameBytes(state);
}
BENCHMARK(tgaQt)->Name("tga_read_1080/qt")->UseRealTime();

template <class Player>
void playFrames(benchmark::State& state, const QString& path) {
  Player player(path);
  if (!player.Open()) {
    state.SkipWithError("the animation did not open");
    return;
  }
  std::vector<uint32_t> frame(size_t(kWidth) * kHeight);
  int i = 0;
  for (auto _ : state) {
    if (!player.GetFrame(i, frame.data())) state.SkipWithError("a frame did not decode");
    i = (i + 1) % kFrames;
    benchmark::ClobberMemory();
  }
  setFrameBytes(state);
}

void ani32Ours(benchmark::State& state) { playFrames<ANI32Player>(state, files().ani32Path); }
BENCHMARK(ani32Ours)->Name("ani32_frame/ours")->UseRealTime()->Unit(benchmark::kMillisecond);

void lmxaniOurs(benchmark::State& state) { playFrames<LMXANIPlayer>(state, files().lmxaniPath); }
BENCHMARK(lmxaniOurs)->Name("lmxani_frame/ours")->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
