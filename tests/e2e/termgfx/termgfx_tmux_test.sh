#!/bin/bash
# Mode 13h in a terminal without a display, end to end in a real tmux: the
# picture drawn with half blocks in direct colour, and the terminal given
# back afterwards (modes, main screen, cursor) on every way out.
#
#   termgfx_tmux_test.sh CASE BIN_DIR      CASE: picture, text_and_back, sigterm
set -u
CASE=$1
BIN=$2
. "$(dirname "$0")/../tmux_driver.sh"
D=$E2E_DIR
HALF_BLOCK="▀"

# Runs "$1" (a program with its environment) between two stty readings;
# the pane's shell writes the exit status to $D/rc.
start_program() {
  rm -f "$D/before" "$D/after" "$D/rc"
  e2e_type "stty -g > $D/before; VELLUM_DISPLAY=terminal $1; echo rc=\$? > $D/rc; stty -g > $D/after"
  e2e_keys Enter
}

wait_end() {
  local i
  for i in $(seq 1 300); do [ -s "$D/after" ] && return 0; sleep 0.05; done
  return 1
}

pane_flag() { tm display-message -p -t e2e "#{$1}"; }
half_block_rows() { e2e_screen | grep -c "$HALF_BLOCK"; }

# The terminal as the shell had it: same modes, the main screen with no
# picture left on it, the cursor shown.
check_given_back() {
  local how=$1
  check "$how: terminal modes as before" cmp -s "$D/before" "$D/after"
  check "$how: the main screen again" test "$(pane_flag alternate_on)" = 0
  check "$how: no half blocks left" test "$(half_block_rows)" = 0
  check "$how: the cursor is shown" test "$(pane_flag cursor_flag)" = 1
}

# GLIDE1: a cyan screen with six sprites, waiting for a key. `$1` is the
# environment the program runs in; `$2` the colour form expected: direct
# colour where COLORTERM says the terminal has it, the 256-colour palette
# otherwise (the tmux-256color terminfo has no direct colour).
picture_in() {
  local env=$1 form=$2
  e2e_start_shell
  start_program "$env $BIN/glide1"
  check "$form: the picture is drawn with half blocks" e2e_wait_for "$HALF_BLOCK"
  sleep 0.3
  e2e_screen >"$D/shown"
  e2e_screen -e >"$D/shown-colours"
  check "$form: graphics on the alternate screen" test "$(pane_flag alternate_on)" = 1
  check "$form: the cursor is hidden" test "$(pane_flag cursor_flag)" = 0
  # 80 x 25 cells: the largest 4:3 picture is 67 x 25 cells, centred.
  check "$form: the picture takes all 25 rows" test "$(grep -c "$HALF_BLOCK" "$D/shown")" = 25
  check "$form: each row is 67 cells wide, from column 7" \
    bash -c "! grep -v '^      ${HALF_BLOCK}\{67\} *\$' '$D/shown' | grep -q ."
  # Colour 3 of the default palette (0, 42, 42) is 0, 170, 170 on the
  # terminal, entry 37 of the 256 colours; cells inside a sprite mix its
  # colours with the cyan.
  if [ "$form" = direct ]; then
    check "direct: the cyan screen" grep -qF "38;2;0;170;170" "$D/shown-colours"
    check "direct: cyan in both halves of a cell" grep -qF "48;2;0;170;170" "$D/shown-colours"
    check "direct: the sprites' colours show" grep -qE "[34]8;2;(1[0-9][0-9]|2[0-9][0-9]);" "$D/shown-colours"
  else
    check "256: the cyan screen" grep -qF "38;5;37" "$D/shown-colours"
    check "256: cyan in both halves of a cell" grep -qF "48;5;37" "$D/shown-colours"
    check "256: no direct colour" bash -c "! grep -qE '[34]8;2;' '$D/shown-colours'"
    check "256: the sprites' colours show" \
      bash -c "grep -oE '[34]8;5;[0-9]+' '$D/shown-colours' | sort -u | grep -vE ';(37|16)\$' | grep -q ."
  fi
  e2e_keys Left  # an extended key: GLIDE1 reads one code and ends
  check "$form: a key ends the program" wait_end
  check "$form: exit status 0" grep -qx "rc=0" "$D/rc"
  check_given_back "$form: after the key"
  tm kill-session -t e2e 2>/dev/null
}

case_picture() {
  picture_in "" 256
  picture_in "COLORTERM=truecolor" direct
  e2e_finish
}

case_text_and_back() {
  e2e_start_shell
  # DISCFILL asks in text mode, draws in mode 13h and ends in text mode.
  start_program "$BIN/discfill"
  check "the question in text mode" e2e_wait_for "Enter number of circles to draw:"
  check "no half blocks in text mode" test "$(half_block_rows)" = 0
  e2e_type "1"
  e2e_keys Enter
  check "the first pass in half blocks" e2e_wait_for "$HALF_BLOCK"
  check "the program ends by itself" wait_end
  check "exit status 0" grep -qx "rc=0" "$D/rc"
  check_given_back "after text, graphics and text"
  e2e_finish
}

case_sigterm() {
  e2e_start_shell
  start_program "$BIN/plasma"
  check "the plasma in half blocks" e2e_wait_for "$HALF_BLOCK"
  pid=$(e2e_program_pid)
  kill -TERM "$pid"
  check "SIGTERM ends it" wait_end
  check "exit status 143" grep -qx "rc=143" "$D/rc"
  check_given_back "after SIGTERM"
  e2e_finish
}

all_rows_drawn() {
  local i
  for i in $(seq 1 50); do [ "$(half_block_rows)" = 25 ] && return 0; sleep 0.1; done
  return 1
}

# A stop from the shell while the picture shows: the terminal is the
# shell's again (main screen, cursor shown, its own modes); after fg the
# picture comes back whole and one key, with no Enter, reaches the program.
case_stop_and_fg() {
  e2e_start_shell
  # The program alone on its command line: a stop then stops just it.
  rm -f "$D/before" "$D/after" "$D/rc"
  e2e_type "stty -g > $D/before"
  e2e_keys Enter
  e2e_type "VELLUM_DISPLAY=terminal $BIN/glide1"
  e2e_keys Enter
  check "the picture in half blocks" e2e_wait_for "$HALF_BLOCK"
  pid=$(e2e_program_pid)
  kill -TSTP "$pid"
  check "the shell's prompt after the stop" e2e_wait_for "Stopped"
  check "stopped: the main screen again" test "$(pane_flag alternate_on)" = 0
  check "stopped: the cursor is shown" test "$(pane_flag cursor_flag)" = 1
  check "stopped: no half blocks left" test "$(half_block_rows)" = 0
  e2e_type "fg"
  e2e_keys Enter
  check "continued: the picture again" e2e_wait_for "$HALF_BLOCK"
  check "continued: all 25 rows" all_rows_drawn
  check "continued: on the alternate screen" test "$(pane_flag alternate_on)" = 1
  e2e_keys Left  # no Enter: the terminal is raw again
  e2e_type "echo rc=\$? > $D/rc; stty -g > $D/after"
  e2e_keys Enter
  check "one key ends the program" wait_end
  check "exit status 0" grep -qx "rc=0" "$D/rc"
  check_given_back "after stop, fg and a key"
  e2e_finish
}

"case_$CASE"
