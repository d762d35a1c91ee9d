#!/usr/bin/env bash
# clean_env.sh gives a test nothing of its caller's but PATH and the chosen
# conditions, a working folder of its own that is removed afterwards, no
# terminal, as root a /tmp of its own, and hands back the test's exit status.
#   clean_env_test.sh CLEAN_ENV
set -u
clean_env=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }

marker=vellum-clean-env-$$
probe='
  echo "cwd=$PWD"
  : >/tmp/'"$marker"'
  grep -q " /tmp .*noexec" /proc/self/mounts && echo "tmp=noexec"
  env | sort
  if (: </dev/tty) 2>/dev/null; then echo "tty=yes"; else echo "tty=no"; fi
  exit 7'
out=$(env VELLUM_ROWS=50 VELLUM_KEYS=q DISPLAY=:9 WAYLAND_DISPLAY=w SDL_VIDEODRIVER=wayland TERM=vt100 \
  SHELL=/bin/false HOME=/nonexistent XDG_RUNTIME_DIR=/nonexistent USER=someone TMUX=/x,1,0 \
  TZ=America/St_Johns LC_ALL=C LANG=C.UTF-8 ASAN_OPTIONS=a=1 \
  bash "$clean_env" "$root" bash -c "$probe")
code=$?

[ "$code" = 7 ] || fail "exit status $code, not the test's 7"
for name in VELLUM_ROWS VELLUM_KEYS DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER TERM XDG_RUNTIME_DIR USER TMUX; do
  grep -q "^$name=" <<<"$out" && fail "$name reached the test"
done
for kept in TZ=America/St_Johns LC_ALL=C LANG=C.UTF-8 ASAN_OPTIONS=a=1 "PATH=$PATH"; do
  grep -qxF "$kept" <<<"$out" || fail "$kept did not reach the test"
done
dir=$(sed -n 's/^cwd=//p' <<<"$out")
case $dir in
  "$root"/?*) ;;
  *) fail "the test ran in $dir, not in a folder of its own under $root" ;;
esac
grep -qxF "TMPDIR=$dir" <<<"$out" || fail "TMPDIR is not the test's folder"
grep -qxF "HOME=$dir/home" <<<"$out" || fail "HOME is not inside the test's folder"
grep -q '^SHELL=/.*bash$' <<<"$out" || fail "SHELL is not bash: $(grep '^SHELL=' <<<"$out")"
grep -qx "tty=no" <<<"$out" || fail "the test could open the caller's terminal"
[ -e "$dir" ] && fail "the test's folder is still there"
if [ "$(id -u)" = 0 ] && unshare -m true 2>/dev/null; then
  [ -e "/tmp/$marker" ] && fail "the test wrote into the caller's /tmp"
  grep -qx "tmp=noexec" <<<"$out" || fail "the test's /tmp is not noexec"
fi
rm -f "/tmp/$marker"

[ $status = 0 ] && echo ok
exit $status
