#!/usr/bin/env bash
# The X server goes away under a demo's window: the demo ends at once with
# status 1 and one line saying so, rather than waiting for ever on the dead
# display.
#   display_lost_test.sh PROGRAM
set -u
program=$1
command -v Xvfb >/dev/null || exit 77
fail() { echo "FAIL: $*"; exit 1; }
work=$(mktemp -d /tmp/vellum-display-lost-XXXXXX)
trap 'kill "$xpid" "$pid" 2>/dev/null; rm -rf "$work"' EXIT
for display in $(seq 140 160); do [ -e "/tmp/.X11-unix/X$display" ] || break; done
Xvfb ":$display" -screen 0 800x600x24 >/dev/null 2>&1 &
xpid=$!
for _ in $(seq 1 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
DISPLAY=":$display" VELLUM_DISPLAY=sdl "$program" </dev/null >"$work/out" 2>&1 &
pid=$!
sleep 1.5
kill -0 "$pid" 2>/dev/null || fail "the program did not start: $(cat "$work/out")"
kill "$xpid"
wait "$xpid" 2>/dev/null
for _ in $(seq 1 30); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "the program goes on without its display"
wait "$pid"
status=$?
[ "$status" = 1 ] || fail "exit status $status, not 1"
grep -q "the window's display went away" "$work/out" || fail "nothing said: $(cat "$work/out")"
echo ok
