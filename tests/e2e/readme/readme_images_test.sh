#!/usr/bin/env bash
# The README's pictures come out of the programs as `make readme-images`
# makes them: every run ends with a picture, the viewer's of its text
# screen, the demos' of mode 13h.
#   readme_images_test.sh SOURCE_DIR BIN_DIR
set -u
source_dir=$1
bin=$2
. "$(dirname "$0")/../work_helpers.sh"
out=$work

"$source_dir/scripts/readme-images" "$bin" "$out" >/dev/null || { echo "FAIL: readme-images failed" >&2; exit 1; }

# The width and height in a PNG's header.
size() { od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $3 * 256 + $4, $7 * 256 + $8 }'; }

for name in menu page launch authoring-terminal; do
  [ "$(size "$out/$name.png")" = 640x400 ] || { echo "FAIL: $name.png is $(size "$out/$name.png"), not 640x400" >&2; exit 1; }
done
for name in plasma frontpic; do
  [ "$(size "$out/$name.png")" = 320x200 ] || { echo "FAIL: $name.png is $(size "$out/$name.png"), not 320x200" >&2; exit 1; }
done
# Three different screens of the viewer.
[ "$(md5sum "$out"/{menu,page,launch}.png | cut -d' ' -f1 | sort -u | wc -l)" = 3 ] ||
  { echo "FAIL: the viewer's pictures are not three different screens" >&2; exit 1; }
echo ok
