#!/usr/bin/env bash
# The menus of the real game, clicked through with a real mouse: a settings
# change is saved, PLAY -> LOCAL starts a round that both players join, Escape
# pauses it, MAIN MENU leaves it and EXIT ends the program cleanly.
# A software-rendered game on a busy machine can take long for one step.
BB_TIMEOUT=${BB_TIMEOUT:-90}   # seconds
source "$(dirname "$0")/lib.sh"

# Menu controls in window coordinates: "x y width height" (column at x 50,
# buttons 250x75, check boxes 20x20, top edges as the menus lay them out).
PLAY="50 250 250 75"
SETTINGS="50 350 250 75"
EXIT="50 450 250 75"
LOCAL="50 250 250 75"
MAIN_MENU="50 450 250 75"
SETTINGS_BACK="50 530 250 75"
MUSIC_BOX="50 340 20 20"

BLUE=(0 121 241)   # raylib's BLUE, the colour of the round's texts
read -r -a BUTTON_PRESSED < <(bb_style_rgb "$TARVOK_SOURCE_DIR/assets/ui_theme.rgs" 02 07)   # BASE_COLOR_PRESSED
read -r -a BOX_PRESSED < <(bb_style_rgb "$TARVOK_SOURCE_DIR/assets/ui_theme.rgs" 06 06)      # BORDER_COLOR_PRESSED
click_button() { bb_click_control "$1" "${BUTTON_PRESSED[*]}" 300; }
click_box() { bb_click_control "$1" "${BOX_PRESSED[*]}" 20; }

# A key held until the screen shows what it should do ("$@").
press_key() {
    local key=$1
    shift
    xdotool windowfocus --sync "$BB_WID" 2>/dev/null || xdotool windowfocus "$BB_WID"
    xdotool keydown "$key"
    bb_until_seen "$@"
    xdotool keyup "$key"
}

# Blue pixels in the line of the round's texts at window y $1.
blue_pixels() { bb_count_in "${BLUE[@]}" 0 "$1" 600 22; }
# Width of the blue text in that line (only meaningful when it has some).
blue_width() {
    local blue="rgb(${BLUE[0]},${BLUE[1]},${BLUE[2]})"
    convert "$BB_SHOT" -crop "600x22+0+$1" +repage -alpha off \
        -fill black +opaque "$blue" -fill white -opaque "$blue" -format '%@' info: | sed 's/x.*//'
}
both_prompts() { (($(blue_pixels 0) > 30 && $(blue_pixels 30) > 30)); }
only_player2_prompt() { (($(blue_pixels 0) == 0 && $(blue_pixels 30) > 30)); }
# The lives lines stand where the prompts stood but are shorter.
both_lives() {
    (($(blue_pixels 0) > 30 && $(blue_pixels 30) > 30)) || return 1
    local width
    width=$(blue_width 0)
    ((width > 0 && width + 20 < prompt_width))
}
no_round_texts() { (($(blue_pixels 0) == 0 && $(blue_pixels 30) == 0)); }
music_saved() { grep -qsx 'enable_music=false' "$BB_WORK/settings.cfg"; }

bb_start_game
bb_window_origin
[[ ! -e $BB_WORK/settings.cfg ]] || bb_fail "settings.cfg written at start-up"

# Settings page: MUSIC off is saved at once; BACK returns to the main page.
click_button "$SETTINGS"
click_box "$MUSIC_BOX"
WHAT="the MUSIC box did not save settings.cfg" bb_until_seen music_saved
click_button "$SETTINGS_BACK"

# PLAY -> LOCAL: the round starts with both join prompts.
click_button "$PLAY"
click_button "$LOCAL"
WHAT="no join prompts after PLAY -> LOCAL" bb_until_seen both_prompts
prompt_width=$(blue_width 0)

# Both players join (Space: keyboard set A, K: set B); the prompts give way to
# the two lives lines.
WHAT="Space did not join player 1" press_key space only_player2_prompt
WHAT="no lives lines after both players joined" press_key k both_lives
convert "$BB_SHOT" "$BB_WORK/round.png"

# Escape pauses (the round's texts go); MAIN MENU leaves the round; EXIT, which
# then stands where MAIN MENU stood, ends the program.
WHAT="the round's texts stayed after Escape" press_key Escape no_round_texts
click_button "$MAIN_MENU"
bb_game_running || bb_fail "MAIN MENU ended the game"
click_button "$EXIT"
bb_expect_exit 0

expected=$'screen_width=1280\nscreen_height=720\nfullscreen=false\nvsync=true\nenable_music=false\nenable_sound_effects=true\ngame_speed=1e0\n'
[[ $(cat "$BB_WORK/settings.cfg"; echo x) == "${expected}x" ]] ||
    bb_fail "settings.cfg is not as saved: $(cat -A "$BB_WORK/settings.cfg")"
bb_note "menus: ok"
