#pragma once

namespace orvella {

// The main frame's mode, shared by the whole process: the shell sets it on the user-interface
// thread and the play engine's thread moves it between play and output running.
inline constexpr int kModeEdit = 0;
inline constexpr int kModePlay = 1;
inline constexpr int kModeOutput = 2;  // output running

int mainFrameMode();
void setMainFrameMode(int mode);
// Sets `desired` only while the mode is still `expected`; false when it was not. The engine's
// play/output changes go through this, so they never undo the shell leaving play mode.
bool exchangeMainFrameMode(int expected, int desired);

}  // namespace orvella
