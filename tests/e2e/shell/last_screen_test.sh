#!/usr/bin/env bash
# A program started from the shell leaves its last text screen in the
# terminal when it ends, as it would on the PC: DISCFILL's refusal of 0 stays
# readable under the shell's next prompt. In a larger terminal the screen
# runs centred, and what it leaves is left-aligned, as printed output is.
#   last_screen_test.sh DISCFILL
set -u
discfill=$1
command -v tmux >/dev/null || exit 77
case_name=last_screen_stays
session=shell
. "$(dirname "$0")/../pane_helpers.sh"

for size in "80 25" "100 30"; do
  set -- $size
  session=shell-$1
  new_session -x "$1" -y "$2" "env VELLUM_DISPLAY=terminal $discfill; echo \"[exit \$?]\"; sleep 30"
  tmux_ resize-window -t "$session" -x "$1" -y "$2" 2>/dev/null
  margin=$(printf "%$((($1 - 80) / 2))s" "")
  wait_for "Enter number of circles to draw:"
  screen | grep -qF -- "${margin}*** FILLED CIRCLE DRAWING DEMO ***" || fail "$1 x $2: the screen is not centred"
  keys 0 Enter
  wait_for "[exit 1]"
  for text in "*** FILLED CIRCLE DRAWING DEMO ***" "Enter number of circles to draw: 0" "That's not a valid number!"; do
    screen | grep -qxF -- "$text" || fail "$1 x $2: gone after the end, or not left-aligned: $text"
  done
done
echo ok
