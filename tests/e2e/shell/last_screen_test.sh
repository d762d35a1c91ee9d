#!/usr/bin/env bash
# A program started from the shell leaves its last text screen in the
# terminal when it ends, as it would on the PC: DISCFILL's refusal of 0 stays
# readable under the shell's next prompt.
#   last_screen_test.sh DISCFILL
set -u
discfill=$1
command -v tmux >/dev/null || exit 77
case_name=last_screen_stays
session=shell
. "$(dirname "$0")/../pane_helpers.sh"

tmux_ -f /dev/null new-session -d -s "$session" -x 80 -y 25 \
  "env VELLUM_DISPLAY=terminal $discfill; echo \"[exit \$?]\"; sleep 30"
wait_for "Enter number of circles to draw:"
keys 0 Enter
wait_for "[exit 1]"
for text in "*** FILLED CIRCLE DRAWING DEMO ***" "Enter number of circles to draw: 0" "That's not a valid number!"; do
  screen | grep -qF -- "$text" || fail "gone after the end: $text"
done
echo ok
