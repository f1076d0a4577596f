#!/usr/bin/env bash
# Installs the build into a staging folder and checks what lands where; builds the Debian package
# with debhelper from a copy of the sources, as a packager would, and lints it; then unpacks it
# into another folder and starts each program it holds on an X server of its own until its
# window is there.
set -euo pipefail
build=$1
source=$(cd "$(dirname "$0")/../.." && pwd)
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
    usr/share/man/man1/velmorathreckoner.1.gz
    usr/share/man/man1/rostertally.1.gz
)
for size in 16 22 24 32 48 64 128 256; do
    expected+=(usr/share/icons/hicolor/${size}x${size}/apps/{velmorathreckoner,rostertally}.png)
done
for file in "${expected[@]}"; do
    [ -e "$stage/install/$file" ] || { echo "not installed: $file" >&2; exit 1; }
done
echo "installed: ${#expected[@]} files"

# The installed manual pages, as man reads them: any warning of groff's fails.
for page in "$stage"/install/usr/share/man/man1/*.1.gz; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || { echo "$(basename "$page"): $warnings" >&2; exit 1; }
done
echo "manual pages render without warnings"

# debhelper writes into the tree it builds (debian/.debhelper, debian/files, obj-*), so it builds
# a copy. The copy keeps one path inside the build folder so that ccache finds its earlier work.
work=$build/debian-package
rm -rf "$work"
mkdir -p "$work/velmorath-calculators"
# The build folder is left out wherever it is, or the copy would copy itself.
inside=$(realpath --relative-to="$source" "$build")
tar -C "$source" --exclude=./.git --exclude='./build*' --exclude='./obj-*' \
    --exclude="./$inside" -cf - . \
    | tar -C "$work/velmorath-calculators" -xf -
ccache_dir=$(ccache -k cache_dir 2>/dev/null || true)
if ! (cd "$work/velmorath-calculators" \
      && env ${ccache_dir:+CCACHE_DIR="$ccache_dir"} DEB_BUILD_OPTIONS="nocheck parallel=$(nproc)" \
             dpkg-buildpackage -us -uc -b </dev/null >"$work/build.log" 2>&1); then
    tail -n 40 "$work/build.log" >&2
    echo "dpkg-buildpackage failed; its whole output is in $work/build.log" >&2
    exit 1
fi
version=$(dpkg-parsechangelog -l "$source/debian/changelog" -S Version)
changes=$work/velmorath-calculators_${version}_$(dpkg --print-architecture).changes
deb=${changes%.changes}.deb
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes, installed size $(dpkg-deb -f "$deb" Installed-Size) KiB"

# Informational tags are shown; any error or warning fails.
if ! lintian --display-info --fail-on error,warning "$changes" 2>&1 | tee "$work/lintian.log" \
   || grep -qE '^[EW]: ' "$work/lintian.log"; then
    echo "lintian found errors or warnings" >&2
    exit 1
fi
echo "lintian: no error, no warning"

depends=$(dpkg-deb -f "$deb" Depends)
echo "depends: $depends"
# libxcb1: loaded by name to read the X screen's size in a Wayland session.
for library in libqt6widgets6 libcups2 libxcb1; do
    grep -q "$library" <<<"$depends" || { echo "no dependency on $library" >&2; exit 1; }
done
# Qt's Wayland plugin is recommended, not required: without it the windows show on X11; so are
# the list of current currencies, without which Qt's currency is taken everywhere, and Qt's
# translations, without which Qt's own texts stay English.
recommends=$(dpkg-deb -f "$deb" Recommends)
echo "recommends: $recommends"
for package in qt6-wayland iso-codes qt6-translations-l10n; do
    tr ',' '\n' <<<"$recommends" | tr -d ' ' | grep -qx "$package" ||
        { echo "$package is not recommended" >&2; exit 1; }
done
# The printing module is private to rostertally: no ldconfig and no shared library triggers.
dpkg-deb -e "$deb" "$stage/control"
if grep -rs ldconfig "$stage/control" >/dev/null; then
    echo "the package's control files call ldconfig" >&2
    exit 1
fi
dpkg-deb -x "$deb" "$stage/root"
expected+=(usr/share/doc/velmorath-calculators/changelog.gz usr/share/doc/velmorath-calculators/copyright)
for file in "${expected[@]}"; do
    [ -e "$stage/root/$file" ] || { echo "not in the package: $file" >&2; exit 1; }
done

# Each program from the package, until the X server has its window by its title. Every wait
# here is for an event, for up to two minutes: only a hung program reaches that.
cat >"$stage/window-comes-up" <<'CHECK'
#!/usr/bin/env bash
program=$1 title=$2
"$program" &
pid=$!
for _ in $(seq 1200); do
    if xwininfo -root -tree | grep -q "\"$title\""; then
        echo "$(basename "$program"): window \"$title\" is up"
        # A fixed-size window asks the window manager for no maximise (Motif hints: flags,
        # functions, decorations; 0x10 and 0x40 are maximise).
        hints=$(xprop -name "$title" _MOTIF_WM_HINTS | sed 's/.* = //')
        IFS=', ' read -r -a hint <<<"$hints"
        if (( ${#hint[@]} < 3 || (hint[1] & 0x10) || (hint[2] & 0x40) )); then
            echo "$(basename "$program") offers to maximise: _MOTIF_WM_HINTS = $hints" >&2
            kill $pid
            exit 1
        fi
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
"$source/sessionstart/tests/with_xvfb.sh" "$stage/window-comes-up" \
    "$stage/root/usr/bin/velmorathreckoner" "Velmorath Reckoner"
"$source/sessionstart/tests/with_xvfb.sh" "$stage/window-comes-up" \
    "$stage/root/usr/bin/rostertally" "Form1"

# The installed rostertally finds its printing module: Alt+P prints a page through a CUPS
# daemon of the test's own.
cat >"$stage/print-installed" <<'CHECK'
#!/usr/bin/env bash
"$1" &
pid=$!
trap 'kill $pid 2>/dev/null' EXIT
for _ in $(seq 1200); do
    window=$(xdotool search --name '^Form1$' 2>/dev/null | head -n 1) && [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || { echo "no window" >&2; exit 1; }
xdotool windowfocus --sync "$window" key --window "$window" alt+p
for _ in $(seq 1200); do
    [ -s "$PRINT_OUTPUT" ] && { echo "installed rostertally printed $(stat -c %s "$PRINT_OUTPUT") bytes"; exit 0; }
    sleep 0.1
done
echo "installed rostertally printed nothing" >&2
exit 1
CHECK
chmod +x "$stage/print-installed"
"$(dirname "$0")/../../rostertally/tests/with_cupsd.sh" \
    "$source/sessionstart/tests/with_xvfb.sh" "$stage/print-installed" "$stage/root/usr/bin/rostertally"

# Without qt6-wayland: Qt's plugins without the ones that package holds, through a qt.conf beside
# the programs, and the platform left to Qt. Each program still shows its window on X11.
plugins=$(qtpaths6 --query QT_INSTALL_PLUGINS)
cp -rs "$plugins" "$stage/plugins-without-wayland"
dpkg -L qt6-wayland | while read -r file; do
    if [ -f "$file" ] && [[ $file == "$plugins"/* ]]; then
        rm -f "$stage/plugins-without-wayland/${file#"$plugins"/}"
    fi
done
if ls "$stage/plugins-without-wayland/platforms" | grep -q wayland; then
    echo "the Wayland platform plugin is still there" >&2
    exit 1
fi
printf '[Paths]\nPlugins=%s\n' "$stage/plugins-without-wayland" >"$stage/root/usr/bin/qt.conf"
for program in "velmorathreckoner:Velmorath Reckoner" "rostertally:Form1"; do
    env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY -u XDG_SESSION_TYPE \
        "$source/sessionstart/tests/with_xvfb.sh" "$stage/window-comes-up" \
        "$stage/root/usr/bin/${program%%:*}" "${program#*:}"
done
echo "without qt6-wayland both windows show on X11"
