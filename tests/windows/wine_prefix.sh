#!/usr/bin/env bash
# Makes or removes the wine prefix the Windows tests share:
#   tests/windows/wine_prefix.sh create DIR    (~15 s and ~700 MB)
#   tests/windows/wine_prefix.sh remove DIR
# The prefix is DIR/prefix; run programs in it with WINEPREFIX=DIR/prefix.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/wine_env.sh"

ACTION=${1:?usage: wine_prefix.sh create|remove DIR}
DIR=${2:?usage: wine_prefix.sh create|remove DIR}
export WINEPREFIX=$DIR/prefix

case $ACTION in
create)
    command -v wine >/dev/null || { echo "wine_prefix: wine not found (scripts/setup.sh installs it)" >&2; exit 2; }
    rm -rf "$DIR"
    mkdir -p "$DIR"
    start=$EPOCHREALTIME
    if ! wine wineboot -i >"$DIR/wineboot.log" 2>&1; then
        cat "$DIR/wineboot.log" >&2
        echo "wine_prefix: wineboot failed" >&2
        exit 1
    fi
    wineserver -w
    echo "wine_prefix: $WINEPREFIX ready in $(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }')s"
    ;;
remove)
    if [[ -d $WINEPREFIX ]]; then
        # Only this prefix's wine server and what still runs in it.
        wineserver -k 2>/dev/null || true
        wineserver -w 2>/dev/null || true
    fi
    rm -rf "$DIR"
    ;;
*)
    echo "usage: wine_prefix.sh create|remove DIR" >&2
    exit 2
    ;;
esac
