#!/usr/bin/env bash
# The keys of job control in a real terminal (tmux, an interactive bash with
# job control), with the program started under a parent of its own job
# (sh -c, make), as `make run` starts the viewer:
#   job_control_test.sh CASE VELLUM VELLUM_BUILD DISCFILL
#
# viewer_states  In every state of the viewer, Ctrl-Z stops the whole job
#                and gives the shell the terminal back; fg brings back that
#                very screen; then Ctrl-C ends the viewer with 130, the
#                terminal's modes as they were and nothing half-made left.
# parents        Ctrl-Z under sh -c and under make: the shell gets the
#                terminal back, fg carries on.
# discfill       A paced pass of DISCFILL ends at once on SIGTERM, SIGINT,
#                Ctrl-C and Ctrl-\, and stops for the shell on Ctrl-Z.
set -u
case_name=$1
vellum=$2
vellum_build=$3
discfill=$4

session="job-control"
. "$(dirname "$0")/../pane_helpers.sh"

mkdir -p "$work/out"

# An interactive shell without start-up files in an 80 x 25 pane, in $work.
start_shell() {
  new_session -x 80 -y 25 \
    "env -i PATH=\"$(dirname "$discfill"):$PATH\" HOME=\"$work\" HISTFILE= TERM=tmux-256color PS1='$ ' bash --norc --noprofile -i"
  tmux_ resize-window -t "$session" -x 80 -y 25 2>/dev/null
  wait_for '$'
  type_line "stty -g > before"
  wait_file before
}

type_line() {
  keys -l "$1"
  keys Enter
}

wait_file() {
  for _ in $(seq 1 200); do
    [ -s "$work/$1" ] && return 0
    sleep 0.05
  done
  fail "$1 was never written"
}

mouse_reporting() { tmux_ display -p -t "$session" '#{mouse_sgr_flag}'; }

# The pids of the job in the foreground of the pane's shell: its parent
# (sh, make) and the program under it.
job_pids() {
  local shell_pid
  shell_pid=$(tmux_ list-panes -t "$session" -F '#{pane_pid}')
  pgrep -P "$shell_pid"
}

# Every process of the job stopped (state T): the shell saw the whole job stop.
job_stopped() {
  local pid all="" state
  for pid in $(job_pids) $(for p in $(job_pids); do pgrep -P "$p"; done); do
    state=$(ps -o stat= -p "$pid" 2>/dev/null) || continue
    all="$all$pid:$state "
    case $state in T*) ;; *) echo "running: $all" >&2; return 1 ;; esac
  done
  [ -n "$all" ]
}

# Presses keys one at a time; after Esc a pause, so that the next key is not
# read as Alt and that key.
press() {
  local key
  for key in "$@"; do
    keys "$key"
    [ "$key" = Escape ] && sleep 0.15
  done
}

# stop_and_come_back WHAT: Ctrl-Z gives the shell the terminal, the whole
# job stopped; fg brings back exactly the screen that was there.
stop_and_come_back() {
  local what=$1 before
  before=$(screen)
  keys C-z
  wait_for "Stopped"
  job_stopped || fail "$what: not all of the job stopped"
  [ "$(mouse_reporting)" = 0 ] || fail "$what: mouse reporting is still on for the shell"
  type_line "fg"
  wait_screen "$before" "$what: after fg"
}

# end_with_ctrl_c WHAT: Ctrl-C ends the program with 130 and the terminal's
# modes are those the shell had.
end_with_ctrl_c() {
  local what=$1
  keys C-c
  wait_for "[exit 130]"
  rm -f "$work/after"
  type_line "stty -g > after"
  wait_file after
  cmp -s "$work/before" "$work/after" || fail "$what: the terminal's modes are not given back"
  type_line "clear"
}

# The viewer's states: a name, the keys from the start, and what the screen
# shows there. Names are relative to the work folder, where the viewer runs.
printf 'there\n' > "$work/out/there.txt"
states=(
  "the section menu||Select with arrow keys"
  "a page|Escape| L: "
  "the find prompt|Escape F|Text to find:"
  "the global or local question|Escape F x y z z y Enter|<G>lobal or <L>ocal search?"
  "a failed search's message|Escape F x y z z y Enter G|Global search unsuccessful"
  "the save's scope question|Escape T|<W>hole manuscript"
  "the file name prompt|Escape T W|Filename to send to:"
  "the overwrite question|Escape T W o u t / t h e r e . t x t Enter|Overwrite?"
  "the cannot-create message|Escape T W o u t / n o / x Enter|Cannot create out/no/x"
  "a save that stalls|Escape T W s t a l l Enter Enter|sending text to stall"
  "the printer family question|Escape P|<H>ewlett Packard"
  "the print scope question|Escape P E|<W>hole manuscript"
  "the page length prompt|Escape P E W|Printing page length:"
  "the pause question|Escape P E W Enter|Pause after each page"
  "a print job that stalls|Escape P E W Enter N N|PRINTING (press Esc to cancel)"
  "the info window|Escape I|Issue 1, March 1994"
  "the help window|Escape F1|Keys of the reader"
  "the help over the menu|F1|Keys of the reader"
)

