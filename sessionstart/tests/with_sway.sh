#!/usr/bin/env bash
# with_sway.sh [--scale N] COMMAND...: runs COMMAND beside a headless sway of its own, for windows
# shown natively on Wayland, its output 2048 x 1536 at scale N (1 unless told; N times the pixels
# each way): SWAYSOCK names sway's control socket and TEST_WAYLAND_DISPLAY its Wayland socket (as
# a path, which the wrappers COMMAND may go through leave alone). sway refuses to run as root: as
# root, it and COMMAND run as nobody, in a home of their own.
set -euo pipefail
for need in sway:sway swaymsg:sway grim:grim setpriv:util-linux; do
    command -v "${need%%:*}" >/dev/null ||
        { echo "${0##*/}: missing ${need%%:*} (Debian package ${need#*:})" >&2; exit 1; }
done
scale=1
if [ "${1:-}" = --scale ]; then scale=$2; shift 2; fi
if [ "$(id -u)" -eq 0 ]; then
    exec setpriv --reuid=65534 --regid=65534 --clear-groups -- "$0" --scale "$scale" "$@"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/with-sway.XXXXXX")
sway_pid=
cleanup() {
    [ -z "$sway_pid" ] || { kill "$sway_pid" 2>/dev/null; wait "$sway_pid" 2>/dev/null || true; }
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -m 700 "$work/runtime"
export HOME=$work XDG_RUNTIME_DIR=$work/runtime
# The output, and nothing of sway's own drawn around the windows.
printf '%s\n' "output HEADLESS-1 resolution $((2048 * scale))x$((1536 * scale)) scale $scale" \
    'xwayland disable' \
    'default_border none' 'default_floating_border none' 'focus_follows_mouse no' >"$work/config"
(unset DISPLAY WAYLAND_DISPLAY SWAYSOCK
 WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
     exec sway -c "$work/config" </dev/null >"$work/sway.log" 2>&1) &
sway_pid=$!
# Two minutes: only a compositor that hangs reaches it.
socket=
for _ in $(seq 1200); do
    kill -0 "$sway_pid" 2>/dev/null || { cat "$work/sway.log" >&2; echo "sway ended" >&2; exit 1; }
    ipc=$(compgen -G "$XDG_RUNTIME_DIR/sway-ipc.*.sock" || true)
    for candidate in "$XDG_RUNTIME_DIR"/wayland-*; do
        case $candidate in *.lock) ;; *) [ -S "$candidate" ] && socket=$candidate ;; esac
    done
    [ -n "$ipc" ] && [ -n "$socket" ] && break
    sleep 0.1
done
[ -n "$ipc" ] && [ -n "$socket" ] || { cat "$work/sway.log" >&2; echo "sway made no socket" >&2; exit 1; }
export SWAYSOCK=$ipc TEST_WAYLAND_DISPLAY=$socket
status=0
"$@" || status=$?
[ "$status" -eq 0 ] || { echo "--- sway's log" >&2; tail -50 "$work/sway.log" >&2; }
exit "$status"
