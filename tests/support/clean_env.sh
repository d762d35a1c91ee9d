#!/usr/bin/env bash
# Runs one test in a world of its own, so that it passes whoever, wherever
# and whenever it runs:
# - a fresh working folder under ROOT (in the build tree), which is also
#   the test's TMPDIR and holds its HOME, removed afterwards;
# - none of the caller's environment but PATH and the conditions the suite
#   is meant to hold under when a caller sets them on purpose (time zone,
#   locale, a faked clock, the sanitizers' options): no VELLUM_*, DISPLAY,
#   SDL_*, TERM, SHELL, XDG_* or HOME of the caller's;
# - a session of its own, without the caller's terminal.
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

cd "$dir" || exit 1
env -i "${vars[@]}" setsid -w "$@"
status=$?
cd / && rm -rf "$dir"
exit "$status"
