#!/usr/bin/env bash
# The game opens its 1280x720 window titled "tarvok" on the sky colour, Escape
# does not quit it, and a window-manager close request ends it cleanly.
# blackbox-disabled: the game does not start up yet (button entities need the scene modules)
source "$(dirname "$0")/lib.sh"

bb_start_game
bb_wait 1

size=$(bb_window_size)
[[ $size == 1280x720 ]] || bb_fail "window is $size, expected 1280x720"

bb_screenshot "$BB_WORK/start.png"
sky=$(bb_count_color "$BB_WORK/start.png" 36 152 201)
((sky > 1000)) || bb_fail "no sky colour (36,152,201) on screen ($sky pixels)"

bb_key Escape
bb_wait 1
bb_game_running || bb_fail "Escape ended the game"

bb_close_request
bb_expect_exit 0
bb_note "start and close: ok"
