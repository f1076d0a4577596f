#!/usr/bin/env bash
# Runs a command beside a CUPS daemon of its own: everything under a fresh folder, reachable
# only through a Unix socket, with one queue "page" made the default. The queue is raw, and its
# device (the "capture" backend below) writes each job to $PRINT_OUTPUT unchanged, so the test
# reads exactly what was sent. The command sees CUPS_SERVER, PRINT_OUTPUT, PRINT_QUEUE,
# PRINT_HOLD, PRINT_FAULT and CUPSD_PID (to pause the daemon).
set -euo pipefail
for need in cupsd:cups-daemon lpstat:cups-client lpadmin:cups-client; do
    command -v "${need%%:*}" >/dev/null ||
        { echo "${0##*/}: missing ${need%%:*} (Debian package ${need#*:})" >&2; exit 1; }
done

dir=$(mktemp -d "${TMPDIR:-/tmp}/cupsd-test.XXXXXX")
mkdir -p "$dir"/{spool,tmp,cache,state,log,out,home,bin/backend}
chmod 1777 "$dir/out" "$dir/tmp"

# The system's filters and helpers, with one more backend. A capture URI that names a path
# which cannot be written makes a device that fails at once. A named pipe $PRINT_HOLD holds the
# device, once, until a line comes through it; a file $PRINT_FAULT holding a reason makes the
# device fail with that reason, every time.
for part in /usr/lib/cups/*; do
    [ "$(basename "$part")" = backend ] || ln -s "$part" "$dir/bin/"
done
cat >"$dir/bin/backend/capture" <<'BACKEND'
#!/bin/sh
if [ $# -eq 0 ]; then
    echo 'direct capture "Unknown" "Writes each job to a file"'
    exit 0
fi
out=${DEVICE_URI#capture:}
if [ -p "$out.hold" ] && [ ! -e "$out.held" ]; then
    read -r _ <"$out.hold" || true
    : >"$out.held"
fi
if [ -r "$out.fault" ]; then
    read -r reason <"$out.fault" || true
    echo "ERROR: $reason" >&2
    exit 1
fi
if [ -n "$6" ]; then cat "$6" >"$out.part"; else cat >"$out.part"; fi 2>/dev/null || {
    echo "ERROR: cannot write $out" >&2
    exit 1
}
mv "$out.part" "$out"
BACKEND
chmod 755 "$dir/bin/backend/capture"
user=$(id -un)
group=$(id -gn)

cat >"$dir/cupsd.conf" <<CONF
Listen $dir/cups.sock
LogLevel warn
Browsing No
WebInterface No
DefaultAuthType None
JobRetryLimit 0
# A job the retry-job policy keeps would come out a second after the device is mended: soon
# enough for a test to see it.
JobRetryInterval 1
# A job made and then left without its page (its maker stopped waiting for an answer) is ended
# a second later, not a quarter of an hour.
MultipleOperationTimeout 1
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

cat >"$dir/cups-files.conf" <<CONF
ServerRoot $dir
RequestRoot $dir/spool
TempDir $dir/tmp
CacheDir $dir/cache
StateDir $dir/state
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
ServerBin $dir/bin
Printcap $dir/printcap
SystemGroup $group
CONF
# cupsd refuses to run its children as root; as another user it runs them as that user.
[ "$(id -u)" -eq 0 ] && echo "User lp" >>"$dir/cups-files.conf" || echo "User $user" >>"$dir/cups-files.conf"
chmod 600 "$dir"/*.conf

export CUPS_SERVER="$dir/cups.sock"
export HOME="$dir/home"   # lpoptions and libcups keep per-user files here, not in the real home
export PRINT_OUTPUT="$dir/out/page.pdf"
export PRINT_QUEUE=page
export PRINT_HOLD="$PRINT_OUTPUT.hold"
export PRINT_FAULT="$PRINT_OUTPUT.fault"

cupsd -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" &
cupsd=$!
export CUPSD_PID=$cupsd
trap 'kill -CONT $cupsd 2>/dev/null; kill $cupsd 2>/dev/null; wait $cupsd 2>/dev/null; rm -rf "$dir"' EXIT

# lpstat -r exits 0 either way; only its words tell.
running() { lpstat -r 2>/dev/null | grep -q 'is running'; }
# Two minutes: only a daemon that hangs reaches it.
for _ in $(seq 2400); do
    running && break
    sleep 0.05
done
running || { echo "cupsd did not start" >&2; cat "$dir/log/error_log" >&2; exit 1; }
lpadmin -p "$PRINT_QUEUE" -v "capture:$PRINT_OUTPUT" -E 2>/dev/null
lpadmin -d "$PRINT_QUEUE"

status=0
"$@" || status=$?
[ $status -eq 0 ] || { echo "--- cupsd error_log" >&2; cat "$dir/log/error_log" >&2 || true; }
exit $status
