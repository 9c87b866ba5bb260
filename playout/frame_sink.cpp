/*
 * Defines the virtual destructors of both interfaces out of line.
 */
#include "playout/frame_sink.h"

namespace orvella {

FrameSource::~FrameSource() = default;
FrameSink::~FrameSink() = default;

}  // namespace orvella
