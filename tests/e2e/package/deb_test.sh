#!/usr/bin/env bash
# The Debian package: built by CPack from this build, it declares the
# libraries the programs link, holds the ten programs and the man pages,
# and the viewer it installs runs.
#   deb_test.sh BUILD_DIR
set -u
build=$1
command -v cpack >/dev/null && command -v dpkg-deb >/dev/null || exit 77
work=$(mktemp -d "${TMPDIR:-/tmp}/vellum-deb-XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

(cd "$build" && cpack -G DEB -B "$work/out" >/dev/null) || fail "cpack"
deb=$(ls "$work"/out/vellum_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "no package made"

depends=$(dpkg-deb -f "$deb" Depends)
for lib in libsdl2 libc6; do
  grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
done

dpkg-deb -x "$deb" "$work/root" || fail "dpkg-deb -x"
# libtinfo and libpng are linked in where their archives exist; the package
# needs one only where the programs load it.
for lib in libtinfo libpng; do
  if ldd "$work/root/usr/bin/vellum" | grep -q "$lib"; then
    grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
  else
    grep -q "$lib" <<<"$depends" && fail "Depends names $lib, which the programs carry: $depends"
  fi
done
for program in vellum vellum-build frontpic discfill hueroll glide1 glide2 glide3 glide4 plasma; do
  [ -x "$work/root/usr/bin/$program" ] || fail "no /usr/bin/$program"
done
[ -f "$work/root/usr/lib/vellum/vellum-sdl.so" ] || fail "no window module in /usr/lib/vellum"
for page in vellum.1 vellum-build.1; do
  [ -f "$work/root/usr/share/man/man1/$page" ] || fail "no man page $page"
done

# The installed viewer, run from where the package puts it, shows its issue.
snapshot=$work/page.txt
VELLUM_DISPLAY=headless VELLUM_KEYS="Esc" VELLUM_SNAPSHOT=$snapshot "$work/root/usr/bin/vellum" >/dev/null 2>&1
code=$?
[ "$code" = 124 ] || fail "the installed vellum ended with $code, not with its key script used up (124)"
grep -q "VELLUM" "$snapshot" || fail "the installed vellum showed no issue"
echo ok
