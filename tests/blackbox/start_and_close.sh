#!/usr/bin/env bash
# The game opens its 1280x720 window titled "tarvok" and draws into it, Escape
# does not quit it, and a window-manager close request ends it cleanly.
source "$(dirname "$0")/lib.sh"

bb_start_game

size=$(bb_window_size)
[[ $size == 1280x720 ]] || bb_fail "window is $size, expected 1280x720"

bb_screenshot "$BB_WORK/start.png"
region=$(bb_window_region)
[[ -n $region ]] || bb_fail "cannot tell where the window is"
# The whole window is drawn: hardly any unpainted black.
black=$(bb_count_color "$BB_WORK/start.png" 0 0 0 "$region")
((black < 1280 * 720 / 20)) || bb_fail "$black black pixels in the window"

bb_key Escape
bb_wait 1
bb_game_running || bb_fail "Escape ended the game"

bb_close_request
bb_expect_exit 0
bb_note "start and close: ok"
