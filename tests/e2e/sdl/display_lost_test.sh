#!/usr/bin/env bash
# The X server goes away under a demo's window: the demo ends at once with
# status 1 and one line saying so, rather than waiting for ever on the dead
# display.
#   display_lost_test.sh PROGRAM
set -u
program=$1
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || exit 77
fail() { echo "FAIL: $*"; exit 1; }
. "$(dirname "$0")/../work_helpers.sh"
. "$e2e_dir/xvfb_helpers.sh"

start_xvfb 800x600x24 || fail "no X server"
VELLUM_DISPLAY=sdl "$program" </dev/null >"$work/out" 2>&1 &
pid=$!
at_exit 'kill "$pid" 2>/dev/null'
timeout 20 xdotool search --sync --onlyvisible --name "^$(basename "$program" | LC_ALL=C tr a-z A-Z)\$" >/dev/null ||
  fail "no window appeared: $(cat "$work/out")"
kill -0 "$pid" 2>/dev/null || fail "the program did not start: $(cat "$work/out")"
stop_xvfb
for _ in $(seq 1 30); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "the program goes on without its display"
wait "$pid"
status=$?
[ "$status" = 1 ] || fail "exit status $status, not 1"
grep -q "the window's display went away" "$work/out" || fail "nothing said: $(cat "$work/out")"
echo ok
