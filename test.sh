#!/usr/bin/env bash
# Installs what is missing, builds the test tree (build/test: g++ with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test with CTest: unit tests, a short run of each
# benchmark and the replay of every fuzz target's kept inputs. Extra arguments go to ctest.
source "$(dirname "$0")/scripts/common.sh"
"$ROOT/scripts/install-deps.sh"
# Line tables (-g1) are all a sanitizer report needs, and cost far less to compile and link
# than full debug information.
configure_tree build/test -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DORVELLA_PCH=ON \
  -DORVELLA_UNITY=ON -DORVELLA_SANITIZE=ON -DORVELLA_WERROR=ON
cmake --build "$ROOT/build/test" -j "$JOBS"
status=0
(cd "$ROOT/build/test" && ctest -j "$JOBS" --output-on-failure --timeout 900 "$@") || status=$?
if [ -f "$ROOT/cmake/tsan.cmake" ]; then
  configure_tree build/tsan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DORVELLA_PCH=ON \
    -DORVELLA_UNITY=ON -DORVELLA_TSAN=ON
  cmake --build "$ROOT/build/tsan" -j "$JOBS"
  (cd "$ROOT/build/tsan" && ctest -j "$JOBS" --output-on-failure --timeout 900 "$@") || status=$?
fi
exit $status
