#include "tests/playout/manual_board.h"

namespace orvella::test {

ManualBoard::ManualBoard(const char* mode, ManualSinkOptions options)
    : sink(std::make_shared<ManualSink>(options)) {
  BoardSetup setup;
  setup.sink = sink;
  setup.clock = clock;
  stBoardConfig config = defaultBoardConfig();
  applyVideoMode(config, *findVideoMode(mode));
  setup.config = config;
  setup.output = OutputSettings{OutputChoice::Automatic, mode, false};
  board = std::make_unique<IF_HDExtreme>(setup);
}

}  // namespace orvella::test
