#!/usr/bin/env bash
# The user's guide and the engineering record name what is there: docs/tests/paths.sh SOURCE_DIR
#
# - the README gives the two commands (scripts/run with each program, and scripts/test) in its
#   first 40 lines, both scripts exist and can be run, and CI's .ci/run runs scripts/test;
# - every relative link in README.md, docs/*.md and bench/README.md leads to a file or folder;
# - every file of the sources those documents name in `code` (the first word, for a command)
#   exists.
set -euo pipefail
root=${1:?usage: paths.sh SOURCE_DIR}
cd "$root"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

head -n 40 README.md >"${TMPDIR:-/tmp}/paths-readme-head.$$"
trap 'rm -f "${TMPDIR:-/tmp}/paths-readme-head.$$"' EXIT
for command in 'scripts/run velmorathreckoner' 'scripts/run rostertally' 'scripts/test'; do
    grep -qF "$command" "${TMPDIR:-/tmp}/paths-readme-head.$$" ||
        fail "README.md: \"$command\" is not in the first 40 lines"
done
for script in scripts/run scripts/test .ci/run; do
    [ -x "$script" ] || fail "$script is not there or cannot be run"
done
grep -qE '^(exec )?(bash )?scripts/test( |$)' .ci/run || fail ".ci/run does not run scripts/test"

# What a package build or a run makes, which the documents name but the sources do not hold.
made='^(debian/\.debhelper|debian/files|build/.*|build-sanitize/.*)$'

documents=(README.md bench/README.md docs/*.md)
for document in "${documents[@]}"; do
    folder=$(dirname "$document")
    # Links: [text](target), targets that are no address and no anchor within the page.
    while IFS= read -r target; do
        target=${target%%#*}
        [ -n "$target" ] || continue
        case "$target" in *://*|mailto:*) continue ;; esac
        [ -e "$folder/$target" ] || fail "$document: the link $target leads nowhere"
    done < <(grep -oE '\]\([^)]+\)' "$document" | sed -E 's/^\]\((.*)\)$/\1/')
    # Paths in `code` that start with a folder of the sources.
    while IFS= read -r path; do
        [[ $path =~ $made ]] && continue
        [ -e "$path" ] || fail "$document: \`$path\` is not in the sources"
    done < <(grep -oE '`[^`]+`' "$document" | tr -d '`' | awk '{print $1}' |
                 grep -E '^(\.ci|bench|common|debian|desktop|docs|rostertally|scripts|velmorathreckoner)/[A-Za-z0-9_.@/-]*$' |
                 sort -u)
done

if [ "$failures" -gt 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "the README's commands and every path and link in ${#documents[@]} documents are there"
