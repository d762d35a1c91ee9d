#!/usr/bin/env bash
# The Debian packages that `make deb` makes (scripts/make-deb), taken apart
# and run: lintian finds nothing to warn of; the package is small, its
# programs stripped, their debugging information in vellum-dbgsym; only the
# viewer and the builder stand on the PATH; unpacked anywhere and run with
# an empty PATH, the viewer opens, finds PLASMA in its private folder, and
# so does a viewer that the unpacked builder writes elsewhere. Nothing is
# installed on the machine: the packages are made and unpacked in the
# test's own folder.
#   deb_test.sh SOURCE_DIR BUILD_DIR WEB_PAGE MAX_BYTES (0: any size)
set -u
source_dir=$1 build=$2 web_page=$3 max_bytes=$4
for tool in cpack dpkg-deb lintian readelf addr2line; do
  command -v "$tool" >/dev/null || { echo "skipped: no $tool"; exit 77; }
done
. "$(dirname "$0")/../work_helpers.sh"
fail() { echo "FAIL: $*"; exit 1; }

"$source_dir/scripts/make-deb" "$build" "$work/out" >/dev/null || fail "make-deb"
deb=$(ls "$work"/out/vellum_*.deb 2>/dev/null | head -n 1)
dbgsym=$(ls "$work"/out/vellum-dbgsym_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "no package made"
[ -n "$dbgsym" ] || fail "no debug package made"

# Lintian: no error and no warning, on either package.
for package in "$deb" "$dbgsym"; do
  report=$(lintian --fail-on error,warning "$package" 2>&1)
  status=$?
  complaints=$(grep -E '^[EW]: ' <<<"$report")
  [ $status = 0 ] && [ -z "$complaints" ] || fail "lintian on $(basename "$package") ($status): $complaints"
done

size=$(stat -c %s "$deb")
[ "$max_bytes" = 0 ] || [ "$size" -le "$max_bytes" ] || fail "the package has $size bytes, more than $max_bytes"

# The libraries as the system has them, through shlibs.
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libstdc++6 libgcc-s1 libtinfo6 libpng16-16 libsdl2; do
  grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
done

root=$work/root
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x"
dpkg-deb -x "$dbgsym" "$work/dbgsym" || fail "dpkg-deb -x of the debug package"

# Nothing generic on the PATH: the example programs and the modules are in
# the private folder, the page template where the builder looks for it.
[ "$(ls "$root/usr/bin" | tr '\n' ' ')" = "vellum vellum-build " ] || fail "/usr/bin holds: $(ls "$root/usr/bin")"
demos="frontpic discfill hueroll glide1 glide2 glide3 glide4 plasma"
for program in $demos; do
  [ -x "$root/usr/libexec/vellum/$program" ] || fail "no /usr/libexec/vellum/$program"
done
for module in vellum-sdl.so vellum-png.so; do
  [ -f "$root/usr/libexec/vellum/$module" ] || fail "no $module in /usr/libexec/vellum"
done
[ -s "$root/usr/share/vellum/vellum.html" ] || fail "no page template in /usr/share/vellum"
cmp -s "$root/usr/share/vellum/vellum.html" "$web_page" || fail "the page template is not the built page"
page=$(zcat "$root/usr/share/man/man7/vellum-demos.7.gz")
for program in $demos; do
  grep -q "^\.B.* $program\$\|^\.BR $program " <<<"$page" || fail "vellum-demos(7) does not name $program"
done

# Stripped, and every program's debugging information in the debug package
# under its build id: an address in the viewer's main loop reads as its line
# of source.
for elf in "$root"/usr/bin/* "$root"/usr/libexec/vellum/*; do
  readelf -S "$elf" | grep -q '\.debug_info' && fail "$elf carries its debugging information"
  id=$(readelf -n "$elf" | awk '/Build ID:/ {print $3}')
  [ -n "$id" ] || fail "$elf has no build id"
  [ -f "$work/dbgsym/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug" ] || fail "no debugging information for $elf"
done
id=$(readelf -n "$root/usr/bin/vellum" | awk '/Build ID:/ {print $3}')
debug=$work/dbgsym/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug
address=$(nm -C "$debug" | awk '$3 == "MainLoop()" {print $1}')
[ -n "$address" ] || fail "the viewer's debugging information has no MainLoop"
addr2line -e "$debug" "0x$address" | grep -q 'viewer/core/main_loop.cpp:[0-9]' ||
  fail "MainLoop's address reads as $(addr2line -e "$debug" "0x$address")"

# Unpacked here and run with nothing on the PATH. An issue whose first
# screen links to PLASMA: X runs it, headless, and with the key script used
# up PLASMA gives up waiting for a key and names itself on its way out; the
# viewer then waits at its prompt for the key that brings it back.
run_bare() { env -i PATH= VELLUM_DISPLAY=headless VELLUM_SWAP_DIR="$work/swap" "$@"; }
mkdir -p "$work/swap" "$work/away"
printf '.title Package test issue\n[X:PLASMA]Run PLASMA\n' >"$work/plasma.issue"
finds_plasma() {  # VIEWER WHAT
  rm -f "$work/last.txt"
  run_bare VELLUM_KEYS="x" VELLUM_SNAPSHOT="$work/last.txt" "$1" >/dev/null 2>"$work/stderr"
  grep -qF "$root/usr/libexec/vellum/plasma: still polling for a key" "$work/stderr" ||
    fail "$2 did not run the private folder's PLASMA: $(cat "$work/stderr")"
  grep -qF "Press any key to return to text viewer" "$work/last.txt" ||
    fail "$2 did not come back from PLASMA: $(grep -v '^ *$' "$work/last.txt" | head -n 3)"
}

run_bare VELLUM_KEYS="Esc" VELLUM_SNAPSHOT="$work/menu.txt" "$root/usr/bin/vellum" >/dev/null 2>&1
code=$?
[ "$code" = 124 ] || fail "the installed vellum ended with $code, not with its key script used up (124)"
grep -q "VELLUM" "$work/menu.txt" || fail "the installed vellum showed no issue"

run_bare "$root/usr/bin/vellum-build" "$work/plasma.issue" -o "$work/away/viewer" || fail "the installed vellum-build wrote no viewer"
finds_plasma "$work/away/viewer" "a viewer the installed vellum-build wrote elsewhere"
run_bare "$root/usr/bin/vellum-build" "$work/plasma.issue" -o "$root/usr/bin/plasma-viewer" ||
  fail "the installed vellum-build wrote no viewer beside itself"
finds_plasma "$root/usr/bin/plasma-viewer" "a viewer beside the installed vellum"

# The page of another issue, written from the installed template.
run_bare "$root/usr/bin/vellum-build" "$work/plasma.issue" -o "$work/away/page.html" ||
  fail "the installed vellum-build wrote no page"
grep -q "<title>Package test issue" "$work/away/page.html" || fail "the page does not carry the issue it was given"
echo ok