case "$case_name" in
  viewer_states)
    # Pipes that are never read: a save and a print job to them stall.
    mkfifo "$work/stall" "$work/printer-stall"
    exec 7<>"$work/stall" 8<>"$work/printer-stall"
    start_shell
    for state in "${states[@]}"; do
      IFS='|' read -r name path text <<<"$state"
      printer=$work/out/printed
      [ "$name" = "a print job that stalls" ] && printer=$work/printer-stall
      type_line "sh -c 'VELLUM_DISPLAY=terminal VELLUM_PRINTER=$printer $vellum; echo \"[exit \$?]\"'"
      wait_for "Select with arrow keys"
      # shellcheck disable=SC2086
      press $path
      wait_for "$text"
      [ "$(mouse_reporting)" = 1 ] || fail "$name: no mouse reporting"
      stop_and_come_back "$name"
      for _ in $(seq 1 40); do [ "$(mouse_reporting)" = 1 ] && break; sleep 0.05; done
      [ "$(mouse_reporting)" = 1 ] || fail "$name: mouse reporting is not back after fg"
      end_with_ctrl_c "$name"
      leftovers=$(ls -A "$work/out" | grep -vx -e there.txt -e printed)
      [ -z "$leftovers" ] || fail "$name: left behind: $leftovers"
      [ -p "$work/stall" ] || fail "$name: the pipe was replaced"
      echo "ok: $name"
    done

    # The return prompt after a program (one of this PC, whose screen is the
    # viewer's: all of it comes back), and the quit question of an issue
    # without a menu.
    make_viewer "[X:DISCFILL]Run the demo"
    for name in "the return prompt" "the quit question"; do
      type_line "sh -c 'VELLUM_DISPLAY=terminal ./viewer; echo \"[exit \$?]\"'"
      wait_row 2 "Line 1 of the launch issue"
      if [ "$name" = "the return prompt" ]; then
        press PageDown X
        wait_for "Enter number of circles to draw:"
        press 0 Enter
        wait_for "Press any key to return to text viewer"
      else
        press Escape
        wait_for "Quit? (Y/N)"
      fi
      stop_and_come_back "$name"
      end_with_ctrl_c "$name"
      echo "ok: $name"
    done
    ;;
  parents)
    # (The status is told inside the job: bash goes on with the rest of a
    # command line when its job stops.)
    printf 'run:\n\t@VELLUM_DISPLAY=terminal $(VIEWER); echo "[exit $$?]"\n' > "$work/Makefile"
    start_shell
    for parent in "sh -c 'VELLUM_DISPLAY=terminal $vellum; echo \"[exit \$?]\"'" "make -s run VIEWER=$vellum"; do
      type_line "$parent"
      wait_for "Select with arrow keys"
      press Down
      stop_and_come_back "${parent%% *}"
      press Enter
      wait_row 25 " L: "
      keys q
      wait_for "[exit 0]"
      type_line "clear"
      echo "ok: ${parent%% *}"
    done
    ;;
  discfill)
    start_shell
    # A pass of 200 circles takes about 14 s at `lower`; it starts 3 s after
    # the count. Each end must come within a second and a half, not at the
    # end of the pass.
    for end in TERM INT C-c 'C-\'; do
      type_line "sh -c 'VELLUM_DISPLAY=terminal VELLUM_SPEED=lower $discfill; echo \"[exit \$?]\"'"
      wait_for "Enter number of circles to draw:"
      keys -l 200
      keys Enter
      sleep 4.5
      case $end in
        C-*) keys "$end" ;;
        *) pkill -"$end" -P "$(job_pids)" || fail "$end: no DISCFILL to signal" ;;
      esac
      case $end in TERM) code=143 ;; INT | C-c) code=130 ;; *) code=131 ;; esac
      for _ in $(seq 1 30); do screen | grep -qF "[exit $code]" && break; sleep 0.05; done
      screen | grep -qF "[exit $code]" || fail "$end did not end the paced pass at once with $code"
      rm -f "$work/after"
      type_line "stty -g > after"
      wait_file after
      cmp -s "$work/before" "$work/after" || fail "$end: the terminal's modes are not given back"
      type_line "clear"
      echo "ok: $end"
    done
    # Ctrl-Z in the pass stops the job; fg goes on with the pass; and at the
    # count prompt the same, where Ctrl-C then ends it.
    type_line "sh -c 'VELLUM_DISPLAY=terminal VELLUM_SPEED=lower $discfill; echo \"[exit \$?]\"'"
    wait_for "Enter number of circles to draw:"
    stop_and_come_back "the count prompt"
    keys -l 200
    keys Enter
    sleep 4.5
    keys C-z
    wait_for "Stopped"
    job_stopped || fail "the pass: not all of the job stopped"
    type_line "fg"
    sleep 1
    screen | grep -qF "[exit" && fail "the pass ended after fg"
    screen | grep -q '▀\|▄\|█' || fail "the picture is not back after fg"
    end_with_ctrl_c "the pass after fg"
    echo "ok: Ctrl-Z"
    ;;
  *)
    echo "unknown case $case_name" >&2
    exit 2
    ;;
esac
echo "ok ($case_name)"
