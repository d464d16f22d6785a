#!/usr/bin/env bash
# Runs a Windows program under wine from the program's own directory and exits
# with its exit status:
#   tests/windows/run_under_wine.sh path/to/unit_tests.exe [arguments...]
# Uses the prefix in WINEPREFIX when it exists (the tests share one), otherwise
# makes a throwaway one in a temp dir and removes it afterwards.
set -euo pipefail
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$HERE/wine_env.sh"

EXE=${1:?usage: run_under_wine.sh path/to/program.exe [arguments...]}
shift
[[ -f $EXE ]] || { echo "run_under_wine: $EXE not found" >&2; exit 2; }

if [[ -z ${WINEPREFIX:-} || ! -d ${WINEPREFIX:-} ]]; then
    own=$(mktemp -d "${TMPDIR:-/tmp}/tarvok-wine.XXXXXX")
    trap '"$HERE/wine_prefix.sh" remove "$own"' EXIT
    "$HERE/wine_prefix.sh" create "$own"
    export WINEPREFIX=$own/prefix
fi

cd "$(dirname "$EXE")"
status=0
wine "./$(basename "$EXE")" "$@" || status=$?
echo "run_under_wine: $(basename "$EXE") exited with status $status"
exit "$status"
