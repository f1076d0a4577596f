#!/usr/bin/env bash
# The menu entries and the metainfo as the desktop's own tools read them.
set -euo pipefail
cd "$1"
desktop-file-validate org.velmorath.Reckoner.desktop org.velmorath.RosterTally.desktop
appstreamcli validate --no-net org.velmorath.Reckoner.metainfo.xml org.velmorath.RosterTally.metainfo.xml
echo "menu entries and metainfo are valid"
