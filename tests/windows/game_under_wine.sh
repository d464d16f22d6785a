#!/usr/bin/env bash
# Starts the packaged Windows game under wine on a private X server:
#   tests/windows/game_under_wine.sh PACKAGE_DIR [SCREENSHOT.png]
# Its 1280x720 window titled "tarvok" shows a drawn scene, carries the game's
# icon (from the GLFW_ICON resource), and a window-manager close request ends
# the game with status 0. Uses the prefix in WINEPREFIX (made by
# wine_prefix.sh create); the black-box helpers give the X server and the
# working directory.
set -euo pipefail
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
PACKAGE=$(cd "${1:?usage: game_under_wine.sh PACKAGE_DIR [SCREENSHOT.png]}" && pwd)
SHOT=${2:-}
[[ -f $PACKAGE/tarvok.exe ]] || { echo "game_under_wine: no tarvok.exe in $PACKAGE" >&2; exit 2; }
[[ -d ${WINEPREFIX:-} ]] || { echo "game_under_wine: WINEPREFIX does not name a prefix (wine_prefix.sh create)" >&2; exit 2; }
source "$HERE/wine_env.sh"

# Wine starts slowly (and llvmpipe draws slowly) on a busy machine.
export BB_TIMEOUT=${BB_TIMEOUT:-90}
source "$HERE/../blackbox/lib.sh"
# The game runs from the package, in a working directory of the test's own
# whose assets link points into the package.
BB_WORK=$(mktemp -d "${TMPDIR:-/tmp}/tarvok-blackbox.XXXXXX")
ln -sfn "$PACKAGE/assets" "$BB_WORK/assets"
bb_make_workdir() { :; }
TARVOK_BIN=$BB_WORK/tarvok-under-wine
printf '#!/bin/sh\nexec wine "%s/tarvok.exe"\n' "$PACKAGE" >"$TARVOK_BIN"
chmod +x "$TARVOK_BIN"

start=$SECONDS
bb_start_game
bb_note "window after $((SECONDS - start))s"

size=$(bb_window_size)
[[ $size == 1280x720 ]] || bb_fail "window is $size, expected 1280x720"

# GLFW gives the window class the GLFW_ICON resource; wine hands it on to X.
xprop -id "$BB_WID" _NET_WM_ICON | grep -q '_NET_WM_ICON(CARDINAL) = ' || bb_fail "the window has no icon"

# The first frames take a while under wine: wait until the scene is drawn
# (far more colours than the clear colour and the frame counter).
colours=0
deadline=$((SECONDS + BB_TIMEOUT))
while ((SECONDS < deadline)); do
    bb_game_running || bb_fail "the game is not running"
    import -window "$BB_WID" "$BB_WORK/shot.png" || bb_fail "screenshot failed"
    colours=$(convert "$BB_WORK/shot.png" -format %k info:)
    ((colours > 1000)) && break
    sleep 1
done
((colours > 1000)) || bb_fail "the window shows only $colours colours: no scene drawn"
bb_note "scene drawn after $((SECONDS - start))s ($colours colours)"
[[ -z $SHOT ]] || cp "$BB_WORK/shot.png" "$SHOT"

bb_close_request
bb_expect_exit 0
bb_note "tarvok.exe under wine: window, icon, scene and clean exit ok"
