#!/usr/bin/env bash
# The share of a core each demo takes in an SDL window under a private
# Xvfb, beside the floor program (window_floor) in the same run: CPU ticks
# over a few seconds of each program's running, read from /proc.
#   window_cpu_bench.sh [BIN_DIR [FLOOR]]   (by default the build's own)
set -u
here=$(cd "$(dirname "$0")" && pwd)
bin=$(realpath "${1:-$here/../bin}") floor=$(realpath "${2:-$here/tools/window_floor}")
command -v Xvfb >/dev/null || { echo "window_cpu_bench: no Xvfb, skipped"; exit 0; }
# The test helpers, copied beside this script by the build: a folder of its
# own to run in, and an X server of its own.
. "$here/work_helpers.sh"
. "$here/xvfb_helpers.sh"
start_xvfb 1280x800x24 || exit 1
export VELLUM_DISPLAY=sdl
hz=$(getconf CLK_TCK)
share() {  # command...: the share of a core over 3 s, after 1 s to settle
  "$@" </dev/null >/dev/null 2>&1 &
  local pid=$!
  sleep 1
  local t0 t1
  t0=$(awk '{print $14 + $15}' "/proc/$pid/stat" 2>/dev/null || echo 0)
  sleep 3
  t1=$(awk '{print $14 + $15}' "/proc/$pid/stat" 2>/dev/null || echo "$t0")
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  echo "$t0 $t1" | awk -v hz="$hz" '{printf "%.3f", ($2 - $1) / hz / 3}'
}
base=$(share "$floor" 6)
printf '%-12s %12s %12s %8s\n' "program" "core share" "floor" "ratio"
shares="" worst=0
for program in frontpic hueroll glide1 glide2 glide3 glide4 plasma; do
  s=$(share "$bin/$program")
  printf '%-12s %12s %12s %8s\n' "$program" "$s" "$base" "$(awk -v a="$s" -v b="$base" 'BEGIN { if (b > 0) printf "%.2fx", a / b; else print "-" }')"
  shares="$shares${shares:+, }$program $s"
  worst=$(awk -v a="$s" -v w="$worst" 'BEGIN { print (a > w) ? a : w }')
done
# The row of make bench's table: the busiest demo against the floor.
awk -v w="$worst" -v b="$base" -v shares="$shares" 'BEGIN {
  ratio = (b > 0) ? w / b : -1
  shown = (ratio >= 0) ? sprintf("%.2fx", ratio) : "-"
  met = (ratio >= 0 && ratio <= 1.0) ? "yes" : "no"
  printf "FIGURE\ta demo in a window under Xvfb, share of a core\t%s\tthe floor program: %s\t%s\t≤ 1.0x for every demo\t%s\n", shares, b, shown, met
}'
