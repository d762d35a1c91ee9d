#!/usr/bin/env bash
# Opens the real HUEROLL in an SDL window on a virtual X display, takes a
# screenshot of the window and checks the colour bars, then ends the
# program with a key typed into the window.
# Usage: sdl_window_test.sh HUEROLL_BINARY   (run under xvfb-run)
set -u
program=$1
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT

fail() { echo "FAIL: $*"; exit 1; }

VELLUM_DISPLAY=sdl "$program" </dev/null >"$work/out" 2>&1 &
pid=$!

wid=$(timeout 10 xdotool search --sync --onlyvisible --name '^HUEROLL$' | head -n1)
[ -n "$wid" ] || fail "no HUEROLL window appeared: $(cat "$work/out")"
sleep 1
eval "$(xdotool getwindowgeometry --shell "$wid")"
[ "$WIDTH" = 960 ] && [ "$HEIGHT" = 720 ] || fail "window is ${WIDTH}x${HEIGHT}, not 960x720"

xwd -id "$wid" -silent >"$work/shot.xwd" || fail "no screenshot"
convert "$work/shot.xwd" "$work/shot.png" || fail "screenshot not readable"

# Column c of the frame is 3 window pixels wide; rows are 3.6 pixels high.
pixel() { convert "$work/shot.png" -format "%[hex:p{$1,$2}]" info: | cut -c1-6; }
check() {  # frame column, frame row, expected RRGGBB, what
  local got
  got=$(pixel $(($1 * 3 + 1)) $(($2 * 36 / 10 + 1)))
  [ "$got" = "$3" ] || fail "$4: frame pixel ($1,$2) is $got, expected $3"
}
check 1 100 00FF00 "bar 1 (ramp entry 0, green)"
check 64 100 FF0000 "bar 64 (pure red)"
check 128 100 0000FF "bar 128 (pure blue)"
check 192 100 00FF00 "bar 192 (back to green)"
check 0 100 000000 "column 0"
check 250 100 000000 "right of the band"
check 100 199 000000 "bottom row"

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
