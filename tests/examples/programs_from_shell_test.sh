#!/usr/bin/env bash
# Each example program run from the shell, headless: scripted keys, a PNG
# snapshot of its last mode-13h picture, and its exit status. DISCFILL
# reads its answer from a pipe.
# Usage: programs_from_shell_test.sh BIN_DIR
set -u
bin=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
passes=0

# True for a 320 x 200 PNG file: the signature, then the IHDR width and height.
is_frame_png() {
  [ -f "$1" ] && [ "$(od -An -tx1 -N4 "$1" | tr -d ' \n')" = 89504e47 ] &&
    [ "$(od -An -tx1 -j16 -N8 "$1" | tr -d ' \n')" = 00000140000000c8 ]
}

run() {  # name, expected status, keys, command...
  local name=$1 want=$2 keys=$3
  shift 3
  local png="$work/$name.png"
  VELLUM_DISPLAY=headless VELLUM_KEYS="$keys" VELLUM_SNAPSHOT="$png" timeout 30 "$@" >"$work/$name.out" 2>&1 </dev/null
  local status=$?
  if [ "$status" != "$want" ]; then
    echo "FAIL: $name exit status $status, expected $want"; cat "$work/$name.out"; failures=$((failures + 1)); return
  fi
  if [ "$want" = 0 ] && ! is_frame_png "$png"; then
    echo "FAIL: $name wrote no 320 x 200 PNG snapshot"; failures=$((failures + 1)); return
  fi
  passes=$((passes + 1))
}

run frontpic 0 "+500 Esc" "$bin/frontpic"
run hueroll 0 "+500 x" "$bin/hueroll"
run hueroll_rolling 0 "+500 x" "$bin/hueroll" C
# --help is taken only as the one argument: with another after it the
# programs run as their arguments say.
run hueroll_help_and_more 0 "+500 x" "$bin/hueroll" --help C
run frontpic_help_and_more 0 "+500 Esc" "$bin/frontpic" --help x
for n in 1 2 3 4; do run glide$n 0 "+500 Left" "$bin/glide$n"; done
run plasma 0 "+500 q" "$bin/plasma"
# An animation polling for a key that never comes ends instead of running
# on for ever (the message tells it from the timeout's own 124).
run plasma_no_keys 124 "" "$bin/plasma"
if ! grep -q "still polling for a key" "$work/plasma_no_keys.out"; then
  echo "FAIL: plasma without keys did not end by itself"; failures=$((failures + 1))
fi

# DISCFILL with its answer through a pipe, and refusals with status 1.
for answer in "3" "12 circles"; do
  if ! printf '%s\n' "$answer" | VELLUM_DISPLAY=headless VELLUM_SNAPSHOT="$work/d.png" timeout 30 "$bin/discfill" \
      >/dev/null 2>&1 || ! is_frame_png "$work/d.png"; then
    echo "FAIL: discfill with \"$answer\" from a pipe"; failures=$((failures + 1))
  else
    passes=$((passes + 1))
  fi
done
for answer in "0" "-4" "many" ""; do
  printf '%s\n' "$answer" | VELLUM_DISPLAY=headless VELLUM_SNAPSHOT="$work/r.txt" timeout 30 "$bin/discfill" \
      >/dev/null 2>&1
  status=$?
  if [ "$status" != 1 ] || ! grep -q "That's not a valid number!" "$work/r.txt"; then
    echo "FAIL: discfill with \"$answer\" ended with $status"; failures=$((failures + 1))
  else
    passes=$((passes + 1))
  fi
done
VELLUM_DISPLAY=headless timeout 30 "$bin/discfill" </dev/null >/dev/null 2>&1
[ $? = 1 ] && passes=$((passes + 1)) || { echo "FAIL: discfill with no input at all"; failures=$((failures + 1)); }

# With standard output in a file or a pipe, the console's text goes there
# as plain lines, as redirection did; answers still come from standard input.
VELLUM_ADAPTER=ega VELLUM_DISPLAY=headless timeout 30 "$bin/frontpic" >"$work/frontpic-ega.txt" 2>/dev/null
if grep -qx "Sorry, mono or colour VGA is required for this title screen!" "$work/frontpic-ega.txt"; then
  passes=$((passes + 1))
else
  echo "FAIL: frontpic's refusal did not reach its output file"; failures=$((failures + 1))
fi
piped=$(VELLUM_DISPLAY=headless timeout 30 "$bin/discfill" </dev/null 2>/dev/null | cat)
if grep -q "^\*\*\* FILLED CIRCLE DRAWING DEMO \*\*\*$" <<<"$piped" &&
   grep -q "Enter number of circles to draw: That's not a valid number!" <<<"$piped"; then
  passes=$((passes + 1))
else
  echo "FAIL: discfill's prompt and refusal did not reach the pipe: $piped"; failures=$((failures + 1))
fi

echo "$passes passed, $failures failed"
[ "$failures" = 0 ]
