#!/usr/bin/env bash
# Installs what is missing, builds the program (build/release) and starts it.
# Arguments are passed to the program (for example a project file to open).
source "$(dirname "$0")/scripts/common.sh"
"$ROOT/scripts/install-deps.sh"
release_tree
cmake --build "$ROOT/build/release" --target orvella-hd -j "$JOBS"
exec "$ROOT/build/release/app/orvella-hd" "$@"
