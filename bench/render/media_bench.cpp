// Image and animation file reads at 1920x1080, from files in the page cache, as a picture load or
// a player's frame fetch does them. TGA: a bottom-up 32-bit file with alpha, the usual export of
// other programs (with the TGA 2.0 footer Qt's reader needs), against Qt's own TGA reader on
// the same file. ANI32 and LMXANI: title frames
// (mostly transparent, anti-aliased text), one frame per iteration, read and decoded; no library
// reads these formats, so they have budgets instead of anchors (ANI32 a tenth of a frame period
// at 29.97 fps, 3.3 ms; LMXANI a frame period, 33 ms). AVI: the same title frames as 32- and
// 24-bit DIBs and as Motion JPEG, decoded one after another as a hold plays them. Every player
// case reports `fps`, the frames it decodes a second, to set against the 29.97 it must keep up.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include "pixel/pixel.h"
#include "render/image_file.h"
#include "render/media_player.h"
#include "render/tga_file.h"
#include "tests/support/avi_writer.h"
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

    aviDib32Path = save("title32.avi", orvella::test::aviFile(dibVideo(frames, 4)));
    aviDib24Path = save("title24.avi", orvella::test::aviFile(dibVideo(frames, 3)));
    aviMjpegPath = save("title_mjpeg.avi", orvella::test::aviFile(mjpegVideo(frames)));
    lmxaniPath = save("title.lmxani", orvella::test::lmxaniFile(kWidth, kHeight, frames));
  }
  // The frames (premultiplied B, G, R, A rows, top first) as bottom-up DIBs of 4 or 3 bytes a
  // pixel, at 29.97 frames a second.
  static orvella::test::AviVideo dibVideo(const std::vector<std::vector<uint8_t>>& frames, int bytesPerPixel) {
    orvella::test::AviVideo video = frameRate(bytesPerPixel * 8);
    for (const auto& frame : frames) {
      std::vector<uint8_t> rows;
      rows.reserve(size_t(kWidth) * kHeight * size_t(bytesPerPixel));
      for (size_t i = 0; i < frame.size(); i += 4) rows.insert(rows.end(), &frame[i], &frame[i] + bytesPerPixel);
      video.frames.push_back(orvella::test::dibBytes(rows, kWidth, kHeight, bytesPerPixel));
    }
    return video;
  }

  // The frames as JPEG pictures (Qt's encoder, quality 90) in "MJPG" chunks.
  static orvella::test::AviVideo mjpegVideo(const std::vector<std::vector<uint8_t>>& frames) {
    orvella::test::AviVideo video = frameRate(24);
    video.compression = orvella::test::fourCc("MJPG");
    for (const auto& frame : frames) {
      const QImage image(frame.data(), kWidth, kHeight, kWidth * 4, QImage::Format_ARGB32_Premultiplied);
      QByteArray jpeg;
      QBuffer buffer(&jpeg);
      buffer.open(QIODevice::WriteOnly);
      if (!image.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPEG", 90)) std::abort();
      video.frames.emplace_back(jpeg.begin(), jpeg.end());
    }
    return video;
  }

  static orvella::test::AviVideo frameRate(int bitCount) {
    orvella::test::AviVideo video;
    video.width = kWidth;
    video.height = kHeight;
    video.bitCount = bitCount;
    video.rate = 30000;
    video.scale = 1001;
    return video;
  }

  QString save(const char* name, const std::vector<uint8_t>& bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) ||
        f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())) != qint64(bytes.size()))
      std::abort();
    return path;
  }

  QTemporaryDir dir;
  QString tgaPath, ani32Path, lmxaniPath, aviDib32Path, aviDib24Path, aviMjpegPath;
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

// The same file as a layer button's or the image dialog's preview, 96 x 54.
void tgaPreviewOurs(benchmark::State& state) {
  const QString path = files().tgaPath;
  for (auto _ : state) {
    orvella::DecodedImage image = LoadImageFileScaled(path, QSize(96, 54));
    if (image.isNull()) state.SkipWithError("the TGA did not decode");
    benchmark::DoNotOptimize(image.pixels.get());
  }
}
BENCHMARK(tgaPreviewOurs)->Name("tga_preview_1080/ours")->UseRealTime();

void tgaPreviewQt(benchmark::State& state) {
  const QString path = files().tgaPath;
  for (auto _ : state) {
    QImageReader reader(path, "tga");
    reader.setScaledSize(QSize(96, 54));
    QImage image = reader.read();
    if (image.isNull()) state.SkipWithError("Qt's TGA reader failed");
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(tgaPreviewQt)->Name("tga_preview_1080/qt")->UseRealTime();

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
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void ani32Ours(benchmark::State& state) { playFrames<ANI32Player>(state, files().ani32Path); }
BENCHMARK(ani32Ours)->Name("ani32_frame/ours")->UseRealTime()->Unit(benchmark::kMillisecond);

void lmxaniOurs(benchmark::State& state) { playFrames<LMXANIPlayer>(state, files().lmxaniPath); }
BENCHMARK(lmxaniOurs)->Name("lmxani_frame/ours")->UseRealTime()->Unit(benchmark::kMillisecond);

void aviDib32Ours(benchmark::State& state) { playFrames<AVIPlayer>(state, files().aviDib32Path); }
BENCHMARK(aviDib32Ours)->Name("avi_dib32_frame/ours")->UseRealTime()->Unit(benchmark::kMillisecond);

void aviDib24Ours(benchmark::State& state) { playFrames<AVIPlayer>(state, files().aviDib24Path); }
BENCHMARK(aviDib24Ours)->Name("avi_dib24_frame/ours")->UseRealTime()->Unit(benchmark::kMillisecond);

void aviMjpegOurs(benchmark::State& state) { playFrames<AVIPlayer>(state, files().aviMjpegPath); }
BENCHMARK(aviMjpegOurs)->Name("avi_mjpeg_frame/ours")->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
