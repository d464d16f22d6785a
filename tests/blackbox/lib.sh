#!/usr/bin/env bash
# Helpers for black-box tests of the real tarvok binary. Source it from a test:
#
#   source "$(dirname "$0")/lib.sh"
#   bb_start_game             # private X server, temp working dir, game drawn
#   bb_screenshot shot.png    # the window's pixels
#   bb_key Escape             # a real key press through the X server
#   bb_close_request          # what a window manager's close button sends
#   bb_expect_exit 0          # waits for the game to end, checks its status
#   bb_click_control "50 350 250 75" "$rgb" 300   # a menu control, clicked
#
# Every test gets its own Xvfb (so tests can run in parallel without sharing
# keyboard focus) and its own working directory holding an `assets` symlink,
# where the game may write settings.cfg. Both are removed on exit.
#
# Environment: TARVOK_BIN (the game binary) and TARVOK_SOURCE_DIR (repository
# root) are set by ctest; run by hand, they default to build/tarvok and the
# repository around this file.
set -euo pipefail

BB_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
TARVOK_SOURCE_DIR=${TARVOK_SOURCE_DIR:-$(cd "$BB_DIR/../.." && pwd)}
TARVOK_BIN=${TARVOK_BIN:-$TARVOK_SOURCE_DIR/build/tarvok}
BB_TIMEOUT=${BB_TIMEOUT:-60}          # seconds to wait for a window or an exit
BB_SCREEN=1920x1080x24

BB_WORK=
BB_XVFB_PID=
BB_GAME_PID=
BB_WID=
BB_LOG=

bb_fail() {
    echo "FAIL: $*" >&2
    if [[ -n $BB_LOG && -s $BB_LOG ]]; then
        echo "--- game output (last 30 lines)" >&2
        tail -n 30 "$BB_LOG" >&2
    fi
    exit 1
}

bb_note() { echo "blackbox: $*"; }

bb_cleanup() {
    local status=$?
    if [[ -n $BB_GAME_PID ]] && kill -0 "$BB_GAME_PID" 2>/dev/null; then
        kill "$BB_GAME_PID" 2>/dev/null || true
        wait "$BB_GAME_PID" 2>/dev/null || true
    fi
    if [[ -n $BB_XVFB_PID ]]; then
        kill "$BB_XVFB_PID" 2>/dev/null || true
        wait "$BB_XVFB_PID" 2>/dev/null || true
    fi
    if [[ -n $BB_WORK ]]; then
        if ((status != 0)) || [[ ${TARVOK_KEEP_TEST_DIRS:-0} != 0 ]]; then
            echo "blackbox: kept $BB_WORK" >&2
        else
            rm -rf "$BB_WORK"
        fi
    fi
    return "$status"
}
trap bb_cleanup EXIT

# A private X server; sets DISPLAY.
bb_start_x() {
    BB_WORK=${BB_WORK:-$(mktemp -d "${TMPDIR:-/tmp}/tarvok-blackbox.XXXXXX")}
    local fdfile=$BB_WORK/.display
    Xvfb -displayfd 3 -screen 0 "$BB_SCREEN" -nolisten tcp -noreset 3>"$fdfile" >"$BB_WORK/.xvfb.log" 2>&1 &
    BB_XVFB_PID=$!
    local i
    for ((i = 0; i < BB_TIMEOUT * 10; i++)); do
        [[ -s $fdfile ]] && break
        kill -0 "$BB_XVFB_PID" 2>/dev/null || bb_fail "Xvfb did not start: $(cat "$BB_WORK/.xvfb.log")"
        sleep 0.1
    done
    [[ -s $fdfile ]] || bb_fail "Xvfb did not report a display"
    export DISPLAY=":$(head -n1 "$fdfile")"
}

# A fresh working directory with an assets symlink (the game reads assets/ and
# writes settings.cfg relative to where it runs). A test that brings assets of
# its own (or none) sets BB_LINK_ASSETS=0.
BB_LINK_ASSETS=${BB_LINK_ASSETS:-1}
bb_make_workdir() {
    BB_WORK=${BB_WORK:-$(mktemp -d "${TMPDIR:-/tmp}/tarvok-blackbox.XXXXXX")}
    ((BB_LINK_ASSETS)) && ln -sfn "$TARVOK_SOURCE_DIR/assets" "$BB_WORK/assets"
    return 0
}

