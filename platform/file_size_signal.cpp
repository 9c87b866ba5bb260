/*
 * Sets the process-wide disposition of SIGXFSZ to ignored.
 */
#include "platform/file_size_signal.h"

#include <csignal>

namespace orvella {

void ignoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

}  // namespace orvella
