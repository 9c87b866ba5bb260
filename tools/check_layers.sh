#!/usr/bin/env bash
# Checks the includes of the source folders against the layer order:
#   platform < records < pixel < render < objects < project < playout < worship < ui < app
# Fails on
#   - an include that goes up the order, or from a source folder into tests/, bench/, fuzz/, tools/;
#   - an include of another folder's private header (one in a subfolder, or named *_impl.h);
#   - an include from resources/ other than the headers the build generates from the string
#     tables (they come with orvella_i18n, below every library, so no DEPS name them);
#   - a library whose DEPS in its CMakeLists.txt differ from the folders its files include;
#   - an include cycle between files (a file and its header count as one: a.cpp -> b.h and
#     b.cpp -> a.h is a cycle).
# One grep reads every include and one awk pass applies the rules: a shell loop per include
# line took minutes.
# Usage: check_layers.sh [SOURCE_DIR]
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

layers="platform records pixel render objects project playout worship ui app"

# Every quoted include as "file<TAB>included path", for the source folders and the tests.
includes() {
  find "$@" -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z |
    xargs -0 grep -HE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' |
    sed -E 's/^([^:]*):[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*)".*/\1\t\2/'
}

edges=$(mktemp)
trap 'rm -f "$edges"' EXIT

# The DEPS of each library: the orvella_* words of its CMakeLists.txt, as "layer<TAB>dep".
deps() {
  for layer in $layers; do
    tr -s ' \n\t()' '\n' < "$layer/CMakeLists.txt" | sed -n "s/^orvella_\([a-z]*\)$/$layer\t\1/p"
  done
}

# Input: the DEPS rows, a line "--", then the include rows. Prints the failures in the order
# the rules are listed above and writes the file-to-file edges for the cycle check.
set +e
report=$( { deps; echo "--"; includes $layers tests bench fuzz; } | awk -F'\t' \
  -v layers="$layers" -v edges="$edges" '
  function join(set, prefix,   k, n, i, j, t, keys, s) {
    n = 0
    for (k in set) if (index(k, prefix SUBSEP) == 1) keys[++n] = substr(k, length(prefix) + 2)
    for (i = 2; i <= n; i++) { t = keys[i]; for (j = i - 1; j > 0 && keys[j] > t; j--) keys[j + 1] = keys[j]; keys[j + 1] = t }
    s = ""
    for (i = 1; i <= n; i++) s = s keys[i] " "
    return s
  }
  function top(path) { return index(path, "/") ? substr(path, 1, index(path, "/") - 1) : path }
  function stem(path) { sub(/\.(h|cpp)$/, "", path); return path }
  BEGIN {
    n = split(layers, order, " ")
    for (i = 1; i <= n; i++) rank[order[i]] = i
    generated["resources/string_ids.h"] = 1
    generated["resources/transition_name_texts.h"] = 1
    reading_deps = 1
  }
  reading_deps && $0 == "--" { reading_deps = 0; next }
  reading_deps { if (($2 in rank) && $2 != $1) listed[$1, $2] = 1; next }
  {
    file = $1; target = $2; from = top(file); to = top(target)
    if (from in rank) {
      # Upward includes, includes of tests and tools, generated resources; and what each
      # library uses, for its DEPS.
      if (index(target, "/")) {
        if (to in rank) {
          if (rank[to] > rank[from])
            up[++nup] = file ": includes " target ", up the layer order (" from " may use only folders below it)"
          if (to != from) used[from, to] = 1
        } else if (to ~ /^(tests|bench|fuzz|tools)$/) {
          up[++nup] = file ": includes " target ", which no library may use"
        } else if (to == "resources" && !(target in generated)) {
          up[++nup] = file ": includes " target ", which the string tables do not generate"
        }
      }
      a = stem(file); b = stem(target)
      if (a != b) print a, b > edges
    }
    # Private headers; tests and benchmarks count as the folder they mirror.
    owner = from
    if (owner ~ /^(tests|bench|fuzz)$/) { owner = substr(file, length(owner) + 2); owner = top(owner) }
    if ((to in rank) && to != owner) {
      rest = substr(target, length(to) + 2)
      if (index(rest, "/") || target ~ /_impl\.h$/)
        priv[++nprivate] = file ": includes " target ", a private header of " to "/"
    }
  }
  END {
    for (i = 1; i <= nup; i++) print up[i]
    for (i = 1; i <= nprivate; i++) print priv[i]
    for (i = 1; i <= n; i++) {
      l = join(listed, order[i]); u = join(used, order[i])
      if (l != u) print order[i] "/CMakeLists.txt: DEPS name [ " l "] but its files include [ " u "]"
    }
  }')
status=$?
set -e
if ((status != 0)); then
  echo "layer check: reading the includes failed"
  exit 1
fi

failures=0
if [[ -n $report ]]; then
  echo "$report"
  failures=$(wc -l <<< "$report")
fi

# Cycles between files: tsort names the files of every loop it finds.
loops=$(tsort < "$edges" 2>&1 >/dev/null || true)
if [[ -n $loops ]]; then
  echo "include cycle between files:"$'\n'"$loops"
  failures=$((failures + 1))
fi

if ((failures > 0)); then
  echo "$failures layer check(s) failed"
  exit 1
fi
echo "layers: every include goes down the order"
