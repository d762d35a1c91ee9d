#!/usr/bin/env bash
# vellum with no terminal to read keys from: started in a session of its own
# (setsid: no controlling terminal) with its output on a pty (script) and
# its input from /dev/null, it says so in one line and ends at once with
# exit status 2, without taking the terminal over. A key script still runs
# it headless there, as the tests do.
#   no_terminal_test.sh VELLUM
set -u
vellum=$1
command -v script >/dev/null && command -v setsid >/dev/null || exit 77
. "$(dirname "$0")/../work_helpers.sh"
status=0
clean="env -u VELLUM_DISPLAY -u VELLUM_KEYS -u VELLUM_SNAPSHOT"

# script(1) runs its command through $SHELL: /bin/sh, which adds nothing of
# its own to the pty (bash warns there of a locale that is not installed).
timeout 20 env SHELL=/bin/sh script -qec "$clean setsid -w $vellum </dev/null" /dev/null >"$work/out" 2>&1 </dev/null
code=$?
text=$(tr -d '\r' <"$work/out")
if [ "$code" != 2 ]; then echo "FAIL: exit status $code, not 2 (124: it waited)"; status=1; fi
if [ "$(printf '%s\n' "$text" | grep -c .)" != 1 ] || ! grep -q "no terminal" <<<"$text"; then
  echo "FAIL: not one line saying there is no terminal: $(cat -v "$work/out")"; status=1
fi
if grep -q $'\e' "$work/out"; then echo "FAIL: the terminal was written to: $(cat -v "$work/out")"; status=1; fi

timeout 20 env SHELL=/bin/sh script -qec "$clean VELLUM_KEYS='Esc Q' setsid -w $vellum </dev/null" /dev/null >"$work/out" 2>&1 </dev/null
code=$?
if [ "$code" != 0 ]; then echo "FAIL: with a key script, exit status $code: $(cat -v "$work/out")"; status=1; fi

[ $status = 0 ] && echo ok
exit $status
