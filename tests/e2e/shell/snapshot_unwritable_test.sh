#!/usr/bin/env bash
# A snapshot that cannot be written is said on standard error and ends the
# program with status 1, for a text and a PNG snapshot alike; one that can
# be written keeps the program's own status. A viewer copied away from its
# modules writes text snapshots still, and says that it has no PNG writer.
#   snapshot_unwritable_test.sh VELLUM
set -u
vellum=$1
. "$(dirname "$0")/../work_helpers.sh"
status=0
run() {  # snapshot path, expected status, what
  local err
  err=$(VELLUM_DISPLAY=headless VELLUM_KEYS="Esc" VELLUM_SNAPSHOT=$1 "$vellum" 2>&1 >/dev/null)
  local code=$?
  if [ "$code" != "$2" ]; then echo "FAIL: $3: status $code, expected $2"; status=1; fi
  if [ "$2" = 1 ] && ! grep -qF "the snapshot $1 could not be written" <<<"$err"; then
    echo "FAIL: $3: nothing said: $err"; status=1
  fi
}
run "$work/missing/screen.txt" 1 "a missing folder"
run "$work/missing/screen.png" 1 "a missing folder, PNG"
run "$work" 1 "a folder"
run /dev/full 1 "a full device"
run "$work/screen.txt" 124 "a snapshot that can be written"
[ -s "$work/screen.txt" ] || { echo "FAIL: no snapshot written"; status=1; }

mkdir "$work/alone" && cp "$vellum" "$work/alone/vellum"
vellum=$work/alone/vellum
run "$work/alone.txt" 124 "a copy with no modules, text"
run "$work/alone.png" 1 "a copy with no modules, PNG"
grep -q "no PNG writer: no vellum-png.so" <<<"$(VELLUM_DISPLAY=headless VELLUM_KEYS=Esc VELLUM_SNAPSHOT=$work/alone.png "$vellum" 2>&1)" ||
  { echo "FAIL: the copy does not say that it has no PNG writer"; status=1; }
[ -e "$work/alone.png" ] && { echo "FAIL: a PNG left by the copy"; status=1; }
[ $status = 0 ] && echo ok
exit $status
