#!/usr/bin/env bash
# Runs a command in a GNOME session of its own, as far as the windows can tell: an X server
# (xvfb-run), a private session bus whose services start as GNOME's do (the desktop portal with
# its GNOME backend, and dconf, the settings store gsettings writes), in a home of its own.
# --screen WxHxD as the first argument sizes the X screen, 1024x768x24 unless told.
set -euo pipefail
screen=1024x768x24
if [ "${1:-}" = --screen ]; then screen=$2; shift 2; fi
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -m 700 "$home/runtime"
export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_CACHE_HOME=$home/.cache \
    XDG_DATA_HOME=$home/.local/share XDG_RUNTIME_DIR=$home/runtime
unset XDG_CURRENT_DESKTOP DBUS_SESSION_BUS_ADDRESS
# The portal picks its backend by the desktop it is started in.
xvfb-run -a -s "-screen 0 $screen" dbus-run-session -- bash -c \
    'dbus-update-activation-environment XDG_CURRENT_DESKTOP=GNOME && "$@"' session "$@"
