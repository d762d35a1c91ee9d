#!/usr/bin/env bash
# Prints through a real CUPS spooler: a private cupsd on a temporary
# configuration, a raw queue whose socket device is a listener of this test,
# and the viewer's printer setting "|lp -d QUEUE -o raw". The bytes that
# reach the listener must be the PCL and ESC/P streams of the job exactly.
# Exit 77 (skipped) when cups cannot be started here; never a pass then.
#
# Usage: cups_print_test.sh VELLUM_BUILD VELLUM_TEMPLATE
set -u
builder=$1
template=$2
here=$(cd "$(dirname "$0")" && pwd)

skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAILED: $*"; [ -n "${tmp:-}" ] && [ -f "$tmp/log/error_log" ] && tail -20 "$tmp/log/error_log"; exit 1; }

for tool in cupsd lpadmin lp lpstat python3; do
  command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
done

. "$here/../work_helpers.sh"
# The spooler's folders. Its backend reads each job as the lp user, who must
# be able to enter them: where a $TMPDIR of root's own (mode 700, as mktemp
# makes it) keeps lp out, they go in a private folder in /tmp, which then
# holds only data (the viewer is made and run in the work folder).
tmp=$work
if [ "$(id -u)" = 0 ] && ! runuser -u lp -- test -x "$(dirname "$work")" 2>/dev/null; then
  tmp=$(mktemp -d /tmp/vellum-cups.XXXXXX) || fail "no folder for the spooler"
  at_exit 'rm -rf "$tmp"'
fi
# The spooler's state is read from lpstat's words, which follow the locale
# (LC_MESSAGES before LC_ALL there).
lpstat() { env -u LC_MESSAGES -u LANG -u LANGUAGE LC_ALL=C lpstat "$@"; }
cupsd_pid=
listener_pid=
cleanup() {
  [ -n "$cupsd_pid" ] && kill "$cupsd_pid" 2>/dev/null && wait "$cupsd_pid" 2>/dev/null
  [ -n "$listener_pid" ] && kill "$listener_pid" 2>/dev/null && wait "$listener_pid" 2>/dev/null
}
at_exit cleanup

# The spooled job is read by the backend as the lp user.
chmod 755 "$tmp"
mkdir -p "$tmp"/{conf,spool,spool/tmp,cache,state,log,run}
chmod 755 "$tmp"/conf "$tmp"/run "$tmp"/log
chmod 1777 "$tmp"/spool/tmp
socket=$sockets/cups.sock
# lp and lpstat follow no ~/.cups (lpoptions, client.conf) of the caller.
mkdir "$work/home"
export HOME=$work/home

cat > "$tmp/conf/cupsd.conf" <<CONF
Listen $socket
LogLevel warn
Browsing No
BrowseLocalProtocols none
DefaultAuthType None
WebInterface No
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
cat > "$tmp/conf/cups-files.conf" <<CONF
ServerRoot $tmp/conf
RequestRoot $tmp/spool
TempDir $tmp/spool/tmp
CacheDir $tmp/cache
StateDir $tmp/state
AccessLog $tmp/log/access_log
ErrorLog $tmp/log/error_log
PageLog $tmp/log/page_log
Printcap $tmp/state/printcap
Sandboxing Relaxed
FileDevice No
CONF

# The listener: every connection's bytes into job1, job2, ...
port_file=$tmp/port
python3 - "$tmp" "$port_file" <<'PY' &
import socket, sys
tmp, port_file = sys.argv[1], sys.argv[2]
s = socket.socket()
s.bind(("127.0.0.1", 0))
s.listen(4)
open(port_file + ".new", "w").write(str(s.getsockname()[1]))
import os
os.rename(port_file + ".new", port_file)
n = 0
while True:
    c, _ = s.accept()
    n += 1
    with open("%s/job%d.part" % (tmp, n), "wb") as out:
        while True:
            b = c.recv(65536)
            if not b:
                break
            out.write(b)
    c.close()
    os.rename("%s/job%d.part" % (tmp, n), "%s/job%d" % (tmp, n))
