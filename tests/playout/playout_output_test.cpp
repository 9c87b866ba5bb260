// The frames the output makes from the canvas, frame by frame through the manual sink.
#include <algorithm>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "playout/decklink_output.h"
#include "tests/playout/manual_board.h"

namespace orvella {
namespace {

constexpr uint32_t kOld = 0xFF111111;  // the canvas at the field refresh
constexpr uint32_t kNew = 0xFF222222;  // the canvas as the frame is sent

void fillCanvas(uint32_t* canvas, uint32_t value) { std::fill(canvas, canvas + kCanvasWords, value); }

// The rows of a frame that hold `value` in their first and last pixel.
std::vector<int> rowsHolding(const std::vector<uint32_t>& frame, int width, int height, uint32_t value) {
  std::vector<int> rows;
  for (int r = 0; r < height; ++r) {
    const size_t at = static_cast<size_t>(r) * width;
    if (frame[at] == value && frame[at + width - 1] == value) rows.push_back(r);
  }
  return rows;
}

std::vector<int> rowsOfParity(int height, int parity) {
  std::vector<int> rows;
  for (int r = parity; r < height; r += 2) rows.push_back(r);
  return rows;
}

struct FieldCase {
  const char* mode;
  bool fullFrame;
  int fieldParity;  // the top-down rows taken from the field buffer; -1 none
};

TEST(PlayoutFrames, WhichRowsComeFromTheFieldBuffer) {
  // 1080i and PAL show the top field first, NTSC the bottom one; the field buffer holds the
  // field shown first. Progressive modes (1080p25 has the numbers of 1080i50) and the full-frame
  // flag take the whole frame from the canvas.
  const FieldCase cases[] = {
      {"1080i5994", false, 0}, {"1080i50", false, 0}, {"pal", false, 0},      {"ntsc", false, 1},
      {"ntsc2398", false, 1},  {"720p5994", false, -1}, {"1080p25", false, -1}, {"1080i5994", true, -1},
  };
  for (const FieldCase& c : cases) {
    test::ManualBoard m(c.mode);
    CDeckLinkOutput& out = m.output();
    const int w = out.mode().width, h = out.mode().height;
    m.board->SetOrigin(4000, 100);
    out.SetFullFrame(c.fullFrame);
    fillCanvas(m.canvas(), kOld);
    out.RefreshField();
    fillCanvas(m.canvas(), kNew);
    ASSERT_EQ(m.sink->drive([&] { m.board->WaitVSync(); }), 1);

    const std::vector<uint32_t>& frame = m.sink->lastFrame();
    const std::vector<int> fromField = c.fieldParity < 0 ? std::vector<int>{} : rowsOfParity(h, c.fieldParity);
    const std::vector<int> fromCanvas = c.fieldParity < 0 ? rowsOfParity(h, 0) : rowsOfParity(h, 1 - c.fieldParity);
    EXPECT_EQ(rowsHolding(frame, w, h, kOld), fromField) << c.mode << (c.fullFrame ? " full" : "");
    if (c.fieldParity < 0) {
      EXPECT_EQ(rowsHolding(frame, w, h, kNew).size(), static_cast<size_t>(h)) << c.mode;
    } else {
      EXPECT_EQ(rowsHolding(frame, w, h, kNew), fromCanvas) << c.mode;
    }
    EXPECT_EQ(m.sink->frames().back().info.fieldParity, c.fieldParity) << c.mode;
    EXPECT_EQ(m.sink->frames().back().info.fullFrame, c.fullFrame);
  }
}

TEST(PlayoutFrames, RefreshFieldWritesExactlyTheRowsThePlayoutTakes) {
  for (const char* mode : {"1080i5994", "pal", "ntsc"}) {
    test::ManualBoard m(mode);
    CDeckLinkOutput& out = m.output();
    const int w = out.mode().width, h = out.mode().height;
    const int parity = out.mode().fieldBufferParity();
    fillCanvas(m.canvas(), kOld);
    out.RefreshField();
    const std::vector<uint32_t> field(out.GetFieldBuffer(), out.GetFieldBuffer() + static_cast<size_t>(w) * h);
    EXPECT_EQ(rowsHolding(field, w, h, kOld), rowsOfParity(h, parity)) << mode;
    EXPECT_EQ(rowsHolding(field, w, h, 0), rowsOfParity(h, 1 - parity)) << mode;
  }
}

TEST(PlayoutFrames, TheWindowIsCutAtTheOriginWithWrapAround) {
  test::ManualBoard m("1080p2997");
  uint32_t* canvas = m.canvas();
  for (size_t i = 0; i < kCanvasWords; ++i) canvas[i] = static_cast<uint32_t>(i) | 0xFF000000u;
  m.board->SetOrigin(4000, 4000);
  ASSERT_EQ(m.sink->drive([&] { m.board->WaitVSync(); }), 1);
  const std::vector<uint32_t>& frame = m.sink->lastFrame();
  size_t wrong = 0;
  for (int i = 0; i < 1080; ++i)
    for (int j = 0; j < 1920; ++j)
      wrong += frame[static_cast<size_t>(i) * 1920 + j] != (canvasIndex(4000 + j, 4000 + i) | 0xFF000000u);
  EXPECT_EQ(wrong, 0u);
  EXPECT_EQ(m.sink->frames().back().info.originX, 4000);
}

TEST(PlayoutFrames, TheKeyLevelReachesEachFrameInSoftware) {
  test::ManualBoard m("720p5994");
  fillCanvas(m.canvas(), 0xFF804020u);
  const unsigned levels[] = {0, 51, 255, 128};
  ASSERT_EQ(m.sink->drive([&] {
    for (unsigned level : levels) {
      m.board->SetKeyLevel(level);
      m.board->WaitVSync();
    }
  }), 4);
  const std::vector<ManualFrame>& frames = m.sink->frames();
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(frames[i].info.keyLevel, levels[i]);
  // Premultiplied pixels scaled whole: level 128 of 0xFF804020 is 0x80402010.
  EXPECT_EQ(m.sink->lastFrame()[0], 0x80402010u);
  std::vector<uint32_t> full(1280 * 720, 0xFF804020u), none(1280 * 720, 0), fifth(1280 * 720, 0x331A0D06u);
  EXPECT_EQ(frames[0].checksum, frameChecksum(none.data(), none.size()));
  EXPECT_EQ(frames[1].checksum, frameChecksum(fifth.data(), fifth.size()));
  EXPECT_EQ(frames[2].checksum, frameChecksum(full.data(), full.size()));
}

TEST(PlayoutFrames, ClearWaitsOneSyncZeroesTheWindowAndWaitsFourMore) {
  test::ManualBoard m("1080i5994");
  fillCanvas(m.canvas(), kNew);
  m.board->SetOrigin(4090, 4090);
  EXPECT_EQ(m.sink->drive([&] { m.board->Clear(); }), 5);
  const std::vector<ManualFrame>& frames = m.sink->frames();
  ASSERT_EQ(frames.size(), 5u);
  // The first frame still shows the canvas' rows; the last is black in both fields.
  EXPECT_EQ(m.sink->lastFrame(), std::vector<uint32_t>(size_t{1920} * 1080, 0));
  EXPECT_NE(frames[0].checksum, frames[4].checksum);
  EXPECT_EQ(m.canvas()[canvasIndex(4090, 4090)], 0u);
  EXPECT_EQ(m.canvas()[canvasIndex(4090 + 1919, 4090 + 1079)], 0u);
  EXPECT_EQ(m.canvas()[canvasIndex(4090 + 1920, 4090)], kNew);
  EXPECT_EQ(m.canvas()[canvasIndex(4089, 4090)], kNew);
}

TEST(PlayoutFrames, WaitFrameIsOneSyncOnThisBoard) {
  test::ManualBoard m("720p5994");
  EXPECT_EQ(m.sink->drive([&] { m.board->WaitFrame(); }), 1);
  EXPECT_EQ(m.sink->drive([&] { m.output().WaitForSyncs(); }), 4);
}

TEST(PlayoutFrames, AStopWakesAWaiterAndLaterWaitsReturnAtOnce) {
  test::ManualBoard m("720p5994");
  std::thread effect([&] {
    for (int i = 0; i < 10; ++i) m.board->WaitVSync();
  });
  m.output().Stop();  // no tick ever comes: the waits end because the output stopped
  effect.join();
  EXPECT_FALSE(m.output().isRunning());
  EXPECT_EQ(m.output().Start(), 1);  // and it starts again
  EXPECT_EQ(m.sink->drive([&] { m.board->WaitVSync(); }), 1);
}

TEST(PlayoutFrames, RestartPlaysTheChangedRecord) {
  test::ManualBoard m("1080i5994");
  applyVideoMode(m.board->config(), *findVideoMode("ntsc"));
  EXPECT_EQ(m.output().Restart(), 1);
  EXPECT_STREQ(m.output().mode().name, "ntsc");
  EXPECT_EQ(m.sink->width(), 720);
  EXPECT_EQ(m.sink->height(), 486);
  EXPECT_NE(m.output().GetFieldBuffer(), nullptr);
  EXPECT_EQ(m.sink->drive([&] { m.board->WaitVSync(); }), 1);
}

}  // namespace
}  // namespace orvella
