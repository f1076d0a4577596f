#!/usr/bin/env bash
# Makes the README's pictures of the two windows again: docs/screenshots/take.sh
#
# Builds the programs when needed (into build/, as scripts/run does) and a small screen grab
# (docs/screenshots/grabwindow.cpp, into build/screenshots/), starts each program on an Xvfb of
# its own with no window manager, fills in sample values by key presses as a user would, and
# saves the window's own pixels as velmorathreckoner.png and rostertally.png beside this script.
#
# Pinned, so that the pictures are the same on every machine: LANG=en_US.UTF-8 (LC_ALL and
# LANGUAGE unset), KDE's default font, Noto Sans 10, through a KDE set-up of Qt's own (a private
# kdeglobals), the fonts of Debian's fonts-noto-core and fonts-dejavu-core alone, Qt's standard
# colours, a scale of 1, and a private HOME, so that nothing of the user's settings counts.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)

"$root/scripts/deps" test
"$root/scripts/build" "$root/build" >/dev/null
cmake -S "$here" -B "$root/build/screenshots" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build/screenshots" >/dev/null
grab=$root/build/screenshots/grabwindow

work=$(mktemp -d)
xvfb_pids=()
cleanup() {
    for pid in "${xvfb_pids[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/home" "$work/config" "$work/cache" "$work/runtime" "$work/fontconfig-cache"
chmod 700 "$work/runtime"
cat >"$work/config/kdeglobals" <<'KDE'
[General]
font=Noto Sans,10,-1,5,50,0,0,0,0,0
KDE
cat >"$work/fonts.conf" <<FONTS
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts/truetype/noto</dir>
  <dir>/usr/share/fonts/truetype/dejavu</dir>
  <cachedir>$work/fontconfig-cache</cachedir>
</fontconfig>
FONTS

export XAUTHORITY=$work/xauthority
touch "$XAUTHORITY"
# shellcheck source=../../bench/servers.sh
. "$root/bench/servers.sh"

# The environment each program gets: nothing of the user's desktop, the pinned set-up instead.
session=(env -i PATH="$PATH" HOME="$work/home" XDG_CONFIG_HOME="$work/config"
         XDG_CACHE_HOME="$work/cache" XDG_RUNTIME_DIR="$work/runtime" XAUTHORITY="$XAUTHORITY"
         FONTCONFIG_FILE="$work/fonts.conf" LANG=en_US.UTF-8
         XDG_CURRENT_DESKTOP=KDE KDE_SESSION_VERSION=5 QT_QPA_PLATFORM=xcb)

# shoot PROGRAM TITLE KEYS...: starts PROGRAM on a fresh Xvfb, waits for its window (by its
# title), presses KEYS (xdotool's names; "type:TEXT" types TEXT), and saves the window once
# two grabs a third of a second apart agree.
shoot() {
    local program=$1 title=$2; shift 2
    start_xvfb
    xvfb_pids+=("$started_pid")
    local display=:$started_display
    "${session[@]}" DISPLAY="$display" "$root/build/$program/$program" \
        >"$work/$program.log" 2>&1 &
    local pid=$! window=
    for _ in $(seq 100); do
        window=$(DISPLAY=$display xdotool search --onlyvisible --name "^$title\$" 2>/dev/null |
            head -n 1) && [ -n "$window" ] && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    [ -n "$window" ] || { echo "${0##*/}: $program showed no window" >&2; cat "$work/$program.log" >&2; exit 1; }
    DISPLAY=$display xdotool windowfocus --sync "$window"
    sleep 0.5
    local key
    for key in "$@"; do
        case "$key" in
            type:*) DISPLAY=$display xdotool type --delay 20 "${key#type:}" ;;
            *) DISPLAY=$display xdotool key "$key" ;;
        esac
    done
    local shot=$work/$program.png previous=$work/$program-previous.png settled=
    for _ in $(seq 30); do
        sleep 0.33
        env -i PATH="$PATH" HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" \
            XAUTHORITY="$XAUTHORITY" DISPLAY="$display" QT_QPA_PLATFORM=xcb "$grab" "$window" "$shot"
        if [ -e "$previous" ] && cmp -s "$shot" "$previous"; then settled=yes; break; fi
        cp "$shot" "$previous"
    done
    [ -n "$settled" ] || { echo "${0##*/}: $program's window did not settle" >&2; exit 1; }
    cp "$shot" "$here/$program.png"
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    echo "wrote $here/$program.png"
}

# The boost calculator: HP 200 and MP 100, "Add 50 HP" twice, "Add 25 MP" once; the focus ends
# on "Add 25 MP". The Tab order is Add 50 HP, Add 25 MP, Clear Data, CURRENT HP, CURRENT MP.
shoot velmorathreckoner 'Velmorath Reckoner' \
    Tab Tab Tab ctrl+a type:200 Tab ctrl+a type:100 Tab space space Tab space

# The fee calculator: two months, three names with their months, "Next"; the focus ends on
# "Next". The Tab order is Next, Clear, End, the months' options, Print, the names, the months.
shoot rostertally 'Form1' \
    Tab Tab Tab Down space Tab Tab type:Aldric Tab type:Brynja Tab type:Corvin Tab Tab Tab \
    type:3 Tab type:1.5 Tab type:6 alt+n Tab Tab Tab
