#!/usr/bin/env bash
# X in the real viewer, with a display: the viewer reads in a tmux pane, the
# linked HUEROLL opens its own SDL window, shows its band, ends with a key
# typed into that window, and the reader is back on the same page.
# Usage: viewer_launch_sdl_test.sh VELLUM VELLUM_BUILD HUEROLL
set -u
vellum=$1
vellum_build=$2
hueroll=$3

case_name="viewer_launch_sdl"
session="vellum-launch-sdl"
. "$(dirname "$0")/../pane_helpers.sh"
. "$e2e_dir/xvfb_helpers.sh"
start_xvfb 1280x800x24 || fail "no X server"

# Line 30 of the issue links HUEROLL; it is found on the PATH.
make_viewer "[X:HUEROLL]Press X for the still band"

new_session -x 80 -y 25 \
  "env DISPLAY=$DISPLAY ASAN_OPTIONS=${ASAN_OPTIONS:-} VELLUM_SWAP_DIR=$work PATH=$(dirname "$hueroll"):/usr/bin:/bin $work/viewer; echo \"[exit \$?]\"; sleep 30"
wait_row 2 "Line 1 of the launch issue"
keys PageDown
wait_row 2 "Line 23 of the launch issue"
page_before=$(screen)

keys X
wid=$(timeout 10 xdotool search --sync --onlyvisible --name '^HUEROLL$' | head -n1)
[ -n "$wid" ] || fail "X opened no HUEROLL window"
wait_for "Executing HUEROLL"

# The band is in the window: frame column c is 3 window pixels wide.
sleep 1
shoot_window "$wid" || fail "no screenshot of the window"
[ "$(pixel $((64 * 3 + 1)) 360)" = FF0000 ] || fail "the window does not show the band (bar 64 is $(pixel 193 360))"
[ "$(pixel $((250 * 3 + 1)) 360)" = 000000 ] || fail "right of the band is not black"

xdotool key --window "$wid" x 2>/dev/null
wait_row 24 "Press any key to return to text viewer"
xdotool search --onlyvisible --name '^HUEROLL$' >/dev/null && fail "the HUEROLL window stayed open"
keys Space
wait_row 2 "Line 23 of the launch issue"
[ "$(screen)" = "$page_before" ] || fail "the viewer is not back on the page it left"
keys q
wait_for "[exit 0]"
echo "PASS"