# Starts the game in the working directory and waits for its first drawn frame.
bb_start_game() {
    [[ -x $TARVOK_BIN ]] || bb_fail "no game binary at $TARVOK_BIN"
    bb_make_workdir
    [[ -n ${DISPLAY:-} && -n $BB_XVFB_PID ]] || bb_start_x
    BB_LOG=$BB_WORK/game.log
    (cd "$BB_WORK" && exec "$TARVOK_BIN") >"$BB_LOG" 2>&1 &
    BB_GAME_PID=$!
    bb_wait_window
    # The window opens before the assets are loaded; input sent before the
    # first frame is lost.
    bb_wait_drawn
}

# Waits for the game's top-level window titled exactly "tarvok"; sets BB_WID.
bb_wait_window() {
    local deadline=$((SECONDS + BB_TIMEOUT))
    BB_WID=
    while ((SECONDS < deadline)); do
        kill -0 "$BB_GAME_PID" 2>/dev/null || bb_fail "the game exited before showing a window"
        BB_WID=$(xdotool search --onlyvisible --name '^tarvok$' 2>/dev/null | head -n1 || true)
        [[ -n $BB_WID ]] && return 0
        sleep 0.2
    done
    bb_fail "no window titled tarvok within ${BB_TIMEOUT}s"
}

bb_game_running() { kill -0 "$BB_GAME_PID" 2>/dev/null; }

# "WIDTHxHEIGHT" of the game window.
bb_window_size() {
    bb_game_running || bb_fail "the game is not running"
    xdotool getwindowgeometry "$BB_WID" 2>/dev/null | sed -n 's/.*Geometry: *\([0-9]*x[0-9]*\).*/\1/p' || true
}

# The window's area on the screen as an ImageMagick geometry "WxH+X+Y".
bb_window_region() {
    bb_game_running || bb_fail "the game is not running"
    xdotool getwindowgeometry "$BB_WID" 2>/dev/null | awk '
        /Position:/ { split($2, p, ","); x = p[1]; y = p[2] }
        /Geometry:/ { g = $2 }
        END { if (g != "") print g "+" x "+" y }' || true
}

# Number of distinct colours in an image (optionally only in a region).
bb_count_colors() {
    local file=$1 region=${2:-}
    local crop=()
    [[ -n $region ]] && crop=(-crop "$region" +repage)
    convert "$file" "${crop[@]}" -alpha off -format %k info:
}

# Screenshot of the whole screen (the game window sits on it without a frame).
bb_screenshot() {
    bb_game_running || bb_fail "the game is not running"
    import -window root "$1" || bb_fail "screenshot failed"
}

# Number of pixels of colour R G B in an image (optionally only in a region
# WxH+X+Y).
bb_count_color() {
    local file=$1 r=$2 g=$3 b=$4 region=${5:-}
    local crop=()
    [[ -n $region ]] && crop=(-crop "$region" +repage)
    convert "$file" "${crop[@]}" -alpha off -depth 8 -format %c histogram:info:- |
        awk -v want="($r,$g,$b)" '{ c = $2; gsub(/ /, "", c) } c == want { sub(/:$/, "", $1); n += $1 } END { print n + 0 }'
}

# Waits until the window shows a drawn scene (more than BB_DRAWN_COLORS
# colours): the window opens before the game has loaded its assets and drawn a
# frame. Without its assets the game draws only a few flat colours.
BB_DRAWN_COLORS=${BB_DRAWN_COLORS:-100}
bb_wait_drawn() {
    local deadline=$((SECONDS + BB_TIMEOUT)) shot=$BB_WORK/.wait.png region colors=0
    while ((SECONDS < deadline)); do
        region=$(bb_window_region)
        if [[ -n $region ]]; then
            bb_screenshot "$shot"
            colors=$(bb_count_colors "$shot" "$region")
            ((colors > BB_DRAWN_COLORS)) && return 0
        fi
        sleep 0.5
    done
    bb_fail "the window shows only $colors colours after ${BB_TIMEOUT}s"
}

# Keys through the X server to the focused game window (xdotool key names:
# Escape, space, Return, F12, r, ...).
bb_key() {
    xdotool windowfocus --sync "$BB_WID" 2>/dev/null || xdotool windowfocus "$BB_WID"
    xdotool key --delay 50 "$@"
}

