#!/bin/bash
# The terminal host end to end, in a real tmux: the key table, the glyphs
# and colours, the screen against the headless run of the same keys, the
# terminal given back on every way out, a stop and a resize.
#
#   terminal_e2e.sh CASE SCREEN_TEST     CASE: keys, screen, restore, signals, stop, resize
set -u
CASE=$1
ST=$2
. "$(dirname "$0")/tmux_driver.sh"
D=$E2E_DIR

# Runs the screen test with TERM=$1 (and further environment in $2), logging keys to $D/keys.
start_screen_test() {
  rm -f "$D/keys" "$D/rc"
  e2e_type "env TERM=$1 ${2:-} $ST --log $D/keys; echo rc=\$? > $D/rc"
  e2e_keys Enter
  e2e_wait_for "Screen test" || { echo "FAIL: the screen test did not start"; e2e_screen; exit 1; }
}

quit_screen_test() {
  e2e_keys C-q
  for i in $(seq 1 100); do [ -s "$D/rc" ] && break; sleep 0.05; done
}

# The log must read exactly as expected (the quit key last).
expect_log() {
  local what=$1 expected=$2
  e2e_wait_lines "$D/keys" "$(printf '%s\n' "$expected" | wc -l)"
  if diff <(printf '%s\n' "$expected") "$D/keys" >"$D/diff"; then
    echo "ok: $what"
  else
    echo "FAIL: $what"
    cat "$D/diff"
    E2E_FAILURES=$((E2E_FAILURES + 1))
  fi
}

case_keys() {
  e2e_start_shell
  # tmux sends its own (xterm) forms whatever TERM says. (Ctrl-C, Ctrl-Z
  # and Ctrl-\ are no keys of a program: see the signals and stop cases.)
  start_screen_test xterm-256color
  e2e_keys F1 F5 F12 S-F1 S-F3 C-Left C-Right C-PgUp C-PgDn BTab Home End PPage NPage IC DC \
    Up Down Left Right M-c Enter BSpace Tab C-b
  sleep 0.3
  e2e_keys Escape
  sleep 0.3
  e2e_type "x"
  e2e_hex 1b 5b 32 35 7e  # F13, which xterm means as Shift-F1
  quit_screen_test
  expect_log "keys as tmux sends them" "00/3B F1
00/3F F5
00/86 F12
00/54 S-F1
00/56 S-F3
00/73 C-Left
00/74 C-Right
00/84 C-PgUp
00/76 C-PgDn
00/0F S-Tab
00/47 Home
00/4F End
00/49 PgUp
00/51 PgDn
00/52 Ins
00/53 Del
00/48 Up
00/50 Down
00/4B Left
00/4D Right
00/2E A-c
0D Enter
08 Backspace
09 Tab
02 C-b
1B Esc
78 x
00/54 S-F1
11 C-q"

  start_screen_test rxvt-unicode-256color
  e2e_hex 1b 5b 31 31 7e  # F1
  e2e_hex 1b 5b 32 35 7e  # F13: Shift-F3 on rxvt
  e2e_hex 1b 5b 37 7e     # Home
  e2e_hex 1b 4f 64        # Ctrl-Left
  e2e_hex 1b 5b 35 5e     # Ctrl-PgUp
  e2e_hex 1b 5b 32 33 24  # Shift-F11
  quit_screen_test
  expect_log "keys as rxvt sends them" "00/3B F1
00/56 S-F3
00/47 Home
00/73 C-Left
00/84 C-PgUp
00/87 S-F11
11 C-q"

  start_screen_test linux
  e2e_hex 1b 5b 5b 41     # F1
  e2e_hex 1b 5b 5b 45     # F5
  e2e_hex 1b 5b 32 35 7e  # F13: Shift-F3 on the console
  e2e_hex 1b 5b 31 7e     # Home
  e2e_hex 1b 5b 33 7e     # Del
  quit_screen_test
  expect_log "keys as the Linux console sends them" "00/3B F1
00/3F F5
00/56 S-F3
00/47 Home
00/53 Del
11 C-q"

  # Standard input a pipe: the keys still come from the terminal.
  rm -f "$D/keys" "$D/rc"
  e2e_type "echo piped | env TERM=xterm-256color $ST --log $D/keys; echo rc=\$? > $D/rc"
  e2e_keys Enter
  e2e_wait_for "Screen test" || { echo "FAIL: the screen test did not start with a pipe"; exit 1; }
  e2e_type "k"
  quit_screen_test
  expect_log "keys with standard input a pipe" "6B k
11 C-q"
  e2e_finish
}

