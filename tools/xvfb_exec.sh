#!/usr/bin/env bash
# Runs a command on a virtual X display of its own:  xvfb_exec.sh [SERVER ARGS...] -- COMMAND...
# The server picks a free display number itself (-displayfd), so any number of these may start
# at once; xvfb-run -a picks its number by looking for lock files and races another start.
set -u
server=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do server+=("$1"); shift; done
[ "${1:-}" = "--" ] || { echo "usage: $0 [SERVER ARGS...] -- COMMAND..." >&2; exit 2; }
shift
run=$(mktemp -d) || exit 1
server_pid=""
child=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  rm -rf "$run"
}
# A test runner that gives up on the command ends this script: the server goes with it.
trap '[ -n "$child" ] && kill -TERM "$child" 2>/dev/null; cleanup; exit 143' TERM INT HUP

mkfifo "$run/displayfd"
Xvfb -displayfd 3 -nolisten tcp "${server[@]}" 3>"$run/displayfd" >"$run/server.log" 2>&1 &
server_pid=$!
display=""
read -r -t 60 display <"$run/displayfd"
if [ -z "$display" ]; then
  echo "$0: the X server did not start:" >&2
  cat "$run/server.log" >&2
  cleanup
  exit 1
fi
DISPLAY=":$display" "$@" &
child=$!
wait "$child"
status=$?
cleanup
exit $status
