#!/usr/bin/env bash
# The man pages format without a warning in the C locale and in UTF-8: a
# glyph the terminal's device lacks would be a warning there and a blank on
# the reader's screen.
#   man_pages_test.sh PAGE...
set -u
command -v groff >/dev/null || { echo "groff is not installed: skipped"; exit 77; }
failures=0
for page in "$@"; do
  for setting in "C ascii" "C.UTF-8 utf8"; do
    set -- $setting
    warnings=$(LC_ALL=$1 groff -man -T"$2" -ww -z "$page" 2>&1)
    if [ -n "$warnings" ]; then
      echo "FAIL: $(basename "$page") in $1:"
      echo "$warnings"
      failures=$((failures + 1))
    fi
  done
done
[ "$failures" -eq 0 ] && echo ok
exit $((failures > 0))
