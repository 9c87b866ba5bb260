#pragma once

namespace orvella {

// A file-size limit (ulimit -f) would kill the program with SIGXFSZ in the middle of a save;
// ignored, the write fails with EFBIG and is reported as a full disk is. Call once at start.
void ignoreFileSizeSignal();

}  // namespace orvella
