/*
 * Writes small animation and AVI files to a temporary home, plays them through the MediaPlayer
 * interface and compares each frame with the pixels it was made from. An AviCase carries both
 * sides of such a check: the video to store and the frames expected back. Uncompressed frames must
 * match exactly, while JPEG frames may differ a little per channel. Other tests give the players
 * damaged or inconsistent files, where Open may refuse. A player must be opened before it gives
 * frames.
 */
#include "render/media_player.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include <QBuffer>
#include <QImage>

#include "tests/support/avi_writer.h"
#include "tests/support/fuzz_seeds.h"
#include "tests/support/lmxani_encoder.h"
#include "tests/support/temp_home.h"

namespace orvella {
namespace {

using Bytes = std::vector<uint8_t>;
using Pixels = std::vector<uint32_t>;

// A failed write marks the test as failed but the path is still returned, because EXPECT does not
// leave the function; the player then meets whatever is at that path.
QString save(const test::TempHome& home, const QString& name, const Bytes& bytes) {
  const QString path = home.path(name);
  EXPECT_TRUE(test::writeFile(path, QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                               qsizetype(bytes.size()))));
  return path;
}

// Frames must differ from each other to prove that the right one came back. For 24 pixels i / 5
// runs from 0 to 4, so frames 0, 1 and 2 use the low values 0-4, 7-11 and 14-18. Each third pixel
// has alpha 0 and the rest 0x80, so lost alpha is noticed too.
Pixels frameOf(int w, int h, uint32_t k) {
  Pixels p(size_t(w) * size_t(h));
  for (size_t i = 0; i < p.size(); ++i) p[i] = (i % 3 ? 0x80000000u : 0u) | uint32_t(k * 7 + i / 5);
  return p;
}

// Copies the words in the machine's own byte order, four bytes per pixel.
Bytes asBytes(const Pixels& p) {
  Bytes b(p.size() * 4);
  std::memcpy(b.data(), p.data(), b.size());
  return b;
}

TEST(GetAnimationFileType, ByExtension) {
  struct Case {
    const char* path;
    int type;
  };
  // Only the ending of the path counts, in either letter case. A bare "ani32" without a dot, an
  // extension inside a directory name and one followed by .bak all give 4, the type for which no
  // player is made.
  const Case cases[] = {
      {"a.lmxani", 0},      {"/x/A.LmxAni", 0},   {"clip.ani32", 1}, {"CLIP.ANI32", 1},
      {"c:\\m\\v.avi", 2},  {"v.AVI", 2},         {"b.gif", 4},      {"ani32", 4},
      {"x.avi/frame", 4},   {"y.avi.bak", 4},     {"", 4},
  };
  for (const Case& c : cases) EXPECT_EQ(GetAnimationFileType(c.path), c.type) << c.path;
  EXPECT_EQ(makeMediaPlayer("b.gif"), nullptr);
}

TEST(MediaPlayer, AnimationFilesFrameByFrame) {
  test::TempHome home;
  const std::vector<Pixels> frames = {frameOf(6, 4, 0), frameOf(6, 4, 1), frameOf(6, 4, 2)};
  Ani32Writer writer;
  const QString ani32 = home.path("a.ani32");
  ASSERT_TRUE(writer.open(ani32, 6, 4, 3, 12 + 12));
  for (const Pixels& f : frames) ASSERT_TRUE(writer.writeFrame(f.data()));
  ASSERT_TRUE(writer.finish());
  std::vector<std::vector<uint8_t>> raw;
  // The encoder takes bytes, so the same frames are converted and both files must play back
  // identical pixels.
  for (const Pixels& f : frames) raw.push_back(asBytes(f));
  const QString lmxani = save(home, "a.lmxani", test::lmxaniFile(6, 4, raw));

  struct Case {
    QString path;
    int frameBytes;
  };
  // The Huffman player's buffers are twice a frame, as before.
  for (const Case& c : {Case{ani32, 6 * 4 * 4}, Case{lmxani, 6 * 4 * 8}}) {
    std::unique_ptr<MediaPlayer> player = makeMediaPlayer(c.path);
    ASSERT_TRUE(player && player->isOpen());
    // 6 * 4 = 24 pixels, the size of one frame whatever FrameBytes reports.
    Pixels out(24);
    EXPECT_EQ(player->GetFrame(0, out.data()), 0);  // not before Open
    ASSERT_EQ(player->Open(), 1);
    const MediaInfo* info = player->Info();
    EXPECT_EQ(info->frameCount, 3);
    EXPECT_EQ(info->framesPerSecond, 30);
    EXPECT_EQ(info->width, 6);
    EXPECT_EQ(info->height, 4);
    EXPECT_EQ(player->FrameBytes(), c.frameBytes);
    // The order is not sequential, so a player that can only step forward from the last frame
    // would fail.
    for (int i : {2, 0, 1}) {
      ASSERT_EQ(player->GetFrame(i, out.data()), 1);
      EXPECT_EQ(out, frames[size_t(i)]);
      // This form returns the player's own memory. Only the first 24 words are compared, since the
      // buffer may be larger than a frame, and they are copied out before the next call.
      const uint32_t* own = player->GetFrame(i);
      ASSERT_NE(own, nullptr);
      EXPECT_EQ(Pixels(own, own + 24), frames[size_t(i)]);
    }
    // One past the last index, a negative index and a null target must each fail without a frame.
    EXPECT_EQ(player->GetFrame(3, out.data()), 0);
    EXPECT_EQ(player->GetFrame(-1), nullptr);
    EXPECT_EQ(player->GetFrame(0, nullptr), 0);
  }
}

TEST(MediaPlayer, UnplayableFilesFailOpen) {
  test::TempHome home;
  Bytes empty(12, 0);
  empty[4] = 4;
  empty[8] = 4;
  Bytes oversize = test::lmxaniFile(2, 2, {Bytes(16, 0)});
  // The width is stored low byte first: 0x00 + 0x20 * 256 = 8192. The bytes at 8 and 9 get the
  // same value, while the stored frame is still 2 x 2.
  oversize[4] = 0;
  oversize[5] = 0x20;  // width 8192
  oversize[8] = 0;
  oversize[9] = 0x20;
  const QString paths[] = {save(home, "empty.ani32", empty),
                           save(home, "oversize.lmxani", oversize),
                           home.path("missing.ani32"),
                           home.path("missing.avi"),
                           save(home, "text.avi", Bytes{'n', 'o', 't'}),
                           save(home, "lmxani-as.avi", test::lmxaniFile(2, 2, {Bytes(16, 0)}))};
  for (const QString& path : paths) {
    std::unique_ptr<MediaPlayer> player = makeMediaPlayer(path);
    // The player is chosen by extension alone, so even a missing file gives an object. The failure
    // appears in Open, and GetFrame must then return null.
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->Open(), 0) << path.toStdString();
    EXPECT_EQ(player->GetFrame(0), nullptr);
  }
}

