#!/usr/bin/env bash
# A setting with a value it does not take stops the program at once: one
# line on standard error naming it, exit status 2, nothing sent to the
# terminal (the alternate screen is never entered).
#   settings_refused_test.sh PROGRAM...
set -u
. "$(dirname "$0")/../work_helpers.sh"
status=0
for program in "$@"; do
  for setting in VELLUM_ROWS=30 VELLUM_SAVE=latin1 VELLUM_MOUSE=yes VELLUM_ADAPTER=hercules; do
    out=$work/out err=$work/err
    # script(1) runs its command through $SHELL: /bin/sh, which adds nothing of
    # its own to the pty (bash warns there of a locale that is not installed).
    env "$setting" SHELL=/bin/sh script -qec "$program" /dev/null >"$out" 2>"$err" </dev/null
    code=$?
    # script(1) merges the program's stderr into the pty, so read it from there.
    text=$(tr -d '\r' <"$out")
    lines=$(printf '%s\n' "$text" | grep -c .)
    name=${setting%%=*} value=${setting#*=}
    if [ "$code" != 2 ]; then echo "$program $setting: exit $code, not 2"; status=1; fi
    if [ "$lines" != 1 ] || ! grep -qF -- "$name=$value" <<<"$text" || ! grep -q 'it takes' <<<"$text"; then
      echo "$program $setting: not one line naming it: $(cat -v "$out")"; status=1
    fi
    if grep -q $'\e\[?1049h' "$out"; then echo "$program $setting: the terminal was taken over"; status=1; fi
    rm -f "$out" "$err"
  done
done
[ $status = 0 ] && echo ok
exit $status
