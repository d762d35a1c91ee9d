# The private folders of one e2e test, sourced first by every e2e script
# (and the window benchmark): a work folder under $TMPDIR that the script
# runs in, so that nothing a tool writes lands in the build tree or meets
# another run's files, and a folder for its unix sockets. At exit the hooks
# added with at_exit run (the last added first), every tmux server on the
# test's sockets is ended, and both folders are removed with the socket
# files in them (a tmux server leaves its socket behind).

# (A script's arguments are absolute paths, as ctest gives them; e2e_dir is
# this folder, for the other helpers.)
e2e_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/vellum-e2e.XXXXXX") || exit 1
cd "$work" || exit 1

# A socket's path must fit in sun_path (108 bytes), and $TMPDIR may sit deep
# in a build tree. The sockets stay in the work folder when names of up to
# 20 characters fit there; otherwise they go in a private folder in /tmp,
# which holds nothing but sockets, so that a noexec /tmp is no matter.
if [ $((${#work} + 9 + 20)) -lt 108 ]; then
  sockets=$work/sockets
  mkdir "$sockets" || exit 1
else
  sockets=$(mktemp -d /tmp/vellum-sockets.XXXXXX) || exit 1
fi

# The programs a test starts see no display or setting of the caller's,
# only what the test gives them.
unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER
for setting in $(compgen -e); do
  case $setting in VELLUM_*) unset "$setting" ;; esac
done
unset setting

exit_hooks=()
at_exit() { exit_hooks=("$1" "${exit_hooks[@]}"); }

# Whether a process of any of the sessions is still running.
sessions_running() {
  local session
  for session in "$@"; do
    ps -o stat= -s "$session" 2>/dev/null | grep -qv '^ *Z' && return 0
  done
  return 1
}

# Each pane is a session of its own. Its programs are hung up on as the
# server ends, and may still write on their way out: the folders go once
# they have ended, and what is still there after a second (a program stuck
# on its way out, or one that takes no hang-up) is killed.
# (Its own names start with leave_: a hook names the script's variables, such
# as $pid, which a local of the same name would hide.)
leave_work() {
  local leave_hook leave_server leave_panes=() leave_pane leave_pid
  for leave_hook in "${exit_hooks[@]}"; do eval "$leave_hook"; done
  for leave_server in "$sockets"/tmux-*; do
    [ -S "$leave_server" ] || continue
    mapfile -t -O "${#leave_panes[@]}" leave_panes < <(tmux -S "$leave_server" list-panes -a -F '#{pane_pid}' 2>/dev/null)
    tmux -S "$leave_server" kill-server >/dev/null 2>&1
  done
  for _ in $(seq 1 20); do sessions_running "${leave_panes[@]}" || break; sleep 0.05; done
  for leave_pane in "${leave_panes[@]}"; do
    for leave_pid in $(ps -o pid= -s "$leave_pane" 2>/dev/null); do kill -KILL "$leave_pid" 2>/dev/null; done
  done
  cd / && rm -rf "$work" "$sockets"
}
trap leave_work EXIT