case_screen() {
  e2e_start_shell
  start_screen_test tmux-256color COLORTERM=truecolor
  e2e_keys F1 a BTab
  e2e_wait_lines "$D/keys" 3
  sleep 0.2
  e2e_screen >"$D/shown"
  e2e_screen -e >"$D/shown-colours"
  quit_screen_test
  # The same keys without a terminal: the snapshot is what the memory held.
  VELLUM_DISPLAY=headless VELLUM_KEYS="F1 a S-Tab" VELLUM_SNAPSHOT="$D/snap.txt" "$ST" 2>/dev/null
  # (FFh is sent as a plain blank, which it looks like.)
  head -n 25 "$D/snap.txt" | sed 's/\xc2\xa0/ /g; s/ *$//' >"$D/memory"
  sed 's/ *$//' "$D/shown" | head -n 25 >"$D/shown-trimmed"
  check "the terminal shows exactly the text memory" diff "$D/memory" "$D/shown-trimmed"
  for glyphs in "☺ ☻ ♥ ♦ ♣ ♠ •" "░ ▒ ▓ │ ┤" "α ß Γ π Σ σ µ" "≡ ± ≥ ≤ ⌠ ⌡ ÷" "╔═" "► ◄ ↕ ‼ ¶ §"; do
    check "glyphs $glyphs" grep -qF "$glyphs" "$D/shown"
  done
  check "brown in direct colour" grep -qF "38;2;170;85;0" "$D/shown-colours"
  check "brown background in direct colour" grep -qF "48;2;170;85;0" "$D/shown-colours"
  check "bright background (blink off)" grep -qF "48;2;255;255;85" "$D/shown-colours"

  start_screen_test tmux-256color VELLUM_COLORS=256
  e2e_screen -e >"$D/shown-256"
  quit_screen_test
  check "brown as palette entry 130" grep -qF "38;5;130" "$D/shown-256"
  check "no palette entries below 16" bash -c "! grep -Eq '[34]8;5;([0-9]|1[0-5])m' '$D/shown-256'"
  e2e_finish
}

# Starts the screen test between two stty readings; the pane's shell writes
# the exit status to $D/rc.
start_between_stty() {
  rm -f "$D/before" "$D/after" "$D/rc"
  e2e_type "stty -g > $D/before; env TERM=xterm-256color $ST; echo rc=\$? > $D/rc; stty -g > $D/after"
  e2e_keys Enter
  e2e_wait_for "Screen test" || { echo "FAIL: the screen test did not start"; exit 1; }
}

screen_test_gone() { ! e2e_screen | grep -q 'Screen test'; }

wait_rc() {
  for i in $(seq 1 100); do [ -s "$D/after" ] && return 0; sleep 0.05; done
  return 1
}

case_restore() {
  e2e_start_shell
  start_between_stty
  e2e_keys C-q
  wait_rc
  check "normal end: exit status 0" grep -qx "rc=0" "$D/rc"
  check "normal end: terminal modes as before" cmp -s "$D/before" "$D/after"
  check "normal end: the alternate screen is left" screen_test_gone
  e2e_finish
}

case_signals() {
  e2e_start_shell
  # SEGV and ABRT stand for a fatal error: the terminal is given back before
  # the default action. The raw terminal's Ctrl-C and Ctrl-\ are its INT and QUIT.
  for sig in TERM INT HUP QUIT SEGV ABRT C-c 'C-\'; do
    start_between_stty
    pid=$(e2e_program_pid)
    case $sig in
      C-c) e2e_keys C-c; code=130; what=$sig ;;
      C-*) e2e_keys "$sig"; code=131; what=$sig ;;
      *) kill -"$sig" "$pid"; code=$((128 + $(kill -l "$sig"))); what=SIG$sig ;;
    esac
    wait_rc
    check "$what: exit status $code" grep -qx "rc=$code" "$D/rc"
    check "$what: terminal modes as before" cmp -s "$D/before" "$D/after"
    check "$what: the alternate screen is left" screen_test_gone
    e2e_type "clear"
    e2e_keys Enter
  done
  e2e_finish
}

case_stop() {
  e2e_start_shell
  # The shell's stop signal, and the raw terminal's Ctrl-Z.
  for stop in signal key; do
    start_between_stty
    pid=$(e2e_program_pid)
    if [ "$stop" = signal ]; then kill -TSTP "$pid"; else e2e_keys C-z; fi
    check "a stop ($stop) gives the shell back" e2e_wait_for "Stopped"
    e2e_type "stty -g > $D/during; fg"
    e2e_keys Enter
    check "continued: the screen is drawn again" e2e_wait_for "Screen test"
    check "continued: the glyphs are back" e2e_wait_for "α ß Γ π"
    e2e_keys C-q
    # A stopped job leaves the rest of its command line: read the modes again.
    e2e_wait_for '^\$ ?$' >/dev/null
    e2e_type "echo rc=\$? > $D/rc; stty -g > $D/after"
    e2e_keys Enter
    wait_rc
    check "stopped: terminal modes as before" cmp -s "$D/before" "$D/during"
    check "after the stop: exit status 0 and modes as before" bash -c "grep -qx rc=0 '$D/rc' && cmp -s '$D/before' '$D/after'"
    e2e_type "clear"
    e2e_keys Enter
  done
  e2e_finish
}

case_resize() {
  e2e_start_shell
  start_screen_test xterm-256color
  tm resize-window -t e2e -x 60 -y 20
  check "a small terminal shows the notice" e2e_wait_for "too small: 60 x 20"
  tm resize-window -t e2e -x 80 -y 25
  check "large enough again: the screen is back" e2e_wait_for "Screen test"
  check "large enough again: all of it" e2e_wait_for "Last key"
  quit_screen_test
  e2e_finish
}

"case_$CASE"
