#pragma once

#include <functional>

namespace orvella::test {

// Delivers queued events until the condition holds. News from another thread (the engine's
// messages) arrives as events, so this waits on them, not on time; the deadline only ends a test
// that would hang.
bool waitForEvents(const std::function<bool()>& done, int deadlineMs = 20000);

}  // namespace orvella::test
