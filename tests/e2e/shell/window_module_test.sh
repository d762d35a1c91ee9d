#!/usr/bin/env bash
# The window host is a module loaded at the first window, the PNG writer
# one loaded at the first picture: the viewer in a terminal maps neither
# SDL2 nor libpng, and every program exports all the window module takes
# from it, so that the module loads wherever a window opens.
#   window_module_test.sh BIN_DIR MODULE
set -u
bin=$1 module=$2
fail() { echo "FAIL: $*"; exit 1; }
[ -f "$module" ] || exit 77   # a build without SDL2 has no module
command -v tmux >/dev/null || exit 77
. "$(dirname "$0")/../work_helpers.sh"

needed=$(nm -uD "$module" | awk '/ _ZN2pc/ {print $2}')
[ -n "$needed" ] || fail "the module takes nothing from the programs?"
for program in vellum frontpic discfill hueroll glide1 glide2 glide3 glide4 plasma; do
  exported=$(nm -D --defined-only "$bin/$program" | awk '{print $3}')
  for symbol in $needed; do
    grep -qx -- "$symbol" <<<"$exported" || fail "$program does not export $symbol"
  done
done

# The viewer in a terminal with no display named: a tmux server of its own.
socket=$sockets/tmux-1
tmux -S "$socket" -f /dev/null new-session -d -x 80 -y 25 "$bin/vellum"
for _ in $(seq 1 50); do
  pid=$(tmux -S "$socket" list-panes -F '#{pane_pid}' 2>/dev/null)
  [ -n "$pid" ] && grep -q vellum "/proc/$pid/cmdline" 2>/dev/null && break
  sleep 0.1
done
sleep 0.5
[ -r "/proc/$pid/maps" ] || fail "no viewer running"
if grep -q 'libSDL2' "/proc/$pid/maps"; then fail "the viewer mapped SDL2 without a window"; fi
if grep -q -e 'libpng' -e 'libz\.' "/proc/$pid/maps"; then fail "the viewer mapped libpng or zlib without a picture"; fi
echo ok
