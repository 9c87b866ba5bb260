/*
 * Turns a video mode name into a complete board setup and builds a board from it that shares its
 * sink and clock with the test.
 */
#include "tests/playout/manual_board.h"

namespace orvella::test {

BoardSetup fixedBoardSetup(const char* mode, std::shared_ptr<FrameSink> sink, std::shared_ptr<OutputClock> clock) {
  BoardSetup setup;
  setup.sink = std::move(sink);
  setup.clock = std::move(clock);
  stBoardConfig config = defaultBoardConfig();
  // `mode` must be a name findVideoMode knows, as the result is dereferenced directly.
  applyVideoMode(config, *findVideoMode(mode));
  setup.config = config;
  setup.output = OutputSettings{OutputChoice::Automatic, mode, false, "", false};
  return setup;
}

// Members initialize in declaration order (clock, sink, board), so both shared pointers are set
// when the board's setup copies them.
ManualBoard::ManualBoard(const char* mode, ManualSinkOptions options)
    : sink(std::make_shared<ManualSink>(options)),
      board(std::make_unique<IF_HDExtreme>(fixedBoardSetup(mode, sink, clock))) {}

}  // namespace orvella::test
