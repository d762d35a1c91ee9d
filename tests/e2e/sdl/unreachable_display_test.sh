#!/usr/bin/env bash
# A display that is named but not there (a stale DISPLAY): the demo draws in
# the terminal instead, and no window system's complaint is written over
# the picture or left on the terminal afterwards. With a stale Wayland
# display named too, the picture still comes to the terminal rather than
# to an invisible window.
# Usage: unreachable_display_test.sh GLIDE1
set -u
program=$1

case_name="unreachable_display"
session="vellum-no-display"
. "$(dirname "$0")/../pane_helpers.sh"
. "$e2e_dir/xvfb_helpers.sh"

display=$(unused_display) || { echo "no unused display number here: skipped"; exit 77; }

run() {  # environment settings for the program
  [ -n "$socket" ] && tmux_ kill-server
  new_session -x 80 -y 25 \
    "env -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER $1 ASAN_OPTIONS=${ASAN_OPTIONS:-} $program 2>$work/err; echo \"[exit \$?]\"; sleep 30"
}

run "DISPLAY=$display"
wait_for "▀"
sleep 0.3
[ -s "$work/err" ] && fail "a complaint is written over the picture: $(cat "$work/err")"
keys Space
wait_for "[exit 0]"
[ "$(screen | grep -c .)" = 1 ] || fail "more than the exit line is left on the terminal"

case_name="unreachable_display_and_wayland"
run "DISPLAY=$display WAYLAND_DISPLAY=vellum-none"
wait_for "▀"
keys Space
wait_for "[exit 0]"
echo "PASS"
