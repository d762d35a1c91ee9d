#!/usr/bin/env bash
# One end-to-end case of running a linked program from the viewer in tmux
# (or, where a case says so, headless):
#   launch_tmux_test.sh CASE VELLUM VELLUM_BUILD CHILD_PROBE SCREEN_TEST
# The issue of each case has one link on its second page; the reader goes
# there, presses X and must come back to that page. A link names the test's
# files relative to the work folder, where the viewer runs: a program's
# command tail holds 126 characters, fewer than a path under a deep $TMPDIR.
set -u
case_name=$1
vellum=$2
vellum_build=$3
probe=$4
screen_test=${5:-}

session="vellum-launch"
. "$(dirname "$0")/../pane_helpers.sh"
swap="$work/swap"
mkdir -p "$swap"

# Starts the viewer in an 80x25 pane with the probe's folder on the PATH.
start() {
  local ems_kb=$1
  new_session -x 80 -y 25 \
    "env VELLUM_DISPLAY=terminal VELLUM_EMS_KB=$ems_kb VELLUM_SWAP_DIR=$swap PATH=$(dirname "$probe"):/usr/bin:/bin $work/viewer; echo \"[exit \$?]\"; sleep 30"
  wait_row 2 "Line 1 of the launch issue"
  keys PageDown
  wait_row 2 "Line 23 of the launch issue"
}

back_on_the_page() {
  wait_row 2 "Line 23 of the launch issue"
  wait_row 9 "Run the probe"
  row 1 | grep -qF "Launch e2e issue" || fail "no title bar after the run"
}

