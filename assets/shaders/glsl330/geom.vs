#version 330

// Lit scene geometry: passes world-space position and normal to the fragment
// stage, plus the position in the light's clip space for the shadow lookup.
// What the lookup needs besides that depends on uniforms and the bound map
// only, so it is worked out here, per vertex, instead of for every fragment.

in vec3 vertexPosition;
in vec2 vertexTexCoord;
in vec3 vertexNormal;

uniform mat4 mvp;
uniform mat4 matModel;
uniform mat4 matNormal;
// World space to the light camera's clip space (projection * view).
uniform mat4 matLight;

// Depth map rendered from the light camera; bound only for entities that
// receive shadows. Anything else may sit on its texture unit (nothing, or the
// diffuse texture before the first shadow receiver set the sampler), so the
// size check below decides whether it is the real map.
uniform sampler2D shadowMap;
uniform int shadowMapSize;
uniform vec3 lightDir;   // direction the light shines in (from the light into the scene)

out vec3 fragPosition;
out vec2 fragTexCoord;
out vec3 fragNormal;
out vec4 fragPosLightSpace;
flat out vec3 toLight;
flat out int hasShadowMap;
flat out vec2 shadowTexel;     // one texel of the map in texture coordinates
flat out float texelWorld;     // world units per texel, across the light's view
flat out float depthPerWorld;  // map depth per world unit along the light

void main()
{
    vec4 worldPosition = matModel * vec4(vertexPosition, 1.0);
    fragPosition = worldPosition.xyz;
    fragTexCoord = vertexTexCoord;
    fragNormal = normalize(vec3(matNormal * vec4(vertexNormal, 0.0)));
    fragPosLightSpace = matLight * worldPosition;

    toLight = -normalize(lightDir);
    hasShadowMap = (textureSize(shadowMap, 0).x != shadowMapSize || shadowMapSize <= 1) ? 0 : 1;
    shadowTexel = 1.0 / vec2(textureSize(shadowMap, 0));
    // The light is orthographic, so clip-space units per world unit are the
    // lengths of matLight's rows: they turn texel-sized world biases into depth.
    vec3 rowX = vec3(matLight[0][0], matLight[1][0], matLight[2][0]);
    vec3 rowZ = vec3(matLight[0][2], matLight[1][2], matLight[2][2]);
    texelWorld = 2.0 / (float(shadowMapSize) * length(rowX));
    depthPerWorld = 0.5 * length(rowZ);
    gl_Position = mvp * vec4(vertexPosition, 1.0);
}
