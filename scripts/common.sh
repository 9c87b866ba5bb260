# Sourced by the top-level scripts: installs what is missing and configures one build tree.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
JOBS=$(nproc 2>/dev/null || echo 2)

# configure_tree DIR [cmake options...]: configures DIR once; later runs only rebuild.
configure_tree() {
  local dir=$1; shift
  if [ ! -f "$ROOT/$dir/build.ninja" ]; then
    cmake -S "$ROOT" -B "$ROOT/$dir" -G Ninja "$@"
  fi
}

release_tree() {
  configure_tree build/release -DCMAKE_BUILD_TYPE=Release -DORVELLA_TESTS=OFF
}
