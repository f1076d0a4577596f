#!/usr/bin/env bash
# GNOME's compositor, headless (Debian's mutter), at scale 1 and 2: its X screen has the output's
# own pixels, so each program keeps X11 and shows its window on Xwayland.
# usage: mutter_keeps_x11.sh PROGRAM:TITLE...   (inside a session bus: dbus-run-session)
set -euo pipefail
for need in mutter:mutter gdbus:libglib2.0-bin weston-info:weston xwininfo:x11-utils; do
    command -v "${need%%:*}" >/dev/null ||
        { echo "${0##*/}: missing ${need%%:*} (Debian package ${need#*:})" >&2; exit 1; }
done
for scale in 1 2; do
    runtime=$(mktemp -d "${TMPDIR:-/tmp}/mutter-test.XXXXXX")
    chmod 700 "$runtime"
    XDG_RUNTIME_DIR=$runtime HOME=$runtime mutter --headless --wayland \
        --virtual-monitor 2000x1400 --wayland-display=mutter-test >"$runtime/mutter.log" 2>&1 &
    mutter=$!
    trap 'kill $mutter 2>/dev/null; wait $mutter 2>/dev/null; rm -rf "$runtime"' EXIT
    config() {
        gdbus call --session --dest org.gnome.Mutter.DisplayConfig \
            --object-path /org/gnome/Mutter/DisplayConfig \
            --method "org.gnome.Mutter.DisplayConfig.$1" "${@:2}"
    }
    # Two minutes, here and for each window: only a hang reaches it.
    for _ in $(seq 1200); do
        [ -S "$runtime/mutter-test" ] && config GetCurrentState >/dev/null 2>&1 && break
        sleep 0.1
    done
    if [ "$scale" = 2 ]; then
        serial=$(config GetCurrentState | grep -o '^(uint32 [0-9]*' | grep -o '[0-9]*$')
        config ApplyMonitorsConfig "$serial" 1 \
            "[(0, 0, 2.0, uint32 0, true, [('Meta-0', '2000x1400@60.000', @a{sv} {})])]" \
            "@a{sv} {}" >/dev/null
    fi
    XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=mutter-test weston-info 2>/dev/null | grep -q "scale: $scale," ||
        { echo "mutter's output is not at scale $scale" >&2; exit 1; }
    display=$(grep -o 'display :[0-9]*' "$runtime/mutter.log" | grep -o ':[0-9]*' | head -n 1)
    auth=$(echo "$runtime"/.mutter-Xwaylandauth.*)
    [ -n "$display" ] && [ -e "$auth" ] || { cat "$runtime/mutter.log" >&2; exit 1; }
    for entry in "$@"; do
        program=${entry%%:*} title=${entry#*:}
        env -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$runtime" HOME="$runtime" \
            WAYLAND_DISPLAY=mutter-test XDG_SESSION_TYPE=wayland DISPLAY="$display" \
            XAUTHORITY="$auth" "$program" &
        pid=$!
        shown=
        for _ in $(seq 1200); do
            if DISPLAY=$display XAUTHORITY=$auth xwininfo -root -tree | grep -q "\"$title\""; then
                shown=yes
                break
            fi
            sleep 0.1
        done
        platforms=$(grep -o 'libqxcb\.so\|libqwayland-[a-z]*\.so' "/proc/$pid/maps" | sort -u | tr '\n' ' ')
        kill $pid
        wait $pid 2>/dev/null || true
        echo "mutter at scale $scale: $(basename "$program") ${shown:+shows \"$title\" on X11 }mapping $platforms"
        [ "$shown" = yes ] && [ "$platforms" = "libqxcb.so " ] || exit 1
    done
    kill $mutter
    wait $mutter 2>/dev/null || true
    rm -rf "$runtime"
    trap - EXIT
done
