#!/usr/bin/env bash
# Opens the real HUEROLL in an SDL window on a virtual X display, takes a
# screenshot of the window and checks the colour bars, then ends the
# program with a key typed into the window.
# Usage: sdl_window_test.sh HUEROLL_BINARY
set -u
program=$1
. "$(dirname "$0")/../work_helpers.sh"
. "$e2e_dir/xvfb_helpers.sh"

fail() { echo "FAIL: $*"; exit 1; }

start_xvfb 1280x800x24 || fail "no X server"
VELLUM_DISPLAY=sdl "$program" </dev/null >"$work/out" 2>&1 &
pid=$!
at_exit 'kill "$pid" 2>/dev/null'

wid=$(timeout 10 xdotool search --sync --onlyvisible --name '^HUEROLL$' | head -n1)
[ -n "$wid" ] || fail "no HUEROLL window appeared: $(cat "$work/out")"
sleep 1
eval "$(xdotool getwindowgeometry --shell "$wid")"
[ "$WIDTH" = 960 ] && [ "$HEIGHT" = 720 ] || fail "window is ${WIDTH}x${HEIGHT}, not 960x720"

# The frame fills the window's 4:3 viewport, centred: a frame pixel (c, r)
# lies at the viewport's origin plus c * width / 320, r * height / 200.
shoot() {
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  shoot_window "$wid" || fail "no screenshot"
  if [ $((WIDTH * 3)) -gt $((HEIGHT * 4)) ]; then
    vh=$HEIGHT vw=$((HEIGHT * 4 / 3))
  else
    vw=$WIDTH vh=$((WIDTH * 3 / 4))
  fi
  vx=$(((WIDTH - vw) / 2)) vy=$(((HEIGHT - vh) / 2))
}
check() {  # frame column, frame row, expected RRGGBB, what
  local got
  got=$(pixel $((vx + ($1 * vw + vw / 2) / 320)) $((vy + ($2 * vh + vh / 2) / 200)))
  [ "$got" = "$3" ] || fail "$4 (${WIDTH}x${HEIGHT}): frame pixel ($1,$2) is $got, expected $3"
}
check_bars() {
  check 1 100 00FF00 "bar 1 (ramp entry 0, green)"
  check 64 100 FF0000 "bar 64 (pure red)"
  check 128 100 0000FF "bar 128 (pure blue)"
  check 192 100 00FF00 "bar 192 (back to green)"
  check 0 100 000000 "column 0"
  check 250 100 000000 "right of the band"
  check 100 199 000000 "bottom row"
}
shoot
check_bars

# Alt-Enter fills the display and comes back, with no window manager to
# help: the picture fills the 4:3 viewport each time.
xdotool key --window "$wid" alt+Return
sleep 1
shoot
[ "$WIDTH" = 1280 ] && [ "$HEIGHT" = 800 ] || fail "full screen is ${WIDTH}x${HEIGHT}, not the display's 1280x800"
check_bars
xdotool key --window "$wid" alt+Return
sleep 1
shoot
[ "$WIDTH" = 960 ] && [ "$HEIGHT" = 720 ] || fail "back from full screen at ${WIDTH}x${HEIGHT}, not 960x720"
check_bars

xdotool key --window "$wid" x
for _ in $(seq 1 50); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "a key typed into the window did not end the program"
wait "$pid"
status=$?
[ "$status" = 0 ] || fail "exit status $status"
echo "PASS"
