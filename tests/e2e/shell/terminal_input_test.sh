#!/usr/bin/env bash
# vellum among other programs of the shell, in a real terminal (tmux):
# with its input from a pipe it still reads keys from the terminal (the "q"
# in the pipe does not quit it), and with its output in a file it writes the
# issue there and nothing to the terminal.
#   terminal_input_test.sh VELLUM
set -u
vellum=$1
command -v tmux >/dev/null || exit 77
case_name=terminal_input
session=shell-input
. "$(dirname "$0")/../pane_helpers.sh"

run_in_pane() {
  new_session -x 80 -y 25 "env -u VELLUM_DISPLAY -u VELLUM_KEYS -u VELLUM_SNAPSHOT $1; echo \"[exit \$?]\"; sleep 30"
}

# Input from a pipe: the keys come from the terminal.
run_in_pane "printf 'q\\nq\\n' | $vellum"
wait_for "Select with arrow keys, Enter to accept, Esc to cancel, Q to quit"
keys Escape
wait_row 25 " L: "
keys Down
wait_row 25 " L:   24"
screen | grep -qF "[exit" && fail "vellum ended before its keys"
keys q
wait_for "[exit 0]"
tmux_ kill-server

# Output to a file from a terminal: the issue in the file, the pane untouched.
run_in_pane "$vellum </dev/null >$work/issue.txt"
wait_for "[exit 0]"
[ "$(screen | grep -c .)" = 1 ] || fail "vellum wrote to the terminal while its output went to a file"
grep -q "THE DISK MAGAZINE" "$work/issue.txt" || fail "the file does not hold the issue"
echo ok
