# A private X server and screenshots of its windows, sourced after
# work_helpers.sh by the window tests and the window benchmark.

# Starts Xvfb with one screen (start_xvfb WIDTHxHEIGHTxDEPTH) and sets
# DISPLAY and xvfb_pid; the server is stopped at exit. Xvfb chooses the
# display itself (-displayfd): it takes the first number whose lock it can
# make, and writes the number once it answers there. A number looked up
# free beforehand could be picked by two runs at once.
start_xvfb() {
  local fifo=$work/xvfb-display number=
  mkfifo "$fifo" || return 1
  Xvfb -displayfd 3 -nolisten tcp -screen 0 "$1" 3>"$fifo" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  at_exit stop_xvfb
  read -r -t 30 number <"$fifo"
  rm -f "$fifo"
  if [ -z "$number" ]; then
    echo "Xvfb did not start: $(cat "$work/xvfb.log")" >&2
    return 1
  fi
  export DISPLAY=:$number
}

stop_xvfb() {
  kill "$xvfb_pid" 2>/dev/null
  wait "$xvfb_pid" 2>/dev/null
}

# A display (":N") that no X server has here: neither its socket, in
# /tmp/.X11-unix or in the abstract namespace (which the X library tries
# first), nor its lock. A server that chooses its own number takes the
# lowest free one, and the tests start no other kind: none comes up this
# high while a test uses the number.
unused_display() {
  local n
  for n in $(seq 59000 59500); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    grep -q "@/tmp/.X11-unix/X$n\$" /proc/net/unix 2>/dev/null && continue
    echo ":$n"
    return 0
  done
  return 1
}

# Takes a screenshot of window $1 as $work/shot.png.
shoot_window() {
  xwd -id "$1" -silent >"$work/shot.xwd" && magick_ "$work/shot.xwd" "$work/shot.png"
}

# The colour of pixel ($1, $2) of the last screenshot, as RRGGBB.
pixel() { magick_ "$work/shot.png" -format "%[hex:p{$1,$2}]" info: | cut -c1-6; }

# ImageMagick in the C locale: in a Turkish one it no longer knows its own
# "info:" (the upper case of i is not I there) and writes a file of that
# name instead.
magick_() { LC_ALL=C convert "$@"; }
