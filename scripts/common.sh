# Sourced by the top-level scripts: installs what is missing and configures one build tree.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
JOBS=${JOBS:-$(nproc 2>/dev/null || echo 2)}

# ccache, where it is installed, keeps compiled objects across trees and clones: paths are taken
# relative to the folder above the clone and the working folder is left out of the hash, so a
# fresh clone beside an earlier one, or a second build tree, compiles little.
launcher=()
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(dirname "$ROOT")}
  export CCACHE_NOHASHDIR=1
  export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-20G}
  # Precompiled headers: their defines and time macros are not what the cache keys on. The include
  # files' time stamps stay checked: a header changed while a file compiles must not be cached.
  export CCACHE_SLOPPINESS=pch_defines,time_macros
  # The compiler's own dependency list (-MD) names the included files: no preprocessor pass of
  # its own, which on an empty cache cost a tenth of every compile.
  export CCACHE_DEPEND=${CCACHE_DEPEND:-1}
  # A precompiled header (100-300 MB) is among the included files of every file that uses it: its
  # hash is kept by inode and time stamp rather than read again for each of them, which on an
  # empty cache made a build a third slower than one without ccache.
  export CCACHE_INODECACHE=${CCACHE_INODECACHE:-1}
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

# configure_tree DIR [cmake options...]: configures DIR once; later runs only rebuild.
configure_tree() {
  local dir=$1; shift
  if [ ! -f "$ROOT/$dir/build.ninja" ]; then
    cmake -S "$ROOT" -B "$ROOT/$dir" -G Ninja "${launcher[@]}" "$@"
  fi
}

release_tree() {
  configure_tree build/release -DCMAKE_BUILD_TYPE=Release -DORVELLA_TESTS=OFF -DORVELLA_PCH=ON
}
