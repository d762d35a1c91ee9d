#!/usr/bin/env bash
# --help and --version as the one argument: the usage or "NAME VERSION" on
# standard output, exit status 0, and the terminal never touched (no
# escape sequence at all reaches it).
#   help_and_version_test.sh VERSION PROGRAM...
set -u
. "$(dirname "$0")/../work_helpers.sh"
version=$1
shift
status=0
for program in "$@"; do
  name=$(basename "$program")
  for argument in --help --version; do
    out=$(mktemp)
    # script(1) runs its command through $SHELL: /bin/sh, which adds nothing of
    # its own to the pty (bash warns there of a locale that is not installed).
    timeout 20 env SHELL=/bin/sh script -qec "$program $argument" /dev/null >"$out" </dev/null
    code=$?
    text=$(tr -d '\r' <"$out")
    if [ "$code" != 0 ]; then echo "$name $argument: exit $code, not 0"; status=1; fi
    if grep -q $'\e' "$out"; then echo "$name $argument: the terminal was written to: $(cat -v "$out" | head -3)"; status=1; fi
    case $argument in
      --help)
        first=$(printf '%s\n' "$text" | head -n 1)
        case $first in
          "Usage: $name"*) ;;
          *) echo "$name --help: the first line is not its usage: $first"; status=1 ;;
        esac
        long=$(printf '%s\n' "$text" | awk 'length > 79' | head -n 1)
        if [ -n "$long" ]; then echo "$name --help: a line wider than the terminal: $long"; status=1; fi
        ;;
      --version)
        if [ "$text" != "$name $version" ]; then echo "$name --version: '$text', not '$name $version'"; status=1; fi
        ;;
    esac
    rm -f "$out"
  done
done
[ $status = 0 ] && echo ok
exit $status
