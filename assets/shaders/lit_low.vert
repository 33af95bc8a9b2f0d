#version 300 es
// Lit surfaces at the low quality levels: the sun, the sky's light and the fog are worked out at the vertices, and
// there are no highlights, reflections or shadows.
#include "common.glsl"
uniform mat4 uViewProjection;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform vec4 uMainTexST;
in vec3 aPosition;
in vec3 aNormal;
in vec2 aUv;
in vec4 aColour;
out vec2 vUv;
out vec2 vLiveryUv;  // the model's own unfolding, untouched by uMainTexST
out vec3 vTint;      // the vertex colour, linear
out vec3 vLight;     // sun and sky light falling on the surface, the baked occlusion applied to the sky's
out vec4 vFog;       // the fog's colour and amount
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vec3 n = normalize(uNormalMatrix * aNormal);
  vec3 toEye = uCameraPos.xyz - world.xyz;
  if (dot(n, toEye) < 0.0) n = -n;  // thin scenery shows either face lit
  vLight = uSunColour.rgb * max(dot(n, uSunDir.xyz), 0.0) + Ambient(n) * aColour.a;
  float distance = length(toEye);
  vec3 dir = -toEye / max(distance, 0.001);
  float amount = 1.0 - exp(-uFog.x * max(distance - uFog.y, 0.0));
  vFog = vec4(SkyColour(normalize(vec3(dir.x, max(dir.y, 0.0) * 0.3, dir.z)), false), amount);
  vTint = SrgbToLinear(aColour.rgb);
  vec4 st = uMainTexST == vec4(0.0) ? vec4(1.0, 1.0, 0.0, 0.0) : uMainTexST;
  vUv = aUv * st.xy + st.zw;
  vLiveryUv = aUv;
  gl_Position = uViewProjection * world;
}
