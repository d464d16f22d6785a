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
SHOT=              # the latest screenshot
ORIGIN_X=0         # the window's position on the screen; screenshots are
ORIGIN_Y=0         # of the window alone, in window coordinates

# A colour of the GUI style file as "R G B" (control and property ids as the
# file writes them; a control without its own value has DEFAULT's).
style_rgb() {
    local hex
    hex=$(awk -v c="$1" -v p="$2" '$1 == "p" && $3 == p && ($2 == c || $2 == "00") { v[$2] = $4 }
        END { print (c in v) ? v[c] : v["00"] }' "$TARVOK_SOURCE_DIR/assets/ui_theme.rgs")
    echo "$((16#${hex:2:2})) $((16#${hex:4:2})) $((16#${hex:6:2}))"
}
read -r -a BUTTON_PRESSED < <(style_rgb 02 07)   # BASE_COLOR_PRESSED
read -r -a BOX_PRESSED < <(style_rgb 06 06)      # BORDER_COLOR_PRESSED

# Takes screenshots until the command "$@" succeeds on $SHOT, for at most
# BB_TIMEOUT seconds; fails with the message in $WHAT otherwise. The game is
# rendered in software and may run at a few frames per second on a busy
# machine, so every step waits for what it expects to see instead of sleeping.
until_seen() {
    local deadline=$((SECONDS + BB_TIMEOUT))
    # Only the window, uncompressed: this runs many times.
    SHOT=$BB_WORK/shot.ppm
    while ((SECONDS < deadline)); do
        import -window root -crop "1280x720+${ORIGIN_X}+${ORIGIN_Y}" +repage "$SHOT"
        "$@" && return 0
        bb_wait 0.2
    done
    convert "$SHOT" "$BB_WORK/failed.png"
    bb_fail "$WHAT (last screen: $BB_WORK/failed.png)"
}

# Pixels of colour R G B in the window region X Y W H of $SHOT.
count_in() { bb_count_color "$SHOT" "$1" "$2" "$3" "${6}x${7}+${4}+${5}"; }
shows_pressed() { local rgb=($1); (($(count_in "${rgb[@]}" $2) > $3)); }
not_pressed() { ! shows_pressed "$@"; }

# A click on a control: the button goes down and stays down until a frame has
# drawn the control pressed, then comes up, and the next step waits until a
# frame has taken the release (a release and a pointer move taken in one frame
# would count the click where the pointer went).
click() {
    local rect=($1) pressed=$2 min=$3
    xdotool mousemove --window "$BB_WID" $((rect[0] + rect[2] / 2)) $((rect[1] + rect[3] / 2))
    xdotool mousedown 1
    WHAT="the control at ${rect[*]} never looked pressed" until_seen shows_pressed "$pressed" "$1" "$min"
    xdotool mouseup 1
    WHAT="the control at ${rect[*]} stayed pressed" until_seen not_pressed "$pressed" "$1" "$min"
}
click_button() { click "$1" "${BUTTON_PRESSED[*]}" 300; }
click_box() { click "$1" "${BOX_PRESSED[*]}" 20; }

# A key held until the screen shows what it should do ("$@").
press_key() {
    local key=$1
    shift
    xdotool windowfocus --sync "$BB_WID" 2>/dev/null || xdotool windowfocus "$BB_WID"
    xdotool keydown "$key"
    until_seen "$@"
    xdotool keyup "$key"
}

# Blue pixels in the line of the round's texts at window y $1.
blue_pixels() { count_in "${BLUE[@]}" 0 "$1" 600 22; }
# Width of the blue text in that line (only meaningful when it has some).
blue_width() {
    local blue="rgb(${BLUE[0]},${BLUE[1]},${BLUE[2]})"
    convert "$SHOT" -crop "600x22+0+$1" +repage -alpha off \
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
read -r ORIGIN_X ORIGIN_Y < <(xdotool getwindowgeometry "$BB_WID" |
    sed -n 's/.*Position: *\([0-9]*\),\([0-9]*\).*/\1 \2/p')
[[ ! -e $BB_WORK/settings.cfg ]] || bb_fail "settings.cfg written at start-up"

# Settings page: MUSIC off is saved at once; BACK returns to the main page.
click_button "$SETTINGS"
click_box "$MUSIC_BOX"
WHAT="the MUSIC box did not save settings.cfg" until_seen music_saved
click_button "$SETTINGS_BACK"

# PLAY -> LOCAL: the round starts with both join prompts.
click_button "$PLAY"
click_button "$LOCAL"
WHAT="no join prompts after PLAY -> LOCAL" until_seen both_prompts
prompt_width=$(blue_width 0)

# Both players join (Space: keyboard set A, K: set B); the prompts give way to
# the two lives lines.
WHAT="Space did not join player 1" press_key space only_player2_prompt
WHAT="no lives lines after both players joined" press_key k both_lives
convert "$SHOT" "$BB_WORK/round.png"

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
