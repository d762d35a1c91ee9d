#!/usr/bin/env bash
# Runs one test in a world of its own, so that it passes whoever, wherever
# and whenever it runs:
# - a fresh working folder under ROOT (in the build tree), which is also
#   the test's TMPDIR and holds its HOME, removed afterwards;
# - none of the caller's environment but PATH and the conditions the suite
#   is meant to hold under when a caller sets them on purpose (time zone,
#   locale, a faked clock, the sanitizers' options): no VELLUM_*, DISPLAY,
#   SDL_*, TERM, SHELL, XDG_* or HOME of the caller's;
# - a session of its own, without the caller's terminal;
# - as root, a /tmp of its own (below).
#   clean_env.sh ROOT COMMAND [ARG...]
set -u
root=$1
shift
mkdir -p "$root" || exit 1
dir=$(mktemp -d "$root/XXXXXX") || exit 1
mkdir "$dir/home"

vars=(PATH="$PATH" HOME="$dir/home" TMPDIR="$dir" SHELL="$(command -v bash)")
for name in $(compgen -e); do
  case $name in
    TZ | LANG | LANGUAGE | LC_* | LOCPATH | FAKETIME* | NO_FAKE_STAT | DONT_FAKE_MONOTONIC | LD_PRELOAD | \
      ASAN_OPTIONS | UBSAN_OPTIONS | LSAN_OPTIONS | CHROMIUM | VELLUM_UPDATE_GOLDEN)
      vars+=("$name=${!name}")
      ;;
  esac
done

# Where a private mount namespace can be had (as root), the test also gets
# a /tmp of its own, empty and noexec as on hardened machines: a test that
# runs what it made in a fixed /tmp, or meets another run's files there,
# fails here and not only there.
private_tmp=()
if [ "$(id -u)" = 0 ] && unshare -m true 2>/dev/null; then
  private_tmp=(unshare -m sh -c 'mount -t tmpfs -o noexec,nosuid,nodev,mode=1777 tmpfs /tmp && exec "$@"' sh)
fi

cd "$dir" || exit 1
env -i "${vars[@]}" "${private_tmp[@]}" setsid -w "$@"
status=$?
cd / && rm -rf "$dir"
exit "$status"
