#version 330

// Lit scene geometry: ambient + Lambert diffuse + Blinn-Phong specular from one
// directional light, darkened where the light's depth map shows a caster.
//
// Material convention of the game: colDiffuse.rgb is the surface colour and
// colDiffuse.a is NOT opacity but the material's shininess, 0..1000 packed into
// 0..255 when the model was loaded. Untextured materials carry a 1x1 texture of
// (0, 0, 0, 0), so the texture's alpha says how much of it to use.

in vec3 fragPosition;
in vec2 fragTexCoord;
in vec3 fragNormal;
in vec4 fragPosLightSpace;

// Worked out per vertex from the uniforms and the bound map (geom.vs).
flat in vec3 toLight;
flat in int hasShadowMap;
flat in vec2 shadowTexel;
flat in float texelWorld;
flat in float depthPerWorld;

uniform sampler2D texture0;
uniform vec4 colDiffuse;

// The light's depth map; hasShadowMap says whether it is really bound.
uniform sampler2D shadowMap;

uniform vec3 viewPos;    // eye position of the view camera

out vec4 finalColor;

const float AMBIENT = 0.45;          // share of the base colour that shadows keep
const float DIFFUSE = 0.85;
const float SPECULAR = 0.35;
const float SHININESS_SCALE = 1000.0; // undo the 0..1000 -> 0..1 packing
// Dull materials have broad highlights: weaken them so grass does not look wet.
const float FULL_HIGHLIGHT_SHININESS = 100.0;
const float MIN_HIGHLIGHT = 0.15;
const vec3 LIGHT_COLOR = vec3(1.0, 0.97, 0.92);

// Bias in world units: a constant part plus a part that grows with the slope
// of the surface as seen by the light, both measured in shadow-map texels.
const float BIAS_TEXELS = 1.0;
const float SLOPE_BIAS_TEXELS = 2.0;
const float MAX_SLOPE = 8.0;

// Fraction of the light that a caster blocks at this fragment, 0 = fully lit.
float shadowAmount(vec3 normal, float nDotL)
{
    if (hasShadowMap == 0) return 0.0;

    vec3 ndc = fragPosLightSpace.xyz / fragPosLightSpace.w;
    vec3 coords = ndc * 0.5 + 0.5;
    // Outside the light's view volume nothing is known: keep it lit.
    if (coords.x < 0.0 || coords.x > 1.0 || coords.y < 0.0 || coords.y > 1.0 || coords.z > 1.0) return 0.0;

    float tanAngle = min(sqrt(max(1.0 - nDotL*nDotL, 0.0)) / max(nDotL, 1e-4), MAX_SLOPE);
    float bias = texelWorld * (BIAS_TEXELS + SLOPE_BIAS_TEXELS * tanAngle) * depthPerWorld;

    // 3x3 percentage-closer filter for soft-ish edges.
    float blocked = 0.0;
    for (int x = -1; x <= 1; x++)
    {
        for (int y = -1; y <= 1; y++)
        {
            float closest = texture(shadowMap, coords.xy + vec2(x, y) * shadowTexel).r;
            blocked += (coords.z - bias > closest) ? 1.0 : 0.0;
        }
    }
    return blocked / 9.0;
}

void main()
{
    vec4 texel = texture(texture0, fragTexCoord);
    vec3 base = mix(colDiffuse.rgb, texel.rgb * colDiffuse.rgb, texel.a);

    vec3 normal = normalize(fragNormal);
    if (!gl_FrontFacing) normal = -normal;
    vec3 toEye = normalize(viewPos - fragPosition);

    float nDotL = dot(normal, toLight);
    float diffuse = max(nDotL, 0.0);

    float shininess = colDiffuse.a * SHININESS_SCALE;
    float specular = 0.0;
    if (shininess > 0.0 && nDotL > 0.0)
    {
        vec3 halfway = normalize(toLight + toEye);
        float strength = clamp(shininess / FULL_HIGHLIGHT_SHININESS, MIN_HIGHLIGHT, 1.0);
        specular = strength * pow(max(dot(normal, halfway), 0.0), shininess);
    }

    // Faces turned away from the light get no direct light anyway; only the
    // lit side needs the depth lookup.
    float lit = (nDotL > 0.0) ? 1.0 - shadowAmount(normal, nDotL) : 0.0;

    vec3 color = base * AMBIENT + lit * LIGHT_COLOR * (base * DIFFUSE * diffuse + SPECULAR * specular);
    finalColor = vec4(color, 1.0);
}
