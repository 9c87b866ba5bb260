#!/usr/bin/env bash
# Fuzzes one target with clang's libFuzzer under AddressSanitizer:  ./fuzz.sh NAME SECONDS
# Seeds and kept inputs come from tests/fixtures/fuzz/NAME/; new crashing inputs are written to
# tests/fixtures/fuzz/NAME/ as crash-*, where the regression run (./test.sh) replays them.
source "$(dirname "$0")/scripts/common.sh"
name=${1:?usage: ./fuzz.sh NAME SECONDS}
secs=${2:-60}
"$ROOT/scripts/install-deps.sh"
configure_tree build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVELLA_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
cmake --build "$ROOT/build/fuzz" --target "fuzz_$name" -j "$JOBS"
kept="$ROOT/tests/fixtures/fuzz/$name"
corpus="$ROOT/build/fuzz/corpus/$name"
mkdir -p "$kept" "$corpus"
cd "$ROOT/build/fuzz"
# The leaks that live inside system libraries are the tests' own list; ours still stop the run.
export LSAN_OPTIONS="suppressions=$ROOT/tests/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
"./fuzz/fuzz_$name" -max_total_time="$secs" -artifact_prefix="$kept/" -print_final_stats=1 \
  "$corpus" "$kept"
