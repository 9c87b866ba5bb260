// transition_frames TYPE SPEED OUTDIR [MODE]
//
// Plays transition TYPE (2 to 34) in at SPEED (1 to 10) from one test page to another and writes
// every frame that would reach air to OUTDIR as frame_0000.png, frame_0001.png, ..., so a person
// can look at it. MODE is an output mode such as 1080i5994 (the default) or 720p5994; the
// frames carry the key level as their alpha.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <QDir>
#include <QImage>
#include <QString>

#include "bench/transitions/inline_board.h"
#include "playout/effect_decklink.h"
#include "playout/effect_type.h"
#include "playout/video_mode.h"
#include "records/page_effect.h"

namespace {

bool parseInt(const char* text, int lo, int hi, int* out) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (!end || *end || v < lo || v > hi) return false;
  *out = static_cast<int>(v);
  return true;
}

int usage() {
  std::fprintf(stderr, "usage: transition_frames TYPE(2-34) SPEED(1-10) OUTDIR [MODE]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace orvella;
  int type = 0, speed = 0;
  if (argc < 4 || argc > 5 || !parseInt(argv[1], 2, kEffectTypeCount - 1, &type) || !parseInt(argv[2], 1, 10, &speed)) {
    return usage();
  }
  const char* modeName = argc == 5 ? argv[4] : "1080i5994";
  const VideoMode* mode = findVideoMode(modeName);
  if (!mode) {
    std::fprintf(stderr, "transition_frames: no output mode \"%s\"\n", modeName);
    return 2;
  }
  const QString dir = QString::fromLocal8Bit(argv[3]);
  if (!QDir().mkpath(dir)) {
    std::fprintf(stderr, "transition_frames: cannot make the folder %s\n", argv[3]);
    return 1;
  }

  const int w = mode->width, h = mode->height;
  auto sink = std::make_shared<bench::InlineSink>();
  bench::InlineBoard board(modeName, sink);
  std::vector<uint32_t> a = bench::testPage(w, h, 0);
  std::vector<uint32_t> b(a.size(), 0);
  EffectDecklink effect(&board, 0, a.data(), b.data(), w, h);

  // The first page goes on air with a cut; the frames are those of the second page coming in.
  stPageEffect block{};
  block.inType = kCutInTransition;
  block.inSpeed = speed;
  effect.RunEffect(&block, kPhaseIn, nullptr);
  const std::vector<uint32_t> second = bench::testPage(w, h, 1);
  std::copy(second.begin(), second.end(), a.begin());  // the effect holds on to a's pixels

  int written = 0;
  bool failed = false;
  sink->onFrame = [&](const FrameInfo&, const uint32_t* pixels) {
    const QImage frame(reinterpret_cast<const uchar*>(pixels), w, h, w * 4, QImage::Format_ARGB32_Premultiplied);
    const QString path = QDir(dir).filePath(QString::asprintf("frame_%04d.png", written));
    if (!frame.save(path, "PNG")) failed = true;
    ++written;
  };
  block.inType = type;
  effect.RunEffect(&block, kPhaseIn, nullptr);
  // The frame after the last pass, with the page whole.
  board.WaitVSync();
  sink->onFrame = nullptr;
  if (failed) {
    std::fprintf(stderr, "transition_frames: cannot write the frames to %s\n", argv[3]);
    return 1;
  }
  std::printf("%d frames written to %s\n", written, argv[3]);
  return 0;
}
