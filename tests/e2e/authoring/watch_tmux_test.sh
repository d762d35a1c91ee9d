#!/usr/bin/env bash
# vellum-build --watch in a real tmux pane, as an author uses it: saves that
# add lines above the line at the top (written in place), a save of an
# included file written beside it and renamed over it (and written out with
# -o), a save that does not build and its repair, and Q, after which nothing
# runs and the terminal is as it was.
#   watch_tmux_test.sh VELLUM VELLUM_BUILD
set -u
vellum=$1
vellum_build=$2
case_name=watch
session=watch-e2e
. "$(dirname "$0")/../pane_helpers.sh"

# An issue of two sections in a folder of its own, pulled in from the source.
mkdir "$work/articles"
numbered() {  # numbered FROM TO: the article's lines FROM..TO
  for i in $(seq "$1" "$2"); do echo "Alpha line $i"; done
}
article() {
  echo ".section Alpha"
  numbered 1 60
  echo ".section Beta"
  echo "The second article."
}
article > "$work/articles/part.txt"
printf '.title Watched issue\n.margin 8\n.output none\n.include articles/part.txt\n' > "$work/main.issue"

new_session -x 80 -y 25 "stty -g > before.stty; env VELLUM_DISPLAY=terminal TERM=tmux-256color \
  $vellum_build --watch main.issue --template $vellum -o written-viewer; echo \"[exit \$?]\"; stty -g > after.stty; sleep 30"
wait_for "Select with arrow keys"
keys Enter
wait_row 2 "Alpha line 1"
for _ in $(seq 1 10); do keys Down; done
wait_row 2 "Alpha line 11"
wait_for "L:   33"

shell=$(tmux_ list-panes -t "$session" -F '#{pane_pid}')
builder=$(pgrep -P "$shell" | head -n 1)
viewer=$(pgrep -P "$builder" | head -n 1)
[ -n "$builder" ] && [ -n "$viewer" ] || fail "the builder and its viewer are not both running"

# Five lines added above the top line, written in place: the same line at
# the top, five lines further into the issue.
{ echo ".section Alpha"; for i in 1 2 3 4 5; do echo "Added line $i"; done; article | tail -n +2; } > "$work/new.txt"
cat "$work/new.txt" > "$work/articles/part.txt"
wait_for "L:   38"
row 2 | grep -qF "Alpha line 11" || fail "the top line moved after lines were added above it"

# The included file written beside it and renamed over it.
sed 's/^Alpha line 12$/Alpha line twelve/' "$work/articles/part.txt" > "$work/articles/.part.txt.new"
mv "$work/articles/.part.txt.new" "$work/articles/part.txt"
wait_row 3 "Alpha line twelve"
row 2 | grep -qF "Alpha line 11" || fail "the top line moved after a rename-over save"
# ... and, with -o, written out as a viewer too.
"$vellum_build" --extract "$work/written-viewer" -o "$work/written.img" >/dev/null &&
  "$vellum_build" --dump "$work/written.img" | grep -qx "Alpha line twelve" ||
  fail "the viewer written with -o does not carry the last good build"

# A save that does not build: the last good issue stays, the first error
# stands on the bottom row through the keys, until the repair.
cp "$work/articles/part.txt" "$work/good.txt"
echo 'A bad \q escape' >> "$work/articles/part.txt"
wait_row 25 "articles/part.txt:69: unknown escape \\q"
row 3 | grep -qF "Alpha line twelve" || fail "a broken save changed the page"
keys Down
wait_row 2 "Alpha line twelve"
row 25 | grep -qF "unknown escape" || fail "the error went with a key"
cp "$work/good.txt" "$work/articles/part.txt"
wait_row 25 "L:   39"

# Between saves nothing runs: both wait without a time limit (poll with -1,
# or ppoll with no timeout).
waits_for_ever() {
  local fields
  read -r -a fields < "/proc/$1/syscall" || return 1
  case ${fields[0]} in
    7) [ "${fields[3]}" = 0xffffffff ] || [ "${fields[3]}" = 0xffffffffffffffff ] ;;
    271 | 73) [ "${fields[3]}" = 0x0 ] ;;
    *) return 1 ;;
  esac
}
for pid in "$builder" "$viewer"; do
  for _ in $(seq 1 40); do waits_for_ever "$pid" && break; sleep 0.05; done
  waits_for_ever "$pid" || fail "process $pid is not in a wait without end: $(cat "/proc/$pid/syscall")"
done

# Q ends the viewer and the watch with it; the terminal's modes are back.
keys q
wait_for "[exit 0]"
for pid in "$builder" "$viewer"; do
  ! kill -0 "$pid" 2>/dev/null || fail "process $pid still runs after Q"
done
for _ in $(seq 1 40); do [ -s "$work/after.stty" ] && break; sleep 0.05; done
[ "$(cat "$work/before.stty")" = "$(cat "$work/after.stty")" ] || fail "the terminal's modes are not as they were"
echo ok
