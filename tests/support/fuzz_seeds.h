// Seed inputs of the fuzz targets, kept in tests/fixtures/fuzz/<target>/. Tests make each seed
// with the writers and encoders and check that the kept file still decodes to its known pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orvella::test {

// The kept seed's bytes (empty, with a test failure, when it is missing). With the environment
// variable ORVELLA_WRITE_FUZZ_SEEDS set, `made` is first written as that seed.
std::vector<uint8_t> keptSeed(const std::string& target, const std::string& name,
                              const std::vector<uint8_t>& made);

}  // namespace orvella::test
