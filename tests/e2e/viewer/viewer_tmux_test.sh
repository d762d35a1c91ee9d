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
  new_session -x "$columns" -y "$rows" "env VELLUM_DISPLAY=terminal $*; echo \"[exit \$?]\"; sleep 30"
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

# Whether the program in the pane has xterm's SGR mouse reporting on (tmux knows).
mouse_reporting() { tmux_ display -p -t "$session" '#{mouse_sgr_flag}'; }

wait_mouse_reporting() {
  for _ in $(seq 1 100); do
    [ "$(mouse_reporting)" = "$1" ] && return 0
    sleep 0.05
  done
  fail "mouse reporting is not $1"
}

# A mouse report as the terminal sends it: sgr BUTTON COLUMN ROW [m].
sgr() { keys -l $'\e'"[<$1;$2;$3${4:-M}"; }

# The column and row where `text` starts on the screen (characters, not bytes).
place_of() {
  local text=$1 n=0 line
  while IFS= read -r line; do
    n=$((n + 1))
    if [[ $line == *"$text"* ]]; then
      line=${line%%"$text"*}
      echo "$((${#line} + 1)) $n"
      return 0
    fi
  done < <(screen)
  fail "the screen does not show: $text"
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
  help_window)
    start 80 25 "$vellum"
    wait_for "Select with arrow keys"
    keys Escape
    wait_row 25 " L:   23"
    keys PageDown
    wait_row 25 " L:   45"
    page=$(screen)
    for key in F1 '?' h H; do
      keys "$key"
      wait_for "Keys of the reader"
      row 2 | grep -qF "Up, K  /  Down, J, Space   one line up / down" || fail "$key: no key list"
      screen | grep -qF "F1, ?, H                   this help" || fail "$key: the help keys are not listed"
      screen | grep -qE "Printer  VELLUM_PRINTER" || fail "$key: no printer line"
      screen | grep -qF "Mouse    on" || fail "$key: no mouse line"
      screen | grep -qF "Saving   " || fail "$key: no saving line"
      keys x
      wait_screen "$page" "after the help of $key"
    done
    # The wheel does not close it; a key does, and is not acted on.
    keys F1
    wait_for "Keys of the reader"
    sgr 65 40 12
    sleep 0.3
    screen | grep -qF "Keys of the reader" || fail "the wheel closed the help"
    keys Down
    wait_screen "$page" "after the wheel and a key in the help"
    keys q
    wait_for "[exit 0]"
    ;;
  new_keys)
    small_issue
    start 80 25 "$work/small-vellum"
    wait_row 2 "Line number 1 of the small issue"
    keys j
    wait_row 25 " L:   24"
    keys J J k
    wait_row 25 " L:   25"
    keys K b
    wait_row 25 " L:   23"
    keys /
    wait_row 25 "Text to find:"
    keys -l "number 3"
    keys Enter G
    wait_row 4 "Line number 3 of the small issue"
    keys n
    wait_row 25 " L:   40"
    keys q
    wait_for "[exit 0]"
    ;;
  redraw)
    small_issue
    start 80 25 "$work/small-vellum"
    wait_row 2 "Line number 1 of the small issue"
    keys Down
    wait_row 25 " L:   24"
    page=$(screen)
    # Someone else writes over the terminal; Ctrl-L puts the screen back whole.
    tty=$(tmux_ display -p -t "$session" '#{pane_tty}')
    printf '\033[2J\033[5;5HSPOILT BY ANOTHER PROGRAM\033[20;1HMORE OF IT' >"$tty"
    wait_for "SPOILT BY ANOTHER PROGRAM"
    keys C-l
    wait_screen "$page" "after Ctrl-L"
    keys q
    wait_for "[exit 0]"
    ;;
  ctrl_c_menu)
    # The terminal is given back as Q gives it, mouse reporting off, exit
    # status 130; from the section menu here, from the page below.
    start 80 25 "$vellum"
    wait_for "Select with arrow keys"
    wait_mouse_reporting 1
    keys C-c
    wait_for "[exit 130]"
    screen | grep -qF "Select with arrow keys" && fail "the menu is still on the screen"
    [ "$(mouse_reporting)" = 0 ] || fail "mouse reporting is still on after Ctrl-C"
    ;;
  ctrl_c_page)
    small_issue
    start 80 25 "$work/small-vellum"
    wait_row 2 "Line number 1 of the small issue"
    keys Down
    wait_row 25 " L:   24"
    keys C-c
    wait_for "[exit 130]"
    screen | grep -qF "Line number" && fail "the page is still on the screen"
    [ "$(mouse_reporting)" = 0 ] || fail "mouse reporting is still on after Ctrl-C"
    ;;
  ctrl_z)
    small_issue
    new_session -x 80 -y 25 \
      "env -i PATH=\"$PATH\" HOME=\"$work\" HISTFILE= TERM=tmux-256color PS1='$ ' VELLUM_DISPLAY=terminal bash --norc --noprofile -i"
    wait_for '$'
    keys -l "$work/small-vellum"
    keys Enter
    wait_row 2 "Line number 1 of the small issue"
    keys j j
    wait_row 25 " L:   25"
    wait_mouse_reporting 1
    page=$(screen)
    keys C-z
    wait_for "Stopped"
    [ "$(mouse_reporting)" = 0 ] || fail "mouse reporting is still on for the shell"
    keys -l "fg"
    keys Enter
    wait_screen "$page" "after fg"
    wait_mouse_reporting 1
    keys j
    wait_row 25 " L:   26"
    keys q
    wait_for '$'
    keys -l 'echo "[exit $?]"'
    keys Enter
    wait_for "[exit 0]"
    ;;
  mouse)
    start 80 25 "$vellum"
    wait_for "Select with arrow keys"
    wait_mouse_reporting 1
    # A click on an entry of the section menu chooses it.
    read -r column line < <(place_of "How to read this issue")
    sgr 0 "$((column + 3))" "$line"
    sgr 0 "$((column + 3))" "$line" m
    wait_row 1 "§-How to read this issue"
    top=$(row 25 | cut -c1-9)
    # The wheel: three lines down, three up.
    sgr 65 40 12
    wait_row 25 "$(printf ' L: %4d' $(( ${top#*L:} + 3 )))"
    sgr 64 40 12
    wait_row 25 "$top"
    # In the menu the wheel moves the bar: one down from the last choice.
    keys m
    wait_for "Select with arrow keys"
    sgr 65 40 12
    keys Enter
    wait_row 1 "§-Mode 13h"
    keys q
    wait_for "[exit 0]"
    ;;
  mouse_off)
    small_issue
    start 80 25 VELLUM_MOUSE=off "$work/small-vellum"
    wait_row 2 "Line number 1 of the small issue"
    sleep 0.2
    [ "$(mouse_reporting)" = 0 ] || fail "mouse reporting is on with VELLUM_MOUSE=off"
    # A report the terminal sends anyway is neither scrolling nor keys.
    sgr 65 40 12
    keys Down
    wait_row 25 " L:   24"
    sleep 0.2
    row 25 | grep -qF " L:   24" || fail "the wheel scrolled with the mouse off"
    keys q
    wait_for "[exit 0]"
    ;;
  *)
    echo "unknown case $case_name" >&2
    exit 2
    ;;
esac
echo "ok ($case_name)"
