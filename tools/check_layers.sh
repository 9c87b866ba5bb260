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
# Usage: check_layers.sh [SOURCE_DIR]
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

layers=(platform records pixel render objects project playout worship ui app)
declare -A rank
for i in "${!layers[@]}"; do rank[${layers[$i]}]=$i; done

# Every quoted include as "file<TAB>included path", for the source folders and the tests.
includes() {
  find "$@" -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z |
    xargs -0 grep -HE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' |
    sed -E 's/^([^:]*):[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*)".*/\1\t\2/'
}

declare -A generated=([resources/string_ids.h]=1 [resources/transition_name_texts.h]=1)

failures=0
fail() {
  echo "$1"
  failures=$((failures + 1))
}

declare -A uses
while IFS=$'\t' read -r file target; do
  from=${file%%/*}
  to=${target%%/*}
  [[ $target == */* ]] || continue
  if [[ -n ${rank[$to]+x} ]]; then
    if ((rank[$to] > rank[$from])); then
      fail "$file: includes $target, up the layer order ($from may use only folders below it)"
    fi
    [[ $to == "$from" ]] || uses[$from]+=" $to"
  elif [[ $to =~ ^(tests|bench|fuzz|tools)$ ]]; then
    fail "$file: includes $target, which no library may use"
  elif [[ $to == resources && ! ${generated[$target]+x} ]]; then
    fail "$file: includes $target, which the string tables do not generate"
  fi
done < <(includes "${layers[@]}")

# A private header is one in a subfolder of its folder, or one named *_impl.h. Tests and
# benchmarks count as the folder they mirror (tests/pixel as pixel).
while IFS=$'\t' read -r file target; do
  owner=${file%%/*}
  if [[ $owner =~ ^(tests|bench|fuzz)$ ]]; then owner=$(cut -d/ -f2 <<< "$file"); fi
  to=${target%%/*}
  [[ -n ${rank[$to]+x} && $to != "$owner" ]] || continue
  rest=${target#*/}
  if [[ $rest == */* || $target == *_impl.h ]]; then
    fail "$file: includes $target, a private header of $to/"
  fi
done < <(includes "${layers[@]}" tests bench fuzz)

# Each library's DEPS name exactly the folders it includes.
for layer in "${layers[@]}"; do
  included=$(tr ' ' '\n' <<< "${uses[$layer]:-}" | sed '/^$/d' | sort -u | tr '\n' ' ')
  listed=$(tr -s ' \n\t()' '\n' < "$layer/CMakeLists.txt" | sed -n 's/^orvella_\([a-z]*\)$/\1/p' |
           while read -r dep; do
             if [[ -n ${rank[$dep]+x} && $dep != "$layer" ]]; then echo "$dep"; fi
           done |
           sort -u | tr '\n' ' ')
  if [[ $included != "$listed" ]]; then
    fail "$layer/CMakeLists.txt: DEPS name [ ${listed}] but its files include [ ${included}]"
  fi
done

# Cycles between files: tsort names the files of every loop it finds.
loops=$(includes "${layers[@]}" |
        awk -F'\t' '{ a = $1; sub(/\.(h|cpp)$/, "", a); b = $2; sub(/\.(h|cpp)$/, "", b);
                      if (a != b) print a, b }' |
        tsort 2>&1 >/dev/null || true)
if [[ -n $loops ]]; then
  fail "include cycle between files:"$'\n'"$loops"
fi

if ((failures > 0)); then
  echo "$failures layer check(s) failed"
  exit 1
fi
echo "layers: every include goes down the order"