case "$case_name" in
  run_and_return)
    make_viewer "[X:CHILD_PROBE show 1500 hello from the child]Run the probe"
    start 4096
    keys X
    wait_for "hello from the child"
    wait_row 24 "Press any key to return to text viewer"
    row 1 | grep -qF "Executing CHILD_PROBE" || fail "no Executing line"
    screen | grep -qF "hello from the child" || fail "the child's output is gone under the prompt"
    keys Space
    back_on_the_page
    ! screen | grep -qF "hello from the child" || fail "the child's output is left on the page"
    keys q
    wait_for "[exit 0]"
    ;;
  swap_file_during_the_run)
    make_viewer "[X:CHILD_PROBE show 1500 the viewer is on disk]Run the probe"
    start 0
    keys X
    wait_for "the viewer is on disk"
    [ -f "$swap/zkswap1.\$\$\$" ] || fail "no swap file while the child runs"
    [ "$(stat -c %a "$swap/zkswap1.\$\$\$")" = 600 ] || fail "the swap file is not private"
    wait_row 24 "Press any key to return to text viewer"
    [ -z "$(ls -A "$swap")" ] || fail "the swap file outlived the run: $(ls -A "$swap")"
    keys Space
    back_on_the_page
    keys q
    wait_for "[exit 0]"
    ;;
  sigterm_during_the_run)
    make_viewer "[X:CHILD_PROBE term-parent survived]Run the probe"
    start 0
    keys X
    wait_for "[exit 143]"
    [ -z "$(ls -A "$swap")" ] || fail "a swap file outlived the viewer: $(ls -A "$swap")"
    [ ! -e "$work/survived" ] || fail "the child was not ended with the viewer"
    ;;
  sigkill_during_the_run)
    # SIGKILL gives the viewer no chance to clean up: its child must still
    # end with it, and the next viewer removes the swap file left behind
    # and takes the first name again.
    make_viewer "[X:CHILD_PROBE show 30000 the viewer is on disk]Run the probe"
    start 0
    keys X
    wait_for "the viewer is on disk"
    viewer_pid=$(pgrep -P "$(tmux_ display-message -p -t "$session" '#{pane_pid}')")
    probe_pid=$(pgrep -P "$viewer_pid")
    [ -n "$probe_pid" ] || fail "no child of the viewer"
    kill -KILL "$viewer_pid"
    wait_for "[exit 137]"
    for _ in $(seq 1 100); do
      state=$(ps -o stat= -p "$probe_pid" 2>/dev/null)
      [ -z "$state" ] || [ "${state#Z}" != "$state" ] && break
      sleep 0.05
    done
    state=$(ps -o stat= -p "$probe_pid" 2>/dev/null)
    if [ -n "$state" ] && [ "${state#Z}" = "$state" ]; then
      kill -KILL "$probe_pid"
      fail "the child outlived the killed viewer"
    fi
    [ -f "$swap/zkswap1.\$\$\$" ] || fail "no swap file left to clean up"
    # The next viewer in a new pane, on a server of its own (new_session).
    tmux_ kill-server
    start 0
    # It goes just after the first screen is shown.
    for _ in $(seq 1 40); do
      [ -z "$(ls -A "$swap")" ] && break
      sleep 0.05
    done
    [ -z "$(ls -A "$swap")" ] || fail "the stale swap file survived the next start: $(ls -A "$swap")"
    keys X
    wait_for "the viewer is on disk"
    [ "$(ls -A "$swap")" = "zkswap1.\$\$\$" ] || fail "the next run did not take the first name: $(ls -A "$swap")"
    ;;
  headless_keys_taken_once)
    # Headless, the key script is typed once: the child (a program of this
    # PC that logs every key it reads, C-q ending it) takes the keys up to
    # its end, the viewer goes on with the rest: Space at the return prompt,
    # then Down. The script then runs out, which ends a headless run.
    make_viewer "[X:SCREEN_TEST --log keys.log]Run the probe"
    env VELLUM_DISPLAY=headless VELLUM_ROWS=25 VELLUM_EMS_KB=0 VELLUM_SWAP_DIR="$swap" \
      PATH="$(dirname "$screen_test"):/usr/bin:/bin" VELLUM_SNAPSHOT="$work/last.txt" \
      VELLUM_KEYS="PgDn X a b C-q Space Down" "$work/viewer" </dev/null >/dev/null 2>"$work/stderr"
    status=$?
    grep -qF "waiting for a key, but the key script is used up" "$work/stderr" ||
      fail "the viewer ended with $status: $(cat "$work/stderr")"
    [ -f "$work/keys.log" ] || fail "the child did not run"
    [ "$(cut -d' ' -f2 "$work/keys.log" | tr '\n' ' ')" = "a b C-q " ] ||
      fail "the child read: $(tr '\n' ' ' <"$work/keys.log")"
    sed -n 2p "$work/last.txt" | grep -qF "Line 24 of the launch issue" ||
      fail "the viewer did not go on with the rest: $(sed -n 2p "$work/last.txt")"
    ;;
  damaged_swap_file)
    # The child cuts the viewer's swap file short: the viewer cannot come
    # back, and says so on the terminal it has given back.
    make_viewer "[X:CHILD_PROBE truncate swap/zkswap1.\$\$\$]Run the probe"
    start 0
    keys X
    wait_for "[exit 254]"
    tmux_ capture-pane -p -J -t "$session" | grep -qxF "vellum: the viewer could not be brought back from its swap file $swap/zkswap1.\$\$\$" ||
      fail "no word of the swap file on the restored terminal"
    ;;
  child_screen_stays)
    # A program of the issue writes on the screen it shares with the viewer;
    # its last screen stays under the prompt.
    make_viewer "[X:DISCFILL]Run the probe"
    start 4096
    keys X
    wait_for "Enter number of circles to draw:"
    keys 0 Enter
    wait_row 24 "Press any key to return to text viewer"
    screen | grep -qF "Enter number of circles to draw: 0" || fail "the child's prompt is gone"
    screen | grep -qF "That's not a valid number!" || fail "the child's message is gone"
    keys Space
    back_on_the_page
    ;;
  key_left_waiting)
    # HUEROLL C ends when a key is waiting and leaves it unread; the key goes
    # on to whoever reads the keyboard next: here the viewer, as a LineDown.
    make_viewer "[X-P:HUEROLL C]Run the probe"
    start 4096
    keys X
    wait_for "▀"
    keys Space
    wait_row 2 "Line 24 of the launch issue"
    ;;
  not_found)
    make_viewer "[X:NOSUCHPROG]Run the probe"
    start 4096
    keys X
    wait_row 10 "NOSUCHPROG not found.  Press any key."
    [ "$(row 10)" = "$(printf '%21s' '')NOSUCHPROG not found.  Press any key." ] || fail "the message is not centred"
    keys Space
    back_on_the_page
    ;;
  *)
    fail "unknown case"
    ;;
esac
echo "ok ($case_name)"
