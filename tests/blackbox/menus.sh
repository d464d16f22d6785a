#!/usr/bin/env bash
# The menus of the real game, clicked through with a real mouse: a settings
# change is saved, PLAY -> LOCAL starts a round that both players join, Escape
# pauses it, MAIN MENU leaves it and EXIT ends the program cleanly.
source "$(dirname "$0")/lib.sh"

# Centres of the menu controls in window coordinates (column at x 50, buttons
# 250x75, check boxes 20x20, top edges as laid out by the menus).
PLAY=(175 287)
SETTINGS=(175 387)
EXIT=(175 487)
LOCAL=(175 287)
MUSIC_BOX=(60 350)
SETTINGS_BACK=(175 567)
MAIN_MENU=(175 487)

BLUE=(0 121 241)   # raylib's BLUE, the colour of the round's texts
SHOT=            # the latest screenshot

# The game samples the mouse and keys once per frame, and a software-rendered
# frame can take a good part of a second on a busy machine: a press and its
# release that fall between the same two frames would cancel out, so each is
# held for a while.
HOLD=1
click() {
    xdotool mousemove --window "$BB_WID" "$1" "$2"
    bb_wait "$HOLD"
    xdotool mousedown 1
    bb_wait "$HOLD"
    xdotool mouseup 1
    bb_wait "$HOLD"
}

key() {
    xdotool windowfocus --sync "$BB_WID" 2>/dev/null || xdotool windowfocus "$BB_WID"
    xdotool keydown "$1"
    bb_wait "$HOLD"
    xdotool keyup "$1"
    bb_wait "$HOLD"
}

# Window position on the screen, as "X Y".
window_origin() {
    xdotool getwindowgeometry "$BB_WID" | sed -n 's/.*Position: *\([0-9]*\),\([0-9]*\).*/\1 \2/p'
}

# Blue pixels in the line of the round's texts at window y $1 of $SHOT.
blue_pixels() {
    local ox oy
    read -r ox oy < <(window_origin)
    bb_count_color "$SHOT" "${BLUE[@]}" "600x22+${ox}+$((oy + $1))"
}

# Width of the blue text in that line (only meaningful when it has some).
blue_width() {
    local ox oy blue="rgb(${BLUE[0]},${BLUE[1]},${BLUE[2]})"
    read -r ox oy < <(window_origin)
    convert "$SHOT" -crop "600x22+${ox}+$((oy + $1))" +repage -alpha off \
        -fill black +opaque "$blue" -fill white -opaque "$blue" -format '%@' info: | sed 's/x.*//'
}

# Takes screenshots until the command "$@" succeeds on $SHOT, for at most
# BB_TIMEOUT seconds; fails with the message in $WHAT otherwise.
until_screen() {
    local deadline=$((SECONDS + BB_TIMEOUT))
    while ((SECONDS < deadline)); do
        SHOT=$BB_WORK/shot.png
        bb_screenshot "$SHOT"
        "$@" && return 0
        bb_wait 0.3
    done
    cp "$SHOT" "$BB_WORK/failed.png"
    bb_fail "$WHAT (last screen: $BB_WORK/failed.png)"
}

both_prompts() { (($(blue_pixels 0) > 30 && $(blue_pixels 30) > 30)); }
# The lives lines stand where the prompts stood but are shorter.
both_lives() {
    (($(blue_pixels 0) > 30 && $(blue_pixels 30) > 30)) || return 1
    local width
    width=$(blue_width 0)
    ((width > 0 && width + 20 < prompt_width))
}
no_round_texts() { (($(blue_pixels 0) == 0 && $(blue_pixels 30) == 0)); }

bb_start_game
bb_wait 1
[[ ! -e $BB_WORK/settings.cfg ]] || bb_fail "settings.cfg written at start-up"

# Settings page: MUSIC off is saved at once; BACK returns to the main page.
click "${SETTINGS[@]}"
click "${MUSIC_BOX[@]}"
music_saved() { grep -qsx 'enable_music=false' "$BB_WORK/settings.cfg"; }
WHAT="the MUSIC box did not save settings.cfg" until_screen music_saved
click "${SETTINGS_BACK[@]}"

# PLAY -> LOCAL: the round starts with both join prompts.
click "${PLAY[@]}"
click "${LOCAL[@]}"
WHAT="no join prompts after PLAY -> LOCAL" until_screen both_prompts
prompt_width=$(blue_width 0)

# Both players join (Space: keyboard set A, K: set B); the prompts give way to
# the two lives lines.
key space
key k
WHAT="no lives lines after both players joined" until_screen both_lives
cp "$SHOT" "$BB_WORK/round.png"

# Escape pauses (the round's texts go); MAIN MENU leaves the round; EXIT, which
# then stands where MAIN MENU stood, ends the program.
key Escape
WHAT="the round's texts stayed after Escape" until_screen no_round_texts
click "${MAIN_MENU[@]}"
bb_game_running || bb_fail "MAIN MENU ended the game"
click "${EXIT[@]}"
bb_expect_exit 0

expected=$'screen_width=1280\nscreen_height=720\nfullscreen=false\nvsync=true\nenable_music=false\nenable_sound_effects=true\ngame_speed=1e0\n'
[[ $(cat "$BB_WORK/settings.cfg"; echo x) == "${expected}x" ]] ||
    bb_fail "settings.cfg is not as saved: $(cat -A "$BB_WORK/settings.cfg")"
bb_note "menus: ok"
