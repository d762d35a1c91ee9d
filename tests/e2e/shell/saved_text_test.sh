#!/usr/bin/env bash
# Saved text from the real programs: a section saved with T in both forms,
# byte for byte against the fixtures; the whole issue written to a pipe or a
# file when standard output is not a terminal, the same bytes as T saves.
#   saved_text_test.sh VELLUM VELLUM_BUILD
set -u
vellum=$1
vellum_build=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../work_helpers.sh"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# No display, key script or snapshot from the caller's environment.
clean_env=(env -u VELLUM_DISPLAY -u VELLUM_KEYS -u VELLUM_SNAPSHOT -u VELLUM_SAVE -u LC_ALL -u LC_CTYPE -u LANG)
spelled() { printf '%s' "$1" | sed 's/./& /g'; }

# Saves with T in a headless run: save VIEWER FILE SCOPE-KEYS [VAR=VALUE...]
save() {
  local viewer=$1 file=$2 scope=$3
  shift 3
  "${clean_env[@]}" "$@" VELLUM_DISPLAY=headless \
    VELLUM_KEYS="$scope $(spelled "$file") Enter +10 Q" timeout 30 "$viewer" >/dev/null 2>"$work/err" </dev/null ||
    fail "saving $file ($*) ended with $?: $(cat "$work/err")"
}

"$vellum_build" "$here/save_fixture.issue" -o "$work/viewer" --template "$vellum" >/dev/null ||
  { echo "FAIL: vellum-build could not make the viewer"; exit 1; }

# The second section, in each form; `auto` follows the locale.
for run in "cp437 VELLUM_SAVE=cp437" "utf8 VELLUM_SAVE=utf8" "utf8 LC_ALL=C.UTF-8" "cp437 LC_ALL=C" \
           "cp437 LANG=C.UTF-8 LC_ALL=POSIX" "cp437 LC_ALL=C.UTF-8 VELLUM_SAVE=cp437"; do
  form=${run%% *}
  read -r -a vars <<<"${run#* }"
  rm -f "$work/section.txt"
  save "$work/viewer" "$work/section.txt" "Down Enter T S" "${vars[@]}"
  cmp -s "$work/section.txt" "$here/expected/section_$form.txt" ||
    fail "section saved with ${vars[*]} is not the $form fixture: $(od -c "$work/section.txt" | head -3)"
done

# Standard output not a terminal: the whole issue, as T saves it.
for viewer in "$work/viewer" "$vellum"; do
  for vars in "VELLUM_SAVE=cp437" "VELLUM_SAVE=utf8" "LC_ALL=C.UTF-8" "LC_ALL=C"; do
    rm -f "$work/whole.txt"
    save "$viewer" "$work/whole.txt" "Esc T W" $vars
    "${clean_env[@]}" $vars timeout 30 "$viewer" >"$work/out.txt" 2>"$work/err" </dev/null
    status=$?
    [ "$status" = 0 ] || fail "$viewer > file ($vars) ended with $status"
    [ -s "$work/err" ] && fail "$viewer > file ($vars) wrote to stderr: $(cat "$work/err")"
    cmp -s "$work/out.txt" "$work/whole.txt" || fail "$viewer > file ($vars) is not the saved whole issue"
  done
done

# A pipe: `vellum | head` and `vellum | grep` as with any filter.
"${clean_env[@]}" LC_ALL=C.UTF-8 timeout 30 "$vellum" 2>"$work/err" </dev/null | head -n 20 >"$work/head.txt"
codes=("${PIPESTATUS[@]}")
[ "${codes[0]}" = 0 ] || fail "vellum | head: vellum ended with ${codes[0]}"
[ -s "$work/err" ] && fail "vellum | head wrote to stderr: $(cat "$work/err")"
"${clean_env[@]}" LC_ALL=C.UTF-8 timeout 30 "$vellum" </dev/null >"$work/whole.txt"
head -n 20 "$work/whole.txt" | cmp -s - "$work/head.txt" || fail "vellum | head is not the start of the issue"
grep -q "THE DISK MAGAZINE" "$work/head.txt" || fail "the start of the issue has no title: $(cat "$work/head.txt")"
hits=$("${clean_env[@]}" LC_ALL=C.UTF-8 timeout 30 "$vellum" </dev/null | grep -c "PLASMA")
[ "$hits" -gt 0 ] 2>/dev/null || fail "vellum | grep PLASMA found nothing"
grep -q $'\e' "$work/whole.txt" && fail "terminal control sequences in the text"

# A write that fails: one line on stderr, exit status 1.
"${clean_env[@]}" timeout 30 "$vellum" >/dev/full 2>"$work/err" </dev/null
status=$?
[ "$status" = 1 ] || fail "vellum > /dev/full ended with $status"
[ "$(grep -c . "$work/err")" = 1 ] && grep -q "No space left" "$work/err" ||
  fail "vellum > /dev/full did not say why in one line: $(cat "$work/err")"

[ "$failures" = 0 ] || exit 1
echo ok