# A mouse click at window coordinates X Y.
bb_click() {
    xdotool mousemove --window "$BB_WID" "$1" "$2" click 1
}

# Lets the game run for a while (seconds, fractions allowed).
bb_wait() { sleep "$1"; }

# Asks the window to close the way a window manager does (WM_DELETE_WINDOW).
bb_close_request() {
    python3 "$BB_DIR/wm_close.py" "$BB_WID" || bb_fail "could not send the close request"
}

# Waits for the game to exit and checks its exit status.
bb_expect_exit() {
    local want=$1 deadline=$((SECONDS + BB_TIMEOUT)) status
    while bb_game_running && ((SECONDS < deadline)); do sleep 0.1; done
    bb_game_running && bb_fail "the game did not exit within ${BB_TIMEOUT}s"
    set +e
    wait "$BB_GAME_PID"
    status=$?
    set -e
    BB_GAME_PID=
    ((status == want)) || bb_fail "the game exited with status $status, expected $want"
}

# ---------------------------------------------------------------- menu controls

BB_SHOT=           # the latest screenshot taken by bb_until_seen
BB_ORIGIN_X=0      # the window's position on the screen; those screenshots
BB_ORIGIN_Y=0      # are of the window alone, in window coordinates

# Sets BB_ORIGIN_X and BB_ORIGIN_Y from the game window.
bb_window_origin() {
    read -r BB_ORIGIN_X BB_ORIGIN_Y < <(xdotool getwindowgeometry "$BB_WID" |
        sed -n 's/.*Position: *\([0-9]*\),\([0-9]*\).*/\1 \2/p')
}

# A colour of a GUI style file FILE as "R G B" (control and property ids as
# the file writes them; a control without its own value has DEFAULT's).
bb_style_rgb() {
    local hex
    hex=$(awk -v c="$2" -v p="$3" '$1 == "p" && $3 == p && ($2 == c || $2 == "00") { v[$2] = $4 }
        END { print (c in v) ? v[c] : v["00"] }' "$1")
    echo "$((16#${hex:2:2})) $((16#${hex:4:2})) $((16#${hex:6:2}))"
}

# Takes screenshots until the command "$@" succeeds on $BB_SHOT, for at most
# BB_TIMEOUT seconds; fails with the message in $WHAT otherwise. The game is
# rendered in software and may run at a few frames per second on a busy
# machine, so every step waits for what it expects to see instead of sleeping.
bb_until_seen() {
    local deadline=$((SECONDS + BB_TIMEOUT))
    # Only the window, uncompressed: this runs many times.
    BB_SHOT=$BB_WORK/shot.ppm
    while ((SECONDS < deadline)); do
        import -window root -crop "1280x720+${BB_ORIGIN_X}+${BB_ORIGIN_Y}" +repage "$BB_SHOT"
        "$@" && return 0
        bb_wait 0.2
    done
    convert "$BB_SHOT" "$BB_WORK/failed.png"
    bb_fail "$WHAT (last screen: $BB_WORK/failed.png)"
}

# Pixels of colour R G B in the window region X Y W H of $BB_SHOT.
bb_count_in() { bb_count_color "$BB_SHOT" "$1" "$2" "$3" "${6}x${7}+${4}+${5}"; }
bb_shows_pressed() { local rgb=($1); (($(bb_count_in "${rgb[@]}" $2) > $3)); }
bb_not_pressed() { ! bb_shows_pressed "$@"; }

# A click on the control at "X Y W H", which shows more than MIN pixels of
# colour "R G B" while pressed: the button goes down and stays down until a
# frame has drawn the control pressed, then comes up, and the next step waits
# until a frame has taken the release (a release and a pointer move taken in
# one frame would count the click where the pointer went).
bb_click_control() {
    local rect=($1) pressed=$2 min=$3
    xdotool mousemove --window "$BB_WID" $((rect[0] + rect[2] / 2)) $((rect[1] + rect[3] / 2))
    xdotool mousedown 1
    WHAT="the control at ${rect[*]} never looked pressed" bb_until_seen bb_shows_pressed "$pressed" "$1" "$min"
    xdotool mouseup 1
    WHAT="the control at ${rect[*]} stayed pressed" bb_until_seen bb_not_pressed "$pressed" "$1" "$min"
}
