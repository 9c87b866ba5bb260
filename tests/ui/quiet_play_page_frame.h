#pragma once

// A main frame for the play page that does nothing, in play mode, and keeps the messages the page
// shows.

#include <vector>

#include "ui/worship_play_page.h"

namespace orvella::test {

class QuietPlayPageFrame : public PlayPageFrame {
 public:
  int mode() const override { return 1; }
  void movePageCursor(int, int) override {}
  void showPlayMessage(int id) override { messages.push_back(id); }
  PageView* playPageView() override { return nullptr; }
  std::vector<int> messages;
};

}  // namespace orvella::test
