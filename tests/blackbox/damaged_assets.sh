#!/usr/bin/env bash
# A damaged or missing asset file never stops the game: with each one below,
# in a copy of the assets, the window opens and draws, the SOUND EFFECTS box of
# the settings page saves settings.cfg into the working directory, and a close
# request ends the game with status 0.
# Run by hand, TARVOK_DAMAGED_CASES="font_random click_at_1_hz" runs only those.
# A software-rendered game on a busy machine can take long for one step.
BB_TIMEOUT=${BB_TIMEOUT:-90}   # seconds
BB_LINK_ASSETS=0
source "$(dirname "$0")/lib.sh"
# A sound device, so that the game really makes its sounds (a private server).
source "$(dirname "$0")/../support/pulse.sh"
# bb_cleanup returns a failed run's status, which would end the trap (set -e)
# before the sound server is stopped.
trap 'bb_cleanup || true; pulse_stop' EXIT
pulse_start

SETTINGS="50 350 250 75"
SOUND_EFFECTS_BOX="50 385 20 20"
# raygui's own style, in force when the style file is damaged or missing.
DEFAULT_BUTTON_PRESSED="151 232 255"   # BASE_COLOR_PRESSED 0x97e8ff
DEFAULT_BOX_PRESSED="4 146 199"        # BORDER_COLOR_PRESSED 0x0492c7
MAX_PEAK_KB=$((512 * 1024))            # the game with its assets stays far below
# The game draws its menu about 2 s after it starts; this leaves room for a busy
# machine, not for a file that costs the loaders tens of seconds.
DRAWN_WITHIN=20                        # seconds

# Deterministic random bytes: N SEED.
random_bytes() { python3 -c 'import random, sys; random.seed(int(sys.argv[2])); sys.stdout.buffer.write(random.randbytes(int(sys.argv[1])))' "$@"; }

