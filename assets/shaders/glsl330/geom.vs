#version 330

// Lit scene geometry: passes world-space position and normal to the fragment
// stage, plus the position in the light's clip space for the shadow lookup.

in vec3 vertexPosition;
in vec2 vertexTexCoord;
in vec3 vertexNormal;

uniform mat4 mvp;
uniform mat4 matModel;
uniform mat4 matNormal;
// World space to the light camera's clip space (projection * view).
uniform mat4 matLight;

out vec3 fragPosition;
out vec2 fragTexCoord;
out vec3 fragNormal;
out vec4 fragPosLightSpace;

void main()
{
    vec4 worldPosition = matModel * vec4(vertexPosition, 1.0);
    fragPosition = worldPosition.xyz;
    fragTexCoord = vertexTexCoord;
    fragNormal = normalize(vec3(matNormal * vec4(vertexNormal, 0.0)));
    fragPosLightSpace = matLight * worldPosition;
    gl_Position = mvp * vec4(vertexPosition, 1.0);
}
