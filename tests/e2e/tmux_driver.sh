# Helpers for driving a program in a real tmux: a private server for each
# shell, keys through send-keys, the screen through capture-pane. Sourced by
# the e2e scripts. Exit status 77 means "skipped" (no tmux here).

command -v tmux >/dev/null 2>&1 || { echo "tmux is not installed: skipped"; exit 77; }

# The test's own folders (E2E_DIR), its tmux servers ended with it.
. "$(dirname "${BASH_SOURCE[0]}")/work_helpers.sh"

# The screens hold UTF-8 glyphs: grep and tmux must read them as characters
# whatever locale the caller has (a fresh system may have none set).
export LC_ALL=C.UTF-8

E2E_DIR=$work
E2E_SERVERS=0
E2E_SOCKET=
E2E_FAILURES=0

tm() { tmux -S "$E2E_SOCKET" "$@"; }

# Starts a session of 80 x 25 running an interactive shell without start-up
# files, so job control works. Each shell has a tmux server and a socket of
# its own: a server whose last session has ended goes away in its own time,
# and a new session on its socket could meet it still exiting.
e2e_start_shell() {
  E2E_SERVERS=$((E2E_SERVERS + 1))
  E2E_SOCKET=$sockets/tmux-$E2E_SERVERS
  tm -f /dev/null new-session -d -s e2e -c "$E2E_DIR" -x "${E2E_COLUMNS:-80}" -y "${E2E_ROWS:-25}" \
    "env -i PATH=\"$PATH\" HOME=\"$E2E_DIR\" HISTFILE= TERM=tmux-256color PS1='$ ' bash --norc --noprofile -i"
  tm set-option -t e2e status off >/dev/null
  e2e_wait_for '\$' || { echo "FAIL: the shell did not start"; exit 1; }
}

e2e_type() { tm send-keys -t e2e -l "$1"; }
e2e_keys() { tm send-keys -t e2e "$@"; }
e2e_hex() { tm send-keys -t e2e -H "$@"; }
e2e_screen() { tm capture-pane -p -t e2e "$@"; }

# Waits (up to 10 s) until the screen shows the extended regular expression.
e2e_wait_for() {
  local i
  for i in $(seq 1 200); do
    e2e_screen | grep -Eq -- "$1" && return 0
    sleep 0.05
  done
  return 1
}

# Waits until a file has at least N lines.
e2e_wait_lines() {
  local file=$1 count=$2 i
  for i in $(seq 1 200); do
    [ -f "$file" ] && [ "$(wc -l <"$file")" -ge "$count" ] && return 0
    sleep 0.05
  done
  return 1
}

# The pid of the program the pane's shell runs in the foreground.
e2e_program_pid() {
  local shell_pid
  shell_pid=$(tm list-panes -t e2e -F '#{pane_pid}')
  pgrep -P "$shell_pid" | head -n 1
}

check() {  # check DESCRIPTION COMMAND...
  local what=$1
  shift
  if "$@"; then
    echo "ok: $what"
  else
    echo "FAIL: $what"
    E2E_FAILURES=$((E2E_FAILURES + 1))
  fi
}

e2e_finish() {
  if [ "$E2E_FAILURES" -ne 0 ]; then
    echo "--- screen at the end:"
    e2e_screen
    exit 1
  fi
  exit 0
}
