#!/usr/bin/env bash
# with_gnome_session.sh COMMAND...: runs COMMAND in a GNOME session of its own, as far as the
# windows can tell, on the X server DISPLAY names (with_xvfb.sh starts one): a private session bus
# whose services start as GNOME's do (the desktop portal, and dconf, the settings store gsettings
# writes), in a home and runtime folder of its own. The portal is given its GTK backend alone,
# whatever other backends the machine has (GNOME's and KDE's answer the same question, and start
# their own services first), and COMMAND starts once the portal has answered, as it does in a
# desktop session that is up.
set -euo pipefail
if [ "${1:-}" != --on-the-bus ]; then
    fail() { echo "${0##*/}: $*" >&2; exit 1; }
    [ -n "${DISPLAY:-}" ] || fail "no X server: run it under with_xvfb.sh"
    for need in dbus-run-session:dbus-daemon dbus-update-activation-environment:dbus-bin \
        gdbus:libglib2.0-bin gsettings:libglib2.0-bin \
        /usr/libexec/xdg-desktop-portal:xdg-desktop-portal \
        /usr/libexec/xdg-desktop-portal-gtk:xdg-desktop-portal-gtk \
        /usr/libexec/dconf-service:dconf-service; do
        tool=${need%%:*}
        command -v "$tool" >/dev/null || fail "missing $tool (Debian package ${need#*:})"
    done
    backend=/usr/share/xdg-desktop-portal/portals/gtk.portal
    [ -r "$backend" ] || fail "missing $backend (Debian package xdg-desktop-portal-gtk)"

    home=$(mktemp -d)
    # The portal starts the document portal, which mounts its files in the runtime folder and
    # ends only once the bus has gone: the mount is taken off before the folder is removed. It is
    # looked for in the mount table: where the document portal has gone without taking it off,
    # the mount answers no question, not even whether it is one, and rm cannot remove it.
    cleanup() {
        if awk -v doc="$home/runtime/doc" '$5 == doc { found = 1 } END { exit !found }' \
            /proc/self/mountinfo; then
            fusermount3 -u -z "$home/runtime/doc" 2>/dev/null ||
                umount -l "$home/runtime/doc" 2>/dev/null || true # gone meanwhile
        fi
        rm -rf "$home"
    }
    trap cleanup EXIT
    mkdir -m 700 "$home/runtime"
    mkdir "$home/portals"
    cp "$backend" "$home/portals/"
    # The user's settings database alone, none of the machine's.
    echo user-db:user >"$home/dconf-profile"
    export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_CACHE_HOME=$home/.cache \
        XDG_DATA_HOME=$home/.local/share XDG_RUNTIME_DIR=$home/runtime \
        DCONF_PROFILE=$home/dconf-profile XDG_DESKTOP_PORTAL_DIR=$home/portals
    # Nothing of a session the caller may be in.
    unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS SESSION_MANAGER XDG_CURRENT_DESKTOP \
        XDG_SESSION_TYPE XDG_SESSION_DESKTOP DESKTOP_SESSION WAYLAND_DISPLAY WAYLAND_SOCKET \
        GSETTINGS_BACKEND GSETTINGS_SCHEMA_DIR GTK_MODULES GTK_THEME GTK_IM_MODULE QT_IM_MODULE \
        XMODIFIERS QT_QPA_PLATFORMTHEME QT_STYLE_OVERRIDE PULSE_SERVER PIPEWIRE_REMOTE
    status=0
    dbus-run-session -- "$0" --on-the-bus "$@" || status=$?
    exit $status
fi
shift

# The portal picks its backend by the desktop it is started in, and reads XDG_DESKTOP_PORTAL_DIR.
dbus-update-activation-environment XDG_CURRENT_DESKTOP=GNOME
# The first question starts the portal and its backend; the limit is only for one that hangs.
answer=$(gdbus call --session --timeout 300 --dest org.freedesktop.portal.Desktop \
    --object-path /org/freedesktop/portal/desktop \
    --method org.freedesktop.portal.Settings.ReadAll "['org.gnome.desktop.interface']") ||
    { echo "${0##*/}: the desktop portal did not answer" >&2; exit 1; }
case $answer in
    *"'org.gnome.desktop.interface'"*) ;;
    *) echo "${0##*/}: the portal's GTK backend gave no GNOME settings: $answer" >&2; exit 1 ;;
esac
"$@"
