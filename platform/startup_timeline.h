#pragma once

// The start-up timeline for whoever measures it: with ORVELLA_STARTUP_TIMES set, each step of a
// start is written once to stderr with the milliseconds since the process was executed.

namespace orvella {

// Writes "orvella: start-up <step> <ms> ms" the first time `step` is marked (steps are string
// literals; any thread). Nothing without the variable.
void markStartup(const char* step);

// Milliseconds since the process was executed (from the kernel's start time of the process).
double msSinceExec();

}  // namespace orvella
