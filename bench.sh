#!/usr/bin/env bash
# Builds the release tree and runs the named benchmark binaries of bench/ (bench_pixel, ...),
# or all of them when none is named, with the ratio report for each.
source "$(dirname "$0")/scripts/common.sh"
"$ROOT/scripts/install-deps.sh"
release_tree
cmake --build "$ROOT/build/release" -j "$JOBS"
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  mapfile -t names < <(find "$ROOT/build/release/bench" -maxdepth 1 -type f -name 'bench_*' -perm -u+x -printf '%f\n' | sort)
fi
ratios="$ROOT/../shared/tools/bench-ratios"
for n in "${names[@]}"; do
  bin="$ROOT/build/release/bench/$n"
  echo "== $n"
  if [ "$n" = bench_startup ]; then
    # It starts the program itself, which wants a display (a virtual one when there is none), and
    # it has no anchor to take a ratio against.
    if [ -n "${DISPLAY:-}" ]; then "$bin"; else "$ROOT/tools/xvfb_exec.sh" -screen 0 1920x1080x24 -- "$bin"; fi
    continue
  fi
  "$bin"
  if [ -x "$ratios" ]; then "$ratios" "$bin" || true; fi
done