// ---- AVI -------------------------------------------------------------------------------------

struct AviCase {
  const char* name;
  test::AviVideo video;
  std::vector<Pixels> expected;  // the frames as the player must give them, top row first
};

// Stored pixels for every DIB depth, with the values each must decode to.
AviCase dibCase(const char* name, int bitCount, int w, int h, int frames) {
  AviCase c{name, {}, {}};
  c.video.width = w;
  c.video.height = h;
  c.video.bitCount = bitCount;
  // 30000 / 1001 = 29.97 frames per second, a rate that is not a whole number.
  c.video.rate = 30000;
  c.video.scale = 1001;
  const int bpp = bitCount / 8;
  if (bitCount == 8) c.video.palette = {0x000000, 0xff0000, 0x00ff00, 0x0000ff, 0x123456};
  for (int k = 0; k < frames; ++k) {
    Bytes rows;
    Pixels expected;
    for (int i = 0; i < w * h; ++i) {
      // Depends on both frame and pixel, so neighbouring frames and pixels get different values.
      const uint32_t v = uint32_t(k * 37 + i * 11);
      switch (bitCount) {
        case 8: {
          // The k shifts the pattern by one in each frame; with k = 0, pixel 5 is the first to use
          // index 5.
          const uint8_t index = uint8_t((i + k) % 6);  // 5 is past the used colours: black
          rows.push_back(index);
          expected.push_back(0xff000000u | (index < 5 ? c.video.palette[index] : 0));
          break;
        }
        case 16: {
          // The first pixel is full white, which becomes 31 << 3 = 248 per channel and not 255.
          // Others keep the low 16 bits of the product, so the unused top bit may be set and must
          // be ignored.
          const uint16_t s = uint16_t(i == 0 ? 0x7fff : v * 977);
          rows.push_back(uint8_t(s));
          rows.push_back(uint8_t(s >> 8));
          // Each 5-bit channel moves to the top of its byte. For k = 0, i = 1 the value is 11 *
          // 977 = 10747, with channels 10, 15 and 27, so the pixel is 0xff5078d8.
          expected.push_back(0xff000000u | ((s >> 10) & 31u) << 19 | ((s >> 5) & 31u) << 11 |
                             (s & 31u) << 3);
          break;
        }
        default:
          // Bytes are stored blue, green, red as v * 3, v * 4, v * 5, cut to 8 bits. For v = 11
          // they are 33, 44 and 55, which gives 0xff372c21.
          for (int b = 0; b < bpp; ++b) rows.push_back(uint8_t(v * (b + 3)));
          // The fourth byte of a 32-bit pixel is not alpha.
          expected.push_back(0xff000000u | uint32_t(uint8_t(v * 5)) << 16 |
                             uint32_t(uint8_t(v * 4)) << 8 | uint8_t(v * 3));
      }
    }
    c.video.frames.push_back(test::dibBytes(rows, w, h, bpp));
    c.expected.push_back(expected);
  }
  return c;
}

