#!/usr/bin/env bash
# Runs a command as a client of a headless Wayland compositor of its own: weston in a fresh
# XDG_RUNTIME_DIR, with no X display and no platform forced on Qt, so that Qt finds Wayland by
# itself as it does in a Wayland session. --debug lets weston-screenshooter take pictures.
set -euo pipefail
for need in weston:weston weston-screenshooter:weston; do
    command -v "${need%%:*}" >/dev/null ||
        { echo "${0##*/}: missing ${need%%:*} (Debian package ${need#*:})" >&2; exit 1; }
done
runtime=$(mktemp -d "${TMPDIR:-/tmp}/wayland-test.XXXXXX")
chmod 700 "$runtime"
socket=wayland-test-$$
weston_pid=
cleanup() {
    [ -z "$weston_pid" ] || { kill "$weston_pid" 2>/dev/null; wait "$weston_pid" 2>/dev/null || true; }
    rm -rf "$runtime"
}
trap cleanup EXIT
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM QT_QPA_PLATFORMTHEME XDG_SESSION_TYPE
export XDG_RUNTIME_DIR=$runtime

weston --backend=headless-backend.so --use-pixman --socket="$socket" --debug \
    --width=1024 --height=768 --idle-time=0 --log="$runtime/weston.log" </dev/null &
weston_pid=$!
# Two minutes: only a compositor that hangs reaches it.
for _ in $(seq 1200); do
    [ -S "$runtime/$socket" ] && break
    kill -0 "$weston_pid" 2>/dev/null || { cat "$runtime/weston.log" >&2; echo "weston ended" >&2; exit 1; }
    sleep 0.1
done
[ -S "$runtime/$socket" ] || { cat "$runtime/weston.log" >&2; echo "weston made no socket" >&2; exit 1; }

export WAYLAND_DISPLAY=$socket
status=0
"$@" || status=$?
[ "$status" -eq 0 ] || { echo "--- weston's log" >&2; cat "$runtime/weston.log" >&2; }
exit "$status"
