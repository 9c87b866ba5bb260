#pragma once

#include <cstdint>

// How many fsync calls the program's own code has made so far. Every binary that links the test
// support wraps fsync at link time, so this counts what the kernel was really asked, not what a
// writer reported: a flush removed from the program is missing here even if its report stays.
namespace orvella::test {
uint64_t kernelFlushCount();
}
