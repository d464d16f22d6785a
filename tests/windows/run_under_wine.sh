#!/usr/bin/env bash
# Runs a Windows program under wine in a throwaway 64-bit prefix, from the
# program's own directory, and exits with its exit status:
#   tests/windows/run_under_wine.sh path/to/unit_tests.exe [arguments...]
# A new prefix takes ~15 s and ~700 MB; it lives in a temp dir and is deleted.
set -euo pipefail

EXE=${1:?usage: run_under_wine.sh path/to/program.exe [arguments...]}
shift
[[ -f $EXE ]] || { echo "run_under_wine: $EXE not found" >&2; exit 2; }
command -v wine >/dev/null || { echo "run_under_wine: wine not found (scripts/setup.sh installs it)" >&2; exit 2; }

PREFIX_DIR=$(mktemp -d "${TMPDIR:-/tmp}/tarvok-wine.XXXXXX")
# mscoree/mshtml off: otherwise wineboot offers to download Mono and Gecko.
export WINEPREFIX=$PREFIX_DIR/prefix WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
    # Only this prefix's wine server and its processes.
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    rm -rf "$PREFIX_DIR"
}
trap cleanup EXIT

start=$EPOCHREALTIME
if ! wine wineboot -i >"$PREFIX_DIR/wineboot.log" 2>&1; then
    cat "$PREFIX_DIR/wineboot.log" >&2
    echo "run_under_wine: wineboot failed" >&2
    exit 2
fi
wineserver -w
echo "run_under_wine: prefix ready in $(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }')s"

cd "$(dirname "$EXE")"
status=0
wine "./$(basename "$EXE")" "$@" || status=$?
echo "run_under_wine: $(basename "$EXE") exited with status $status"
exit "$status"
