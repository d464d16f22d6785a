#version 330

// Hit overlay: a red vignette that flashes on a player's half of the screen
// for a moment after that player was hit (player 1 left, player 2 right).
// Drawn over the whole window with the default vertex stage; the texture it is
// drawn with holds nothing, so everywhere else the output must stay transparent.

in vec2 fragTexCoord;
in vec4 fragColor;

uniform vec4 colDiffuse;
// Seconds since each player's last hit; 99 means no recent hit.
uniform float player1TimeSinceHit;
uniform float player2TimeSinceHit;

out vec4 finalColor;

const float FLASH_SECONDS = 0.5;
const float MAX_ALPHA = 0.7;
const vec3 FLASH_COLOR = vec3(0.85, 0.04, 0.04);
// Vignette ring: clear inside INNER, full strength outside OUTER.
const float INNER = 0.22;
const float OUTER = 0.62;
// The two halves blend into each other over this band around the middle.
const float SIDE_BLEND = 0.12;

// 1 right after a hit, fading to 0 at FLASH_SECONDS; 0 for any other time.
float flash(float t)
{
    if (!(t >= 0.0 && t < FLASH_SECONDS)) return 0.0;
    float k = 1.0 - t / FLASH_SECONDS;
    return k * k;
}

void main()
{
    // Blending a transparent colour leaves the frame as it was: where nothing
    // shows, skip the work and the blend, the costly part of a full-screen pass
    // under software GL. While nobody was hit lately that is everywhere.
    float flash1 = flash(player1TimeSinceHit);
    float flash2 = flash(player2TimeSinceHit);
    if (flash1 == 0.0 && flash2 == 0.0) discard;

    vec2 uv = fragTexCoord;
    float ring = smoothstep(INNER, OUTER, length((uv - 0.5) * vec2(1.0, 0.8)));
    float left = 1.0 - smoothstep(0.5 - SIDE_BLEND, 0.5 + SIDE_BLEND, uv.x);
    float right = 1.0 - left;

    float strength = flash1 * left + flash2 * right;
    float alpha = clamp(ring * strength * MAX_ALPHA, 0.0, 1.0) * fragColor.a * colDiffuse.a;
    if (alpha == 0.0) discard;
    finalColor = vec4(FLASH_COLOR, alpha);
}
