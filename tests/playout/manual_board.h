#pragma once

// A board playing through the manual sink on a simulated clock, with its record given in code (no
// "board.ini" is read or written): frames are made one at a time by the test.

#include <memory>

#include "playout/hd_extreme.h"
#include "playout/manual_sink.h"

namespace orvella::test {

// A board playing `mode` from a record given in code (no "board.ini"), through `sink` (null: the
// output setting picks it) on `clock` (null: the steady clock).
BoardSetup fixedBoardSetup(const char* mode, std::shared_ptr<FrameSink> sink, std::shared_ptr<OutputClock> clock);

struct ManualBoard {
  explicit ManualBoard(const char* mode = "1080i5994", ManualSinkOptions options = {});

  CDeckLinkOutput& output() { return *board->GetPlayoutDevice(); }
  uint32_t* canvas() { return board->GetCanvas(0); }

  std::shared_ptr<SimulatedOutputClock> clock = std::make_shared<SimulatedOutputClock>();
  std::shared_ptr<ManualSink> sink;
  std::unique_ptr<IF_HDExtreme> board;
};

}  // namespace orvella::test