# A valid mono WAV of silence, N frames at RATE Hz of BITS-bit samples (16
# unless given): N RATE [BITS].
wave_at() {
    python3 -c 'import struct, sys
frames, rate = int(sys.argv[1]), int(sys.argv[2])
bits = int(sys.argv[3]) if len(sys.argv) > 3 else 16
data = (b"\x80" if bits == 8 else b"\0" * (bits // 8)) * frames
fmt = struct.pack("<HHIIHH", 1, 1, rate, rate * bits // 8, bits // 8, bits)
sys.stdout.buffer.write(b"RIFF" + struct.pack("<I", 4 + 8 + len(fmt) + 8 + len(data)) + b"WAVE"
    + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data)' "$@"
}

# A PNG of WIDTH x HEIGHT 8-bit RGBA pixels whose image data inflates to
# INFLATED zero bytes, as copies of 258 bytes in deflate's fixed code: 13 bits
# on disk for every 258 bytes in memory. WIDTH HEIGHT INFLATED.
png_of_zeros() {
    python3 -c 'import struct, sys, zlib
width, height, inflated = map(int, sys.argv[1:])
copies, literals = divmod(inflated - 1, 258)
# The bits in the order they are read: last block, fixed code, a literal 0,
# the copies (length 258, distance 1), the other zeros, end of block.
bits = "1" + "10" + "00110000" + "1100010100000" * copies + "00110000" * literals + "0000000"
bits += "0" * (-len(bits) % 8)
deflate = int(bits[::-1], 2).to_bytes(len(bits) // 8, "little")
def chunk(kind, data): return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
sys.stdout.buffer.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    + chunk(b"IDAT", b"\x78\x01" + deflate + struct.pack(">I", (inflated % 65521) << 16 | 1))  # Adler-32 of zeros
    + chunk(b"IEND", b""))' "$@"
}

# Damages, run inside the copied assets folder.
font_random() { random_bytes 33432 10 >fonts/GloriaHallelujah-Regular.ttf; }
font_truncated() { truncate -s 16000 fonts/GloriaHallelujah-Regular.ttf; }
# Fonts that raylib once took badly (tools/fonts/font_damage.py says how).
font_damage() { python3 "$TARVOK_SOURCE_DIR/tools/fonts/font_damage.py" "$1" fonts/GloriaHallelujah-Regular.ttf; }
font_line_1_high() { font_damage line-1-high; }
font_line_500_100() { font_damage line-500-100; }
font_outlines_far_outside() { font_damage outlines-far-outside; }
font_no_printable_characters() { font_damage no-printable-characters; }
font_negative_space_advance() { font_damage negative-space-advance; }
font_lone_off_curve_contour() { font_damage lone-off-curve-contour; }
style_out_of_table() { echo 'p 100000 0 0x00000001' >>ui_theme.rgs; }
style_negative_control() { echo 'p -7 1 0x00000001' >>ui_theme.rgs; }
click_at_1_hz() { wave_at 1800 1 >audio/click.wav; }
# A file of 8 MiB, the most the game reads, is 17 minutes of it: raylib would
# convert all of that to the device's rate at every click.
click_8_mib_at_8_khz() { wave_at $(((8 << 20) - 44)) 8000 8 >audio/click.wav; }
# raygui doubles these and subtracts them from the control's size in int arithmetic.
style_border_width_max() { echo 'p 02 12 0x7fffffff' >>ui_theme.rgs; }
style_check_padding_min() { echo 'p 06 16 0x80000000' >>ui_theme.rgs; }
obj_index_past_end() { echo 'f 1 2 99999999' >>models/button.obj; }
obj_nul_first() { { printf '\0'; cat models/button.obj; } >models/button.tmp && mv models/button.tmp models/button.obj; }
model_is_a_folder() { rm models/grass.obj && mkdir models/grass.obj; }
obj_long_comment() {
    { printf '#%.0s' $(seq 5000); echo; cat models/button.obj; } >models/button.tmp && mv models/button.tmp models/button.obj
}
no_assets_folder() { :; }
# Files raylib used to open by itself: it waited for ever on a FIFO, decoded
# whatever size a PNG declared, and read a shader file whole.
particle_fifo() { rm textures/particle.png && mkfifo textures/particle.png; }
particle_8192_square() { png_of_zeros 8192 8192 $((8192 * (1 + 8192 * 4))) >textures/particle.png; }
particle_inflates_to_1_gb() { png_of_zeros 32 32 $((1 << 30)) >textures/particle.png; }
lit_shader_fifo() { rm shaders/glsl330/geom.fs && mkfifo shaders/glsl330/geom.fs; }
overlay_shader_fifo() { rm shaders/glsl330/overlay.fs && mkfifo shaders/glsl330/overlay.fs; }
overlay_shader_1_gb() { truncate -s 1G shaders/glsl330/overlay.fs; }   # sparse: NULs on no disk space
# Models and materials raylib's OBJ reader would hang on, crash on, or balloon
# with: a modder's two more materials, exported material names, texture maps
# the reader hands to raylib unchecked, sizes, and numbers.
mtl_two_more_materials() { printf 'newmtl ice\nKd 0.8 0.9 1\nnewmtl wood\nKd 0.5 0.3 0.1\n' >>models/grass.mtl; }
mtl_exported_names() {
    { printf 'newmtl Material\nKd 0.8 0.8 0.8\n'; for i in $(seq 1 18); do printf 'newmtl Material.%03d\nKd 0.8 0.8 0.8\n' "$i"; done; } \
        >models/tomato.mtl
}
# A DDS header claiming 8192 x 8192 RGBA pixels, and nothing after it.
mtl_map_truncated_dds() {
    python3 -c 'import struct, sys
pixel_format = struct.pack("<8I", 32, 0x41, 0, 32, 0xff0000, 0xff00, 0xff, 0xff000000)
header = struct.pack("<7I", 124, 0x1007, 8192, 8192, 0, 0, 1) + bytes(44) + pixel_format + struct.pack("<5I", 0x1000, 0, 0, 0, 0)
sys.stdout.buffer.write(b"DDS " + header)' >models/pad.dds
    printf 'map_Kd pad.dds\n' >>models/button.mtl
}
mtl_map_fifo() { mkfifo models/pad.png && printf 'map_Kd pad.png\n' >>models/button.mtl; }
mtl_illum_past_int() { echo 'illum 99999999999' >>models/button.mtl; }
obj_63_mib() { yes 'v 0 0 0' | head -c $((127 * 512 * 1024 - $(stat -c %s models/grass.obj))) >>models/grass.obj || true; }
obj_100000_objects() {
    { printf 'v 0 0 0\nv 1 0 0\nv 0 1 0\n'; for i in $(seq 100000); do printf 'o t%d\nf 1 2 3\n' "$i"; done; } >models/tomato.obj
}
obj_exponent_2e9() { echo 'v 1e2000000000 0 0' >>models/grass.obj; }
obj_long_fractions() {
    local digits
    digits=$(printf '7%.0s' $(seq 4080))
    for _ in $(seq 200); do echo "v 0.$digits 0 0"; done >>models/grass.obj
}
obj_exponent_past_int() { echo 'v 1e99999999999 0 0' >>models/grass.obj; }
obj_two_corner_face_past_int() { echo 'f 99999999999 1' >>models/button.obj; }
# Not damaged: every model at every cap of the check (1 MiB, 40,000 lines,
# 20,000 triangles, 128 objects and material changes, numbers of 32 digits
# with exponents of 99), so the game loads the button 24 times over at them.
model_at_every_cap() {
    python3 -c 'import sys
name = sys.argv[1]
number = "0." + "1234567890" * 3 + "1e-99"
lines = ["mtllib %s.mtl" % name] + ["v %s %s %s" % (number, number, number)] * 7500
for mesh in range(64):
    lines += ["o part%d" % mesh, "usemtl m%d" % (mesh % 2)] + ["f 1 2 3 4 5"] * (104 + (mesh < 10))
lines += ["f 1 2 3 4"] + ["#"] * (39999 - len(lines) - 1)
open("models/%s.obj" % name, "w").write("\n".join(lines) + "\n")
open("models/%s.mtl" % name, "w").write("newmtl m0\nKd 1 0.5 0\nNs 1e99\nnewmtl m1\nKd 0 0.5 1\nillum 2147483647\n")' "$1"
}
obj_at_every_cap() { for name in grass button tomato; do model_at_every_cap "$name"; done; }
# ...and the game must have loaded them, not raylib's substitute.
obj_at_every_cap_log_ok() { ! grep -q 'cannot be read safely' "$1"; }

# "damage | GUI style in force (game or raygui)"
CASES=(
    "font_random | game"
    "font_truncated | game"
    "font_line_1_high | game"
    "font_line_500_100 | game"
    "font_outlines_far_outside | game"
    "font_no_printable_characters | game"
    "font_negative_space_advance | game"
    "font_lone_off_curve_contour | game"
    "style_out_of_table | raygui"
    "style_negative_control | raygui"
    "click_at_1_hz | game"
    "click_8_mib_at_8_khz | game"
    "style_border_width_max | raygui"
    "style_check_padding_min | raygui"
    "obj_index_past_end | game"
    "obj_nul_first | game"
    "model_is_a_folder | game"
    "obj_long_comment | game"
    "no_assets_folder | raygui"
    "particle_fifo | game"
    "particle_8192_square | game"
    "particle_inflates_to_1_gb | game"
    "lit_shader_fifo | game"
    "overlay_shader_fifo | game"
    "overlay_shader_1_gb | game"
    "mtl_two_more_materials | game"
    "mtl_exported_names | game"
    "mtl_map_truncated_dds | game"
    "mtl_map_fifo | game"
    "mtl_illum_past_int | game"
    "obj_63_mib | game"
    "obj_100000_objects | game"
    "obj_exponent_2e9 | game"
    "obj_long_fractions | game"
    "obj_exponent_past_int | game"
    "obj_two_corner_face_past_int | game"
    "obj_at_every_cap | game"
)

sound_effects_saved() { grep -qsx 'enable_sound_effects=false' "$BB_WORK/settings.cfg"; }

bb_start_x
ROOT=$BB_WORK
for row in "${CASES[@]}"; do
    damage=${row%% |*}
    style=${row##*| }
    [[ -z ${TARVOK_DAMAGED_CASES:-} || " $TARVOK_DAMAGED_CASES " == *" $damage "* ]] || continue
    BB_WORK=$ROOT/$damage
    mkdir -p "$BB_WORK"
    if [[ $damage != no_assets_folder ]]; then
        cp -rL "$TARVOK_SOURCE_DIR/assets" "$BB_WORK/assets"
        (cd "$BB_WORK/assets" && "$damage")
    fi
    if [[ $style == game ]]; then
        button_pressed=$(bb_style_rgb "$BB_WORK/assets/ui_theme.rgs" 02 07)
        box_pressed=$(bb_style_rgb "$BB_WORK/assets/ui_theme.rgs" 06 06)
    else
        button_pressed=$DEFAULT_BUTTON_PRESSED
        box_pressed=$DEFAULT_BOX_PRESSED
    fi

    bb_note "$damage"
    # Without assets the menu stands on a plain background.
    if [[ $damage == no_assets_folder ]]; then BB_DRAWN_COLORS=5; else BB_DRAWN_COLORS=100; fi
    started=$SECONDS
    bb_start_game
    bb_note "$damage: drawn after $((SECONDS - started)) s"
    ((SECONDS - started <= DRAWN_WITHIN)) || bb_fail "$damage: the menu took $((SECONDS - started)) s to draw"
    bb_window_origin
    bb_click_control "$SETTINGS" "$button_pressed" 300
    bb_click_control "$SOUND_EFFECTS_BOX" "$box_pressed" 20
    WHAT="$damage: the SOUND EFFECTS box did not save settings.cfg in the working directory" \
        bb_until_seen sound_effects_saved
    # A sound the game cannot sensibly play must not be converted for it: a
    # 1 Hz click would hold over a gigabyte from the SETTINGS click on.
    peak_kb=$(awk '/^VmHWM:/ { print $2 }' "/proc/$BB_GAME_PID/status")
    bb_note "$damage: peak memory $((peak_kb / 1024)) MB"
    ((peak_kb < MAX_PEAK_KB)) || bb_fail "$damage: the game held $((peak_kb / 1024)) MB"
    # A row can ask more of the game's log.
    if declare -F "${damage}_log_ok" >/dev/null; then
        "${damage}_log_ok" "$BB_LOG" || bb_fail "$damage: the game's log is not as the row expects"
    fi
    stray=$(find "$BB_WORK/assets" -name settings.cfg 2>/dev/null || true)
    [[ -z $stray ]] || bb_fail "$damage: settings.cfg saved into $stray"
    bb_close_request
    bb_expect_exit 0
    rm -rf "$BB_WORK"
done
BB_WORK=$ROOT
bb_note "damaged assets: ok"
