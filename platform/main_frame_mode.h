#pragma once

namespace orvella {

// The main frame's mode, shared by the whole process: the shell sets it on the user-interface
// thread and the play engine's thread sets it when output starts and stops.
inline constexpr int kMainFrameModeEdit = 0;
inline constexpr int kMainFrameModePlay = 1;
inline constexpr int kMainFrameModeOutput = 2;  // output running

int mainFrameMode();
void setMainFrameMode(int mode);

}  // namespace orvella
