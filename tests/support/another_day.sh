#!/usr/bin/env bash
# A unit test program once more on another day, in another time zone and
# locale, under a faked clock: what a test gets right only on the day, in
# the zone or in the locale it was written in fails here, not months later.
# NO_FAKE_STAT keeps the files' real times, so a test that sets a file's
# date sees that date.
#   another_day.sh 'YYYY-MM-DD HH:MM:SS' ZONE LANG PROGRAM
set -u
when=$1 zone=$2 lang=$3 program=$4
command -v faketime >/dev/null || {
  echo "FAIL: faketime is not installed (scripts/install-deps installs it)"
  exit 1
}
# The faked clock's library is preloaded, ahead of the sanitizers' runtime.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0
exec env -u LC_ALL TZ="$zone" LANG="$lang" NO_FAKE_STAT=1 faketime "$when" "$program" --gtest_brief=1
