#!/usr/bin/env bash
# One end-to-end case of the viewer in tmux: viewer_tmux_test.sh CASE VELLUM VELLUM_BUILD
set -u
case_name=$1
vellum=$2
vellum_build=$3

session="vellum-e2e"
. "$(dirname "$0")/../pane_helpers.sh"

# Starts `command` in a detached pane of the given size; the pane stays
# after the program ends so that its exit status can be read.
start() {
  local columns=$1 rows=$2
  shift 2
  tmux_ -f /dev/null new-session -d -s "$session" -x "$columns" -y "$rows" \
    "env VELLUM_DISPLAY=terminal $*; echo \"[exit \$?]\"; sleep 30"
  tmux_ set-option -t "$session" status off >/dev/null
  tmux_ resize-window -t "$session" -x "$columns" -y "$rows" 2>/dev/null
}

small_issue() {
  cat > "$work/small.issue" <<'ISSUE'
.title Small e2e issue
.margin 8
.output none
.info The info window of the e2e issue.
ISSUE
  for i in $(seq 1 40); do echo "Line number $i of the small issue" >> "$work/small.issue"; done
  "$vellum_build" "$work/small.issue" -o "$work/small-vellum" --template "$vellum" >/dev/null ||
    fail "vellum-build could not make the small viewer"
}

case "$case_name" in
  opens_on_menu)
    start 80 25 "$vellum"
    wait_for "Select with arrow keys, Enter to accept, Esc to cancel, Q to quit"
    keys Down Down Enter
    wait_row 25 " L: "
    row 1 | grep -qF "<I>nfo, <M>enu" || fail "no title bar"
    row 1 | grep -qF "§-" || fail "no section title in the title bar"
    keys Escape
    wait_for "Select with arrow keys"
    keys q
    wait_for "[exit 0]"
    ;;
  line_down)
    start 80 25 "$vellum"
    wait_for "Select with arrow keys"
    keys Escape
    wait_row 25 " L:   23"
    second=$(row 3)
    keys Down
    wait_row 25 " L:   24"
    [ "$(row 2)" = "$second" ] || fail "line 2 of the page did not move up to row 2"
    keys PageDown
    wait_row 25 " L:   46"
    keys End
    wait_row 25 "100%"
    keys Home
    wait_row 25 " L:   23"
    keys Q
    wait_for "[exit 0]"
    ;;
  quit_prompt_and_restore)
    small_issue
    start 80 25 "$work/small-vellum"
    wait_row 2 "Line number 1 of the small issue"
    keys i
    wait_for "The info window of the e2e issue."
    keys x
    wait_row 10 "Line number 9 of the small issue"
    keys Escape
    wait_row 25 "Quit? (Y/N) Y"
    keys n
    wait_row 25 " L:   23"
    keys Escape
    wait_row 25 "Quit? (Y/N) Y"
    keys Enter
    wait_for "[exit 0]"
    # The screen is given back cleared: nothing of the viewer is left.
    screen | grep -qF "Line number" && fail "the viewer's page is still on the screen"
    ;;
  colour_argument)
    start 80 25 "$vellum" 19
    wait_for "[exit 0]"
    screen | grep -qF "Valid colours 0..18" || fail "no message for the argument 19"
    ;;
  rows_50)
    start 80 50 "$vellum"
    wait_for "Select with arrow keys"
    wait_row 50 "Select with arrow keys"
    keys Escape
    wait_row 50 " L:   48"
    keys PageDown
    wait_row 50 " L:   95"
    keys q
    wait_for "[exit 0]"
    ;;
  no_menu_issue)
    small_issue
    start 80 25 "$work/small-vellum"
    wait_row 2 "Line number 1 of the small issue"
    row 1 | grep -qF "         <I>nfo" || fail "the title bar offers a menu"
    keys m
    keys Right
    wait_row 2 "«      Line number 1 of"
    for _ in 1 2 3 4 5 6 7; do keys Right; done
    wait_row 2 "«ine number 1 of"
    keys q
    wait_for "[exit 0]"
    ;;
  centred_in_larger_pane)
    # The 80 x 25 screen stands in the middle of a 100 x 30 pane, the
    # cells around it blank in the pane's own colours; a resize centres it
    # anew, and a pane too small shows the notice.
    start 100 30 "$vellum"
    wait_row 27 "Select with arrow keys"
    for n in 1 2 28 29 30; do [ -z "$(row "$n")" ] || fail "row $n beside the screen is not blank"; done
    row 3 | grep -q '^          [^ ]' || fail "the screen's first row does not start in column 11"
    tmux_ capture-pane -e -p -t "$session" | sed -n 3p | grep -q $'^          \e\[' ||
      fail "the margin left of the screen is not in the pane's own colours"
    keys Escape
    wait_row 27 " L:   23"
    line3=$(row 5)
    keys Down
    wait_row 27 " L:   24"
    [ "$(row 4)" = "$line3" ] || fail "after a line down, the page's line 3 is not on row 2 of the screen"
    tmux_ resize-window -t "$session" -x 120 -y 40
    wait_row 32 " L:   24"
    row 8 | grep -q '^                    [^ ]' || fail "after the resize the title bar does not start in column 21"
    [ "$(row 9)" = "          $line3" ] || fail "after the resize the page is not whole"
    tmux_ resize-window -t "$session" -x 79 -y 25
    wait_for "The terminal is too small: 79 x 25."
    tmux_ resize-window -t "$session" -x 80 -y 25
    wait_row 25 " L:   24"
    keys q
    wait_for "[exit 0]"
    ;;
  *)
    echo "unknown case $case_name" >&2
    exit 2
    ;;
esac
echo "ok ($case_name)"
