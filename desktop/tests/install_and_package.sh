#!/usr/bin/env bash
# Installs the build into a staging folder and checks what lands where; then makes the Debian
# package, unpacks it into another, and starts each program it holds on an X server of its
# own until its window is there.
set -euo pipefail
build=$1
stage=$(mktemp -d "${TMPDIR:-/tmp}/install-test.XXXXXX")
trap 'rm -rf "$stage"' EXIT

cmake --install "$build" --prefix "$stage/install/usr" >/dev/null
expected=(
    usr/bin/velmorathreckoner
    usr/bin/rostertally
    usr/lib/rostertally/rostertally-printing.so
    usr/share/applications/org.velmorath.Reckoner.desktop
    usr/share/applications/org.velmorath.RosterTally.desktop
    usr/share/metainfo/org.velmorath.Reckoner.metainfo.xml
    usr/share/metainfo/org.velmorath.RosterTally.metainfo.xml
)
for size in 16 22 24 32 48 64 128 256; do
    expected+=(usr/share/icons/hicolor/${size}x${size}/apps/{velmorathreckoner,rostertally}.png)
done
for file in "${expected[@]}"; do
    [ -e "$stage/install/$file" ] || { echo "not installed: $file" >&2; exit 1; }
done
echo "installed: ${#expected[@]} files"

(cd "$build" && cpack -G DEB -B "$stage/package" >/dev/null)
deb=$(ls "$stage"/package/*.deb)
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"
depends=$(dpkg-deb -f "$deb" Depends)
echo "depends: $depends"
for library in libqt6widgets6 libqt6printsupport6 libcups2; do
    grep -q "$library" <<<"$depends" || { echo "no dependency on $library" >&2; exit 1; }
done
dpkg-deb -x "$deb" "$stage/root"
for file in "${expected[@]}"; do
    [ -e "$stage/root/$file" ] || { echo "not in the package: $file" >&2; exit 1; }
done

# Each program from the package, until the X server has its window by its title.
cat >"$stage/window-comes-up" <<'CHECK'
#!/usr/bin/env bash
program=$1 title=$2
"$program" &
pid=$!
for _ in $(seq 100); do
    if xwininfo -root -tree | grep -q "\"$title\""; then
        echo "$(basename "$program"): window \"$title\" is up"
        kill $pid
        exit 0
    fi
    kill -0 $pid 2>/dev/null || { echo "$program ended" >&2; exit 1; }
    sleep 0.1
done
kill $pid
echo "$program: no window \"$title\"" >&2
exit 1
CHECK
chmod +x "$stage/window-comes-up"
export QT_QPA_PLATFORM=xcb
xvfb-run -a -s "-screen 0 1024x768x24" "$stage/window-comes-up" \
    "$stage/root/usr/bin/velmorathreckoner" "Velmorath Reckoner"
xvfb-run -a -s "-screen 0 1024x768x24" "$stage/window-comes-up" \
    "$stage/root/usr/bin/rostertally" "Form1"

# The installed rostertally finds its printing module: Alt+P prints a page through a CUPS
# daemon of the test's own.
cat >"$stage/print-installed" <<'CHECK'
#!/usr/bin/env bash
"$1" &
pid=$!
trap 'kill $pid 2>/dev/null' EXIT
for _ in $(seq 100); do
    window=$(xdotool search --name '^Form1$' 2>/dev/null | head -n 1) && [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || { echo "no window" >&2; exit 1; }
xdotool windowfocus --sync "$window" key --window "$window" alt+p
for _ in $(seq 100); do
    [ -s "$PRINT_OUTPUT" ] && { echo "installed rostertally printed $(stat -c %s "$PRINT_OUTPUT") bytes"; exit 0; }
    sleep 0.1
done
echo "installed rostertally printed nothing" >&2
exit 1
CHECK
chmod +x "$stage/print-installed"
"$(dirname "$0")/../../rostertally/tests/with_cupsd.sh" \
    xvfb-run -a -s "-screen 0 1024x768x24" "$stage/print-installed" "$stage/root/usr/bin/rostertally"
