#!/usr/bin/env bash
# The e2e helpers keep what a test makes to that test: its tmux servers
# each on a socket of their own, nothing left in $TMPDIR, the folder it was
# started in or tmux's shared socket folder once it ends (a short $TMPDIR
# and one too deep for a socket's path alike); screenshots read in any
# locale; and X servers started at once on displays of their own.
#   isolation_test.sh CASE      CASE: tmux, locale, displays
set -u
case_name=$1
. "$(dirname "$0")/work_helpers.sh"
. "$e2e_dir/xvfb_helpers.sh"
status=0
fail() { echo "FAIL ($case_name): $*"; status=1; }

# Whether any of the processes is still running (an ended one may wait a
# while for its new parent to reap it).
any_alive() {
  local pid state
  for pid in "$@"; do
    state=$(ps -o stat= -p "$pid" 2>/dev/null)
    [ -n "$state" ] && [ "${state#Z}" = "$state" ] && return 0
  done
  return 1
}

# Start two tmux sessions with the helpers, as a test does, in a bash of
# their own, noting each one's socket and pane in $2. The first pane's
# program writes in the test's folder on its way out, after the hang-up
# that ends it, and leaves a child that takes no hang-up.
pane_probe() {
  set -u
  case_name=probe session=probe
  . "$1/pane_helpers.sh"
  # An exit hook names the script's own variable, as the window tests' do.
  pid=$$
  at_exit ': "$pid"'

  cat >"$work/late.sh" <<LATE
(trap '' HUP; exec sleep 300) &
trap 'sleep 0.3; mkdir -p "$work/late"; exit' HUP
while :; do sleep 0.1; done
LATE
  for program in "sh $work/late.sh" "env -i HISTFILE= bash --norc --noprofile -i"; do
    new_session -x 80 -y 25 "$program"
    echo "$socket $(tmux_ display -p -t "$session" "#{pane_pid}")" >>"$2"
  done
}
driver_probe() {
  . "$1/tmux_driver.sh"
  for _ in 1 2; do
    e2e_start_shell
    echo "$E2E_SOCKET $(tm display -p -t e2e "#{pane_pid}")" >>"$2"
  done
}
export -f pane_probe driver_probe

case_tmux() {
  local deep=$work/tmp/a-folder-whose-name-is-long-enough-to-leave-no-room-for-a-socket-path-below-it
  local tmpdir probe started socket pane
  for tmpdir in "$work/tmp" "$deep"; do
    for probe in pane_probe driver_probe; do
      rm -rf "$work/tmp" "$work/tmux" "$work/caller"
      mkdir -p "$tmpdir" "$work/tmux" "$work/caller"
      started=$work/started
      : >"$started"
      (cd "$work/caller" && TMPDIR=$tmpdir TMUX_TMPDIR=$work/tmux bash -c "$probe \"\$@\"" probe "$e2e_dir" "$started")
      what="$probe, TMPDIR of ${#tmpdir} characters"
      [ "$(wc -l <"$started")" = 2 ] || { fail "$what: the sessions did not start"; continue; }
      [ "$(cut -d' ' -f1 "$started" | sort -u | wc -l)" = 2 ] || fail "$what: two sessions shared a socket"
      while read -r socket pane; do
        [ -e "$socket" ] && fail "$what: the socket $socket is left"
        sessions_running "$pane" && fail "$what: a program of the pane $pane outlived the test"
      done <"$started"
      [ -z "$(ls -A "$tmpdir")" ] || fail "$what: left in TMPDIR: $(ls -A "$tmpdir")"
      [ -z "$(ls -A "$work/caller")" ] || fail "$what: written where it was started: $(ls -A "$work/caller")"
      [ -z "$(ls -A "$work/tmux")" ] || fail "$what: a server on tmux's shared socket folder"
    done
  done
}

# In a Turkish locale the upper case of i is not I: ImageMagick, run there,
# took "info:" for a file name.
case_locale() {
  [ -e /usr/share/i18n/locales/tr_TR ] && command -v localedef >/dev/null && command -v convert >/dev/null ||
    { echo "no Turkish locale to make or no ImageMagick: skipped"; exit 77; }
  localedef -i tr_TR -f UTF-8 "$work/tr_TR.UTF-8" 2>/dev/null
  export LOCPATH=$work
  # shellcheck disable=SC2016
  [ "$(LC_ALL=tr_TR.UTF-8 bash -c 'x=i; echo "${x^^}"')" = "İ" ] ||
    { echo "the Turkish locale is not in effect: skipped"; exit 77; }
  LC_ALL=C convert -size 2x1 xc:'#FF8000' "$work/shot.png" || { fail "no picture made"; return; }
  mkdir "$work/caller"
  got=$(cd "$work/caller" && LC_ALL=tr_TR.UTF-8 pixel 1 0)
  [ "$got" = FF8000 ] || fail "the pixel read in tr_TR.UTF-8 is '$got', not FF8000"
  [ -z "$(ls -A "$work/caller")" ] || fail "ImageMagick wrote $(ls -A "$work/caller") where it ran"
}

# Two X servers started at the same moment, each by a script of its own:
# each has a display of its own, which is its server's (told by its size).
case_displays() {
  command -v Xvfb >/dev/null && command -v xdotool >/dev/null || { echo "no Xvfb or xdotool: skipped"; exit 77; }
  local size
  for size in 64x48 96x72; do
    bash -c '
      . "$1/work_helpers.sh"
      . "$1/xvfb_helpers.sh"
      start_xvfb "$2x24" || exit 1
      echo "$DISPLAY $xvfb_pid" >"$3/$2.new" && mv "$3/$2.new" "$3/$2"
      for _ in $(seq 1 200); do [ -e "$3/done" ] && break; sleep 0.05; done' \
      server "$e2e_dir" "$size" "$work" &
  done
  for _ in $(seq 1 200); do [ -e "$work/64x48" ] && [ -e "$work/96x72" ] && break; sleep 0.05; done
  local displays=() pids=() display pid
  for size in 64x48 96x72; do
    read -r display pid 2>/dev/null <"$work/$size" || { fail "no server of $size started"; continue; }
    displays+=("$display") pids+=("$pid")
    [ "$(DISPLAY=$display xdotool getdisplaygeometry)" = "${size/x/ }" ] ||
      fail "display $display is not the $size server that took it"
  done
  [ "${#displays[@]}" = 2 ] && [ "${displays[0]}" = "${displays[1]}" ] && fail "both servers on ${displays[0]}"
  touch "$work/done"
  wait
  any_alive "${pids[@]}" && fail "a server outlived its script"
}

"case_$case_name"
[ "$status" = 0 ] && echo ok
exit "$status"
