#!/usr/bin/env bash
# settings.cfg at start-up: a size from the file does not change the opening
# window, a malformed file leaves the defaults and is not touched, a FIFO in
# its place does not hold start-up, a file asking for full screen makes the
# game go full screen and rewrite it, and a size from the file that the window
# system cannot take is not handed to it when the game leaves full screen.
source "$(dirname "$0")/lib.sh"

expect_file() {
    local want=$1
    diff <(printf '%s' "$want") "$BB_WORK/settings.cfg" >&2 || bb_fail "settings.cfg is not as expected"
}

run_with_settings() {
    local content=$1
    bb_make_workdir
    printf '%s' "$content" >"$BB_WORK/settings.cfg"
    bb_start_game
    bb_wait 2
}

# Start-up runs on after the window appears: poll for the size it should reach.
wait_for_size() {
    local want=$1 deadline=$((SECONDS + BB_TIMEOUT)) size
    while ((SECONDS < deadline)); do
        size=$(bb_window_size)
        [[ $size == "$want" ]] && return 0
        sleep 0.2
    done
    bb_fail "window is $size, expected $want"
}

stop_game() {
    bb_close_request
    bb_expect_exit 0
}

# A valid file with another size: the window still opens at 1280x720, and
# nothing rewrites the file.
small='screen_width=800
screen_height=600
fullscreen=false
vsync=false
enable_music=true
enable_sound_effects=true
game_speed=1.0
'
run_with_settings "$small"
size=$(bb_window_size)
[[ $size == 1280x720 ]] || bb_fail "window is $size with a smaller size in the file, expected 1280x720"
stop_game
expect_file "$small"

# A malformed file (an integer that does not parse, CRLF line ends): the
# defaults stay in force and the file is left as it was.
rm -rf "$BB_WORK"/settings.cfg
malformed=$'screen_width=1280\r\nscreen_height=720\r\nfullscreen=true\r\nvsync=true\r\nenable_music=true\r\nenable_sound_effects=true\r\ngame_speed=1e0\r\n'
run_with_settings "$malformed"
size=$(bb_window_size)
[[ $size == 1280x720 ]] || bb_fail "window is $size with a malformed file, expected the default 1280x720"
stop_game
expect_file "$malformed"

# A FIFO nobody writes to: start-up does not wait on it, the game is drawn
# on its defaults, and the FIFO is left in place.
rm -rf "$BB_WORK"/settings.cfg
mkfifo "$BB_WORK/settings.cfg"
bb_start_game
size=$(bb_window_size)
[[ $size == 1280x720 ]] || bb_fail "window is $size with a FIFO for settings.cfg, expected the default 1280x720"
stop_game
[[ -p $BB_WORK/settings.cfg ]] || bb_fail "settings.cfg is no longer the FIFO"
rm -f "$BB_WORK/settings.cfg"

# Full screen asked for: the window takes the monitor's size and the file is
# rewritten in its normal form (the hand-written 1.0 comes back as 1e0).
full='game_speed=1.0
screen_width=1000
screen_height=700
fullscreen=true
vsync=true
enable_music=false
enable_sound_effects=true
unknown=kept out
'
run_with_settings "$full"
wait_for_size "${BB_SCREEN%x*}"
for ((i = 0; i < BB_TIMEOUT * 5; i++)); do
    grep -qx 'game_speed=1e0' "$BB_WORK/settings.cfg" && break
    sleep 0.2
done
stop_game
expect_file 'screen_width=1000
screen_height=700
fullscreen=true
vsync=true
enable_music=false
enable_sound_effects=true
game_speed=1e0
'

# Sizes the window system cannot take, written by hand into a file that asks
# for full screen; the FULLSCREEN box then leaves it. X refuses a side of 0
# (Xlib's default handler ends the game with status 1) and makes a negative one
# nearly 65536 pixels wide (gigabytes of multisampled buffers). Such a side
# gets the built-in size, a usable one is kept, and the file keeps what the
# player wrote.
# "screen_width screen_height | window size after leaving full screen"
SIZES=(
    "0 720 | 1280x720"
    "-5 720 | 1280x720"
    "2147483647 720 | 1280x720"
    "1000 0 | 1000x720"
)
SETTINGS="50 350 250 75"
FULLSCREEN_BOX="50 250 20 20"
MAX_PEAK_KB=$((512 * 1024))
button_pressed=$(bb_style_rgb "$TARVOK_SOURCE_DIR/assets/ui_theme.rgs" 02 07)   # BASE_COLOR_PRESSED
box_pressed=$(bb_style_rgb "$TARVOK_SOURCE_DIR/assets/ui_theme.rgs" 06 06)      # BORDER_COLOR_PRESSED
for row in "${SIZES[@]}"; do
    read -r width height <<<"${row%% |*}"
    windowed=${row##*| }
    rm -f "$BB_WORK/settings.cfg"
    run_with_settings "screen_width=$width
screen_height=$height
fullscreen=true
vsync=true
enable_music=true
enable_sound_effects=true
game_speed=1e0
"
    wait_for_size "${BB_SCREEN%x*}"
    bb_window_origin
    bb_click_control "$SETTINGS" "$button_pressed" 300
    bb_click_control "$FULLSCREEN_BOX" "$box_pressed" 20
    wait_for_size "$windowed"
    for ((i = 0; i < BB_TIMEOUT * 5; i++)); do
        grep -qx 'fullscreen=false' "$BB_WORK/settings.cfg" && break
        sleep 0.2
    done
    peak_kb=$(awk '/^VmHWM:/ { print $2 }' "/proc/$BB_GAME_PID/status")
    bb_note "$width x $height: window $windowed, peak memory $((peak_kb / 1024)) MB"
    ((peak_kb < MAX_PEAK_KB)) || bb_fail "$width x $height: the game held $((peak_kb / 1024)) MB"
    stop_game
    expect_file "screen_width=$width
screen_height=$height
fullscreen=false
vsync=true
enable_music=true
enable_sound_effects=true
game_speed=1e0
"
done
bb_note "settings file at start-up: ok"
