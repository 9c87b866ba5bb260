#pragma once

// What the ribbon needs from the program: a way to run a command by its id and a way to ask a
// command's state. The ribbon knows ids only; the program's router answers both.

#include <functional>

namespace orvella {

struct RibbonState {
  bool enabled = true;
  bool checked = false;
};

using RibbonRunner = std::function<void(int id)>;
using RibbonStateQuery = std::function<RibbonState(int id)>;

// The property every command control of the ribbon carries, so tests and the state sweep find
// controls by id.
inline constexpr char kRibbonCommandProperty[] = "ribbonCommand";

}  // namespace orvella
