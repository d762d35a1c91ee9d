#!/usr/bin/env bash
# The words for outcomes in the real viewer (tmux): after a save and after a
# print job the bottom row says what went where until the next key; with no
# printer set up at all, "Printer not ready" is followed by a line naming
# VELLUM_PRINTER.
#   outcome_words_test.sh VELLUM VELLUM_BUILD
set -u
vellum=$1
vellum_build=$2
command -v tmux >/dev/null || exit 77
here=$(cd "$(dirname "$0")" && pwd)
case_name=outcome_words
session=shell-words
. "$here/../pane_helpers.sh"

"$vellum_build" "$here/save_fixture.issue" -o "$work/viewer" --template "$vellum" >/dev/null ||
  fail "vellum-build could not make the viewer"

# The viewer runs in the work folder and is given names relative to it, so
# the messages that show them do not depend on where that folder is.
start() {
  new_session -x 80 -y 25 \
    "env -u VELLUM_DISPLAY -u VELLUM_KEYS -u LPDEST -u PRINTER $1 $work/viewer; echo \"[exit \$?]\"; sleep 30"
  wait_for "Select with arrow keys"
  keys Down Enter
  wait_row 25 " L: "
}

# A save of the section: the lines, the file, the form; the next key puts
# the status bar back.
start "VELLUM_SAVE=utf8 VELLUM_PRINTER=lpt1.prn"
status_bar=$(row 25)
keys t
wait_for "<S>ection only"
keys s
wait_for "Filename to send to:"
keys s.txt Enter
wait_row 25 " Saved 7 lines to s.txt (UTF-8, LF)"
[ -f "$work/s.txt" ] || fail "no file saved"
keys Left  # moves nothing: the text is at its left edge
wait_row 25 " L: "
[ "$(row 25)" = "$status_bar" ] || fail "the status bar did not come back as it was: $(row 25)"

# A path longer than the 37-column field: the field scrolls to show its
# end while it is typed, the file is made under its whole name, and the
# message keeps the name's end.
long_dir="a-folder-with-a-rather-long-name/and-another-one-below-it"
mkdir -p "$work/$long_dir"
long_name="$long_dir/the-section-as-saved.txt"
keys t
wait_for "<S>ection only"
keys s
wait_for "Filename to send to:"
keys -l "$long_name"
wait_row 25 " Filename to send to: ne-below-it/the-section-as-saved.txt"
keys Enter
wait_row 25 "/the-section-as-saved.txt (UTF-8, LF)"
row 25 | grep -qF " Saved 7 lines to ..." || fail "the long name is not cut at its start: $(row 25)"
[ -f "$work/$long_name" ] || fail "no file under the long name"
keys Left
wait_row 25 " L: "

# A print job on a file: the pages and where they went. One line to a
# sheet of 13, and the form feed in the second line starts one more.
keys p
wait_for "<E>pson dot matrix"
keys e
wait_for "<S>ection only"
keys s
wait_for "Printing page length:"
keys BSpace BSpace 1 3 Enter
wait_for "Pause after each page"
keys n
wait_for "Use alternative line drawing characters"
keys n
wait_row 25 " Printed 8 pages to the file lpt1.prn"
sheets=$(grep -ac ' [0-9]*\.'$'\r''$' "$work/lpt1.prn")
[ "$sheets" = 8 ] || fail "the printer file holds $sheets page headers, not 8"
keys q
wait_for "[exit 0]"
tmux_ kill-server

# No printer set up at all (and none found): the message stays as it is;
# after its Esc, the bottom row names the setting.
for dev in /dev/usb/lp0 /dev/usb/lp1 /dev/usb/lp2 /dev/usb/lp3 /dev/lp0 /dev/lp1 /dev/lp2 /dev/lp3; do
  [ -c "$dev" ] && { echo ok "(no-printer case skipped: $dev is here)"; exit 0; }
done
start "-u VELLUM_PRINTER"
keys p
wait_row 25 "  Printer not ready.  Press Esc."
keys Escape
wait_row 25 " No printer is set up: VELLUM_PRINTER names one (a device, a file, |command)"
keys Down
wait_row 25 " L: "
keys q
wait_for "[exit 0]"
echo ok
