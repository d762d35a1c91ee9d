#!/usr/bin/env bash
# A program started from the shell leaves its last text screen in the
# terminal when it ends, as it would on the PC: DISCFILL's refusal of 0 stays
# readable under the shell's next prompt.
#   last_screen_test.sh DISCFILL
set -u
discfill=$1
command -v tmux >/dev/null || exit 77
work=$(mktemp -d)
socket="$work/tmux.sock"
tmux_() { tmux -S "$socket" "$@"; }
trap 'tmux_ kill-server 2>/dev/null; rm -rf "$work"' EXIT

tmux_ -f /dev/null new-session -d -s shell -x 80 -y 25 \
  "env VELLUM_DISPLAY=terminal $discfill; echo \"[exit \$?]\"; sleep 30"
screen() { tmux_ capture-pane -p -t shell; }
wait_for() {
  for _ in $(seq 1 100); do
    screen | grep -qF -- "$1" && return 0
    sleep 0.05
  done
  echo "FAIL: the screen never showed: $1" >&2
  screen >&2
  exit 1
}
wait_for "Enter number of circles to draw:"
tmux_ send-keys -t shell 0 Enter
wait_for "[exit 1]"
for text in "*** FILLED CIRCLE DRAWING DEMO ***" "Enter number of circles to draw: 0" "That's not a valid number!"; do
  screen | grep -qF -- "$text" || { echo "FAIL: gone after the end: $text" >&2; screen >&2; exit 1; }
done
echo ok