// A smooth picture keeps the JPEG loss small. The sums must not exceed 255: at x = 31 and k = 3
// red is 124 + 60 = 184.
QImage gradient(int w, int h, int k) {
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb(4 * x + k * 20, 6 * y, 128));
  return image;
}

AviCase mjpegCase(int w, int h, int frames) {
  AviCase c{"mjpeg", {}, {}};
  c.video.width = w;
  c.video.height = h;
  c.video.compression = test::fourCc("MJPG");
  for (int k = 0; k < frames; ++k) {
    const QImage image = gradient(w, h, k);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "JPEG", 95));
    c.video.frames.emplace_back(jpeg.begin(), jpeg.end());
    // The expected pixels come from the picture before compression, so the comparison includes the
    // loss of the encoder as well as the decoder.
    Pixels expected;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) expected.push_back(image.pixel(x, y));
    c.expected.push_back(expected);
  }
  return c;
}

int largestChannelError(const Pixels& a, const Pixels& b) {
  int worst = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    for (int s = 0; s < 32; s += 8)
      worst = std::max(worst, std::abs(int((a[i] >> s) & 255) - int((b[i] >> s) & 255)));
  // Different sizes give 256, more than any real channel difference, so they fail whatever limit
  // the caller uses.
  return a.size() == b.size() ? worst : 256;
}

TEST(AviPlayer, DecodesEveryDibDepthAndMotionJpeg) {
  // A width of 5 makes the 8, 16 and 24-bit rows 5, 10 and 15 bytes long. DIB rows are padded to a
  // multiple of 4, so a reader that ignores the padding shifts the picture.
  const AviCase cases[] = {
      dibCase("8-bit palette", 8, 5, 3, 4),   dibCase("16-bit 5-5-5", 16, 5, 3, 4),
      dibCase("24-bit", 24, 5, 3, 4),         dibCase("32-bit", 32, 5, 3, 4),
      mjpegCase(32, 16, 4),
  };
  test::TempHome home;
  for (const AviCase& c : cases) {
    AVIPlayer player(save(home, "clip.avi", test::aviFile(c.video)));
    ASSERT_EQ(player.Open(), 1) << c.name;
    const MediaInfo* info = player.Info();
    EXPECT_EQ(info->frameCount, 4) << c.name;
    EXPECT_EQ(info->width, c.video.width) << c.name;
    EXPECT_EQ(info->height, c.video.height) << c.name;
    // The rate is cut to a whole number: 29.97 becomes 29.
    EXPECT_EQ(info->framesPerSecond, c.video.scale == 1001 ? 29 : 30) << c.name;
    EXPECT_EQ(player.FrameBytes(), c.video.width * c.video.height * 4);
    const bool exact = c.video.compression == 0;
    std::vector<Pixels> sequential;
    for (int i = 0; i < 4; ++i) {
      Pixels out(size_t(c.video.width * c.video.height));
      ASSERT_EQ(player.GetFrame(i, out.data()), 1) << c.name << " frame " << i;
      if (exact) {
        EXPECT_EQ(out, c.expected[size_t(i)]) << c.name << " frame " << i;
      } else {
        // The limit of 12 steps per channel leaves room for JPEG loss but not for a wrong frame:
        // red differs by 20 between neighbouring frames.
        EXPECT_LE(largestChannelError(out, c.expected[size_t(i)]), 12) << c.name << " " << i;
      }
      sequential.push_back(out);
    }
    // Any order gives the same frames.
    for (int i : {3, 1, 1, 0, 2}) {
      // Jumps back, repeats a frame and skips ahead. The result is compared with the first pass
      // and not with the source, so JPEG frames must also match exactly.
      const uint32_t* own = player.GetFrame(i);
      ASSERT_NE(own, nullptr) << c.name << " frame " << i;
      EXPECT_EQ(Pixels(own, own + sequential[size_t(i)].size()), sequential[size_t(i)])
          << c.name << " frame " << i;
    }
    EXPECT_EQ(player.GetFrame(4), nullptr);
  }
}

