# Helpers for one program in a private tmux pane, sourced by the e2e scripts
# after they set `case_name` and `session`: the test's own folders (as
# work_helpers.sh makes them), a tmux server of this test alone for each
# session, reading rows of the pane and waiting for text on it.

. "$(dirname "${BASH_SOURCE[0]}")/work_helpers.sh"

# The screens hold UTF-8 glyphs: grep and tmux must read them as characters
# whatever locale the caller has (a fresh system may have none set).
export LC_ALL=C.UTF-8

servers=0
socket=
tmux_() { tmux -S "$socket" "$@"; }

# Starts the session in a detached pane working in $work, so that what it
# runs may name the test's files shortly: new_session NEW-SESSION-ARGS...
# Each session has a server and a socket of its own: a server whose last
# session has ended goes away in its own time, and a new session on its
# socket could meet it still exiting.
new_session() {
  servers=$((servers + 1))
  socket=$sockets/tmux-$servers
  tmux_ -f /dev/null new-session -d -s "$session" -c "$work" "$@" || fail "tmux did not start"
  tmux_ set-option -t "$session" status off >/dev/null
}

fail() {
  echo "FAIL ($case_name): $*" >&2
  echo "--- screen ---" >&2
  [ -n "$socket" ] && tmux_ capture-pane -p -t "$session" >&2 2>/dev/null
  exit 1
}

screen() { tmux_ capture-pane -p -t "$session"; }
row() { screen | sed -n "$1p"; }
keys() { tmux_ send-keys -t "$session" "$@"; }

# Makes $work/viewer from a 60-line issue whose line 30 is the link `$1`
# (needs $vellum and $vellum_build).
make_viewer() {
  {
    printf '.title Launch e2e issue\n.margin 8\n.output none\n'
    for i in $(seq 1 29); do echo "Line $i of the launch issue"; done
    echo "$1"
    for i in $(seq 31 60); do echo "Line $i of the launch issue"; done
  } > "$work/launch.issue"
  "$vellum_build" "$work/launch.issue" -o "$work/viewer" --template "$vellum" >/dev/null ||
    fail "vellum-build could not make the viewer"
}

# Waits until the screen shows `text` (a fixed string).
wait_for() {
  local text=$1
  for _ in $(seq 1 200); do
    screen | grep -qF -- "$text" && return 0
    sleep 0.05
  done
  fail "the screen never showed: $text"
}

# Waits until the whole screen is `expected` again; what differs is shown.
wait_screen() {
  local expected=$1 what=$2
  for _ in $(seq 1 100); do
    [ "$(screen)" = "$expected" ] && return 0
    sleep 0.05
  done
  diff <(echo "$expected") <(screen) >&2
  fail "$what: the screen is not as it was"
}

# Waits until row `n` shows `text`.
wait_row() {
  local n=$1 text=$2
  for _ in $(seq 1 200); do
    row "$n" | grep -qF -- "$text" && return 0
    sleep 0.05
  done
  fail "row $n never showed: $text (it shows: $(row "$n"))"
}
