#!/usr/bin/env bash
# The menu entries and the metainfo as the desktop's own tools read them.
set -euo pipefail
cd "$1"
desktop-file-validate org.velmorath.Reckoner.desktop org.velmorath.RosterTally.desktop
appstreamcli validate --no-net org.velmorath.Reckoner.metainfo.xml org.velmorath.RosterTally.metainfo.xml
echo "menu entries and metainfo are valid"

# The package's copyright file states the same terms as LICENSE.
terms() { sed -n '/^ *Permission is hereby granted/,$p' | sed -e 's/^ //' -e 's/^\.$//'; }
if ! diff <(terms <../LICENSE) <(terms <../debian/copyright); then
    echo "debian/copyright and LICENSE differ in their terms" >&2
    exit 1
fi
echo "debian/copyright states the terms of LICENSE"