TEST(AviPlayer, CraftedHeadersDoNotCrash) {
  test::TempHome home;
  AviCase zeroScale = dibCase("scale 0", 24, 4, 2, 2);
  // The frame rate is rate / scale, so a scale of 0 must not reach the division.
  zeroScale.video.scale = 0;
  AviCase zeroRate = dibCase("rate 0", 24, 4, 2, 2);
  zeroRate.video.rate = 0;
  AviCase wide = dibCase("too wide", 24, 4, 2, 1);
  wide.video.width = 9000;  // declared, not stored
  AviCase shortFrame = dibCase("short frame", 24, 4, 2, 2);
  // The second frame keeps 5 of its 4 * 2 * 3 = 24 bytes, while the first stays whole.
  shortFrame.video.frames[1].resize(5);
  for (const AviCase* c : {&zeroScale, &zeroRate, &wide, &shortFrame}) {
    AVIPlayer player(save(home, "crafted.avi", test::aviFile(c->video)));
    if (player.Open() != 1) continue;  // refusing is fine; so is playing what decodes
    // Whatever the header says, an opened file must report at least one frame per second.
    EXPECT_GE(player.Info()->framesPerSecond, 1) << c->name;
    // The + 1 also asks for the frame just past the end. Results are ignored, since finishing
    // without a crash is the test.
    for (int i = 0; i < player.Info()->frameCount + 1; ++i) player.GetFrame(i);
  }
  // A truncated file, cut at many places.
  const Bytes whole = test::aviFile(dibCase("cut", 24, 4, 2, 3).video);
  // Starts with an empty file and grows by 7 bytes, so the cuts fall at varying places within the
  // headers and the frame data.
  for (size_t n = 0; n < whole.size(); n += 7) {
    AVIPlayer player(save(home, "cut.avi", Bytes(whole.begin(), whole.begin() + ptrdiff_t(n))));
    if (player.Open() == 1)
      for (int i = 0; i < player.Info()->frameCount; ++i) player.GetFrame(i);
  }
}

}  // namespace
}  // namespace orvella

namespace orvella {
namespace {

TEST(AviFuzzSeeds, DecodeToTheirPixels) {
  const AviCase cases[] = {
      dibCase("pal8", 8, 6, 4, 3),  dibCase("rgb555", 16, 6, 4, 3), dibCase("rgb24", 24, 5, 3, 3),
      dibCase("rgb32", 32, 4, 4, 3), mjpegCase(16, 8, 3),
  };
  test::TempHome home;
  for (const AviCase& c : cases) {
    // Plays the bytes that keptSeed returns, so a seed must still decode to the pixels of the case
    // it is named after.
    const Bytes seed = test::keptSeed("avi", c.name, test::aviFile(c.video));
    AVIPlayer player(save(home, "seed.avi", seed));
    ASSERT_EQ(player.Open(), 1) << c.name;
    ASSERT_EQ(player.Info()->frameCount, 3) << c.name;
    for (int i = 0; i < 3; ++i) {
      const uint32_t* own = player.GetFrame(i);
      ASSERT_NE(own, nullptr) << c.name;
      // The player's memory is copied with the size of the expected frame, so the pointer must
      // cover at least that many pixels.
      const Pixels out(own, own + c.expected[size_t(i)].size());
      if (c.video.compression == 0) {
        EXPECT_EQ(out, c.expected[size_t(i)]) << c.name << " frame " << i;
      } else {
        EXPECT_LE(largestChannelError(out, c.expected[size_t(i)]), 12) << c.name << " " << i;
      }
    }
  }
}

}  // namespace
}  // namespace orvella
