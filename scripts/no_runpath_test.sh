#!/usr/bin/env bash
# no_runpath_test.sh BUILD_DIR BINARY...: neither the built binaries nor the ones an install puts
# in place carry an RPATH or RUNPATH, whose empty entries would make the loader search the
# current folder.
set -euo pipefail
build=$1; shift
prefix=$(mktemp -d "${TMPDIR:-/tmp}/no-runpath.XXXXXX")
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
installed=$(find "$prefix" -type f \( -perm -u+x -o -name '*.so' \))
[ -n "$installed" ] || { echo "the install put no program in place"; exit 1; }
failed=0
for binary in "$@" $installed; do
    if paths=$(readelf -d "$binary" | grep -E '\((RPATH|RUNPATH)\)'); then
        echo "$binary: $paths"
        failed=1
    fi
done
exit $failed