PY
listener_pid=$!
for _ in $(seq 100); do [ -f "$port_file" ] && break; sleep 0.05; done
[ -f "$port_file" ] || fail "the listener did not start"
port=$(cat "$port_file")

cupsd -f -c "$tmp/conf/cupsd.conf" -s "$tmp/conf/cups-files.conf" >"$tmp/log/cupsd.out" 2>&1 &
cupsd_pid=$!
export CUPS_SERVER=$socket
for _ in $(seq 100); do
  kill -0 "$cupsd_pid" 2>/dev/null || skip "cupsd did not start: $(tail -3 "$tmp/log/cupsd.out" "$tmp/log/error_log" 2>/dev/null | tr '\n' ' ')"
  [ -S "$socket" ] && lpstat -r 2>/dev/null | grep -q "is running" && break
  sleep 0.1
done
lpstat -r 2>/dev/null | grep -q "is running" || skip "cupsd does not answer on $socket"

queue=vellumtest
lpadmin -p "$queue" -E -v "socket://127.0.0.1:$port" 2>"$tmp/log/lpadmin.err" ||
  skip "cannot add a queue: $(cat "$tmp/log/lpadmin.err")"

# A viewer for the fixture issue.
"$builder" "$here/fixture.issue" -o "$work/viewer" --template "$template" || fail "vellum-build failed"

# The end of a job waits up to kCommandFinishMs (2 s of real time) for lp
# to take it, looking for Esc between 50 ms slices; each slice lets at most
# 50 ms of the viewer's virtual time pass, and a key that arrives then is
# taken and dropped, as keys are while PRINTING shows. Q comes later in
# virtual time than that wait can reach, so that it arrives at the page
# however long lp takes.
after_print_ms=10000

# Prints the whole issue with family $1, page length 13, alternative
# characters $2, and waits until the listener has job $3.
print_job() {
  VELLUM_DISPLAY=headless VELLUM_PRINTER="|lp -d $queue -o raw" VELLUM_SNAPSHOT="$tmp/log/screen.txt" \
    VELLUM_KEYS="P $1 W 1 3 Enter N $2 +$after_print_ms Q" "$work/viewer" </dev/null >"$tmp/log/viewer.out" 2>&1 ||
    fail "the viewer ended with status $?: $(cat "$tmp/log/viewer.out"; head -n 25 "$tmp/log/screen.txt" | grep -v '^ *$')"
  for _ in $(seq 300); do
    [ -f "$tmp/job$3" ] && [ -z "$(lpstat -o "$queue" 2>/dev/null)" ] && return 0
    sleep 0.1
  done
  fail "job $3 did not reach the printer (queue: $(lpstat -o 2>&1))"
}

print_job H N 1
print_job E Y 2

esc=$'\x1b'
crlf=$'\r\n'
crlf6="$crlf$crlf$crlf$crlf$crlf$crlf"
header() { printf '%73s.%s' "$1" "$crlf6"; }
{
  printf '%s&l13P' "$esc"
  header 1; printf '  Hello %s(s1Sthere%s(s0S%s' "$esc" "$esc" "$crlf"; printf '%s' "$crlf6"
  header 2; printf '  Box \xda\xc4\xbf%s' "$crlf"; printf '%s' "$crlf6"
} >"$tmp/expected_hp"
{
  printf '%sC\x0d' "$esc"
  header 1; printf '  Hello %s4there%s5%s\x0c' "$esc" "$esc" "$crlf"
  header 2; printf '  Box +-+%s' "$crlf"; printf '%s' "$crlf6"
} >"$tmp/expected_epson"

cmp "$tmp/expected_hp" "$tmp/job1" || { od -c "$tmp/job1" | head -20; fail "the PCL stream differs"; }
cmp "$tmp/expected_epson" "$tmp/job2" || { od -c "$tmp/job2" | head -20; fail "the ESC/P stream differs"; }
echo "PASSED: PCL and ESC/P streams arrived unchanged through CUPS"
