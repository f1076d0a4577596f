#!/usr/bin/env bash
# with_xvfb.sh [--screen WxHxD] COMMAND...: runs COMMAND on an Xvfb of its own (DISPLAY set),
# 1024x768x24 unless told, ended with it, with a runtime folder of its own and no Wayland display.
# Xvfb takes a free display number itself (-displayfd), so that any number of these can start at
# once, beside each other and beside compositors that start Xwayland; xvfb-run -a picks its
# number before it starts the server, so two of its runs at once can pick the same.
set -euo pipefail
command -v Xvfb >/dev/null || { echo "${0##*/}: missing Xvfb (Debian package xvfb)" >&2; exit 1; }
screen=1024x768x24
if [ "${1:-}" = --screen ]; then screen=$2; shift 2; fi
work=$(mktemp -d "${TMPDIR:-/tmp}/with-xvfb.XXXXXX")
xvfb=
cleanup() {
    [ -n "$xvfb" ] && { kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; }
    rm -rf "$work"
}
trap cleanup EXIT

# Local clients only, none over TCP; an empty authority file keeps the user's own out of it.
: >"$work/xauthority"
mkfifo "$work/display"
Xvfb -displayfd 3 -nolisten tcp -noreset -auth "$work/xauthority" -screen 0 "$screen" \
    3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
display=
read -r -t 30 display <"$work/display" || true
[ -n "$display" ] || { echo "${0##*/}: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }

mkdir -m 700 "$work/runtime"
unset WAYLAND_DISPLAY WAYLAND_SOCKET XDG_SESSION_TYPE
status=0
DISPLAY=:$display XAUTHORITY=$work/xauthority XDG_RUNTIME_DIR=$work/runtime "$@" || status=$?
exit $status
