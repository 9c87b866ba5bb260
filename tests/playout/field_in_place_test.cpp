// A field refreshed in place must give the frames a copied field gives, whatever the board writes
// next, and must stay on the canvas but for the pixels a write reaches, which it copies out first.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "playout/decklink_output.h"
#include "tests/playout/manual_board.h"

namespace orvella {
namespace {

constexpr uint32_t kProbe = 0xFF5A5A5Au;

// Every canvas pixel distinct, so a row taken from the wrong place or time shows.
void paintCanvas(uint32_t* canvas) {
  for (size_t i = 0; i < kCanvasWords; ++i) canvas[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
}

// A window pixel, (x, y) from the window's corner.
struct WindowPixel {
  int x;
  int y;
};
constexpr WindowPixel kNone{-1, -1};

struct WriteCase {
  const char* name;
  std::function<void(IF_HDExtreme&, uint32_t* canvas, const uint32_t* src)> write;
  WindowPixel reached;  // a pixel of the field rows (the even rows) the write lands on, or kNone
};

// The window is 1920 x 1080 at (4000, 4000): it wraps on both axes, over columns 4000..1823 and
// rows 4000..983, so canvas pixel (x, y) is window pixel (x + 96, y + 96) wrapped.
const std::vector<WriteCase>& writeCases() {
  static const std::vector<WriteCase> cases = {
      {"rect inside", [](IF_HDExtreme& b, uint32_t* c, const uint32_t* s) { b.CopyRect(100, 100, c, 64, 0, 0, 64, 8, s); }, {196, 196}},
      {"rect over the wrap corner", [](IF_HDExtreme& b, uint32_t* c, const uint32_t* s) { b.CopyRect(4090, 4090, c, 64, 0, 0, 20, 20, s); }, {100, 100}},
      {"rect on the last window row only", [](IF_HDExtreme& b, uint32_t* c, const uint32_t* s) { b.CopyRect(0, 983, c, 64, 0, 0, 64, 1, s); }, kNone},
      {"rect just below", [](IF_HDExtreme& b, uint32_t* c, const uint32_t* s) { b.CopyRect(0, 984, c, 64, 0, 0, 64, 20, s); }, kNone},
      {"rect just above", [](IF_HDExtreme& b, uint32_t* c, const uint32_t* s) { b.CopyRect(0, 3990, c, 64, 0, 0, 64, 10, s); }, kNone},
      {"rect just right", [](IF_HDExtreme& b, uint32_t* c, const uint32_t* s) { b.CopyRect(1824, 0, c, 64, 0, 0, 64, 8, s); }, kNone},
      {"rect wider than the canvas", [](IF_HDExtreme& b, uint32_t* c, const uint32_t*) { b.FillRect(2000, 2000, c, 5000, 1, 7); }, kNone},
      {"fill inside", [](IF_HDExtreme& b, uint32_t* c, const uint32_t*) { b.FillRect(4095, 0, c, 2, 2, 7); }, {96, 96}},
      {"fill taller than the canvas", [](IF_HDExtreme& b, uint32_t* c, const uint32_t*) { b.FillRect(1823, 0, c, 1, 5000, 7); }, {1919, 0}},
      {"vertical line inside", [](IF_HDExtreme& b, uint32_t* c, const uint32_t* s) { b.CopyLine(5, 4000, 5, 4050, c, 64, 0, 0, s); }, {101, 0}},
      {"fill line outside", [](IF_HDExtreme& b, uint32_t* c, const uint32_t*) { b.FillLine(2000, 10, 3000, 10, c, 7); }, kNone},
      {"fill line inside", [](IF_HDExtreme& b, uint32_t* c, const uint32_t*) { b.FillLine(3000, 10, 4010, 10, c, 7); }, {5, 106}},
      {"offset line moved onto the window", [](IF_HDExtreme& b, uint32_t* c, const uint32_t* s) { b.CopyLineOffset(0, 0, 9, 5, 4000, 4000, c, 64, s); }, {0, 0}},
      {"offset line moved off it", [](IF_HDExtreme& b, uint32_t* c, const uint32_t* s) { b.CopyLineOffset(0, 0, 9, 5, 2000, 2000, c, 64, s); }, kNone},
      {"fill offset line beside it", [](IF_HDExtreme& b, uint32_t* c, const uint32_t*) { b.FillLineOffset(0, 0, 9, 5, -20, 990, c, 7); }, kNone},
      {"fill offset line reaching in", [](IF_HDExtreme& b, uint32_t* c, const uint32_t*) { b.FillLineOffset(0, 0, 9, 5, -20, 978, c, 7); }, {79, 1076}},
      {"another canvas", [](IF_HDExtreme& b, uint32_t*, const uint32_t* s) {
         static std::vector<uint32_t> other(kCanvasWords);
         b.CopyRect(100, 100, other.data(), 64, 0, 0, 64, 8, s);
       }, kNone},
      // Several writes on the same rows: each widens what was saved before it.
      {"rects apart on the same rows", [](IF_HDExtreme& b, uint32_t* c, const uint32_t* s) {
         b.CopyRect(300, 100, c, 64, 0, 0, 8, 4, s);
         b.CopyRect(100, 101, c, 64, 0, 0, 8, 4, s);
         b.FillRect(200, 100, c, 4, 6, 7);
       }, {196, 198}},
      {"a rect, then one over its edge", [](IF_HDExtreme& b, uint32_t* c, const uint32_t* s) {
         b.CopyRect(100, 100, c, 64, 0, 0, 64, 8, s);
         b.FillRect(60, 96, c, 64, 16, 7);
         b.FillRect(150, 104, c, 40, 2, 9);
       }, {156, 192}},
      {"rects either side of the canvas edge", [](IF_HDExtreme& b, uint32_t* c, const uint32_t* s) {
         b.CopyRect(10, 20, c, 64, 0, 0, 8, 3, s);
         b.CopyRect(4080, 20, c, 64, 0, 0, 30, 3, s);
       }, {80, 116}},
  };
  return cases;
}

// Written into the old window behind the board's back after the write: only a field still read in
// place at that pixel picks it up.
constexpr WindowPixel kUntouched{1000, 500};

// The frame after: refresh (copied or in place), the window moved a row down, `write`.
std::vector<uint32_t> frameAfter(const WriteCase& c, bool inPlace, bool probeOldWindow) {
  test::ManualBoard m("1080i5994");
  paintCanvas(m.canvas());
  std::vector<uint32_t> src(64 * 64);
  for (size_t i = 0; i < src.size(); ++i) src[i] = 0xFF800000u | static_cast<uint32_t>(i);
  m.board->SetOrigin(4000, 4000);
  if (inPlace) {
    m.output().refreshFieldInPlace();
  } else {
    m.output().RefreshField();
  }
  m.board->SetOrigin(4000, 4001);
  c.write(*m.board, m.canvas(), src.data());
  if (probeOldWindow) {
    for (const WindowPixel p : {c.reached, kUntouched}) {
      if (p.x >= 0) m.canvas()[canvasIndex(4000 + p.x, 4000 + p.y)] = kProbe;
    }
  }
  EXPECT_EQ(m.sink->drive([&] { m.board->WaitVSync(); }), 1);
  return m.sink->lastFrame();
}

TEST(FieldInPlace, FramesMatchACopiedFieldWhateverTheBoardWrites) {
  for (const WriteCase& c : writeCases()) {
    EXPECT_EQ(frameAfter(c, true, false), frameAfter(c, false, false)) << c.name;
  }
}

TEST(FieldInPlace, AWriteCopiesOutOnlyTheFieldPixelsItReaches) {
  auto at = [](const std::vector<uint32_t>& frame, WindowPixel p) { return frame[static_cast<size_t>(p.y) * 1920 + p.x]; };
  for (const WriteCase& c : writeCases()) {
    const std::vector<uint32_t> frame = frameAfter(c, true, true);
    // The even rows of the frame are the field's rows on 1080i.
    EXPECT_EQ(at(frame, kUntouched), kProbe) << c.name;
    if (c.reached.x >= 0) {
      EXPECT_NE(at(frame, c.reached), kProbe) << c.name;
      EXPECT_EQ(at(frame, c.reached), at(frameAfter(c, false, false), c.reached)) << c.name;
    }
  }
}

TEST(FieldInPlace, ClearAndTheFieldBufferSeeTheFieldAsCopied) {
  test::ManualBoard m("1080i5994");
  paintCanvas(m.canvas());
  m.output().RefreshField();
  const uint32_t* buffer = m.output().GetFieldBuffer();
  const std::vector<uint32_t> copied(buffer, buffer + size_t{1920} * 1080);
  m.output().refreshFieldInPlace();
  EXPECT_EQ(std::vector<uint32_t>(m.output().GetFieldBuffer(), m.output().GetFieldBuffer() + copied.size()), copied);

  // Clear blanks the window and both fields; the first frame still shows the old picture.
  m.output().refreshFieldInPlace();
  ASSERT_EQ(m.sink->drive([&] { m.board->Clear(); }), 5);
  EXPECT_NE(m.sink->frames().front().checksum, m.sink->frames().back().checksum);
  EXPECT_EQ(m.sink->lastFrame(), std::vector<uint32_t>(copied.size(), 0));
}

TEST(FieldInPlace, ProgressiveModesHaveNoFieldToRefresh) {
  test::ManualBoard m("720p5994");
  paintCanvas(m.canvas());
  m.output().refreshFieldInPlace();
  m.canvas()[0] = kProbe;
  ASSERT_EQ(m.sink->drive([&] { m.board->WaitVSync(); }), 1);
  EXPECT_EQ(m.sink->lastFrame()[0], kProbe);  // the whole frame is the canvas as it is now
}

}  // namespace
}  // namespace orvella
