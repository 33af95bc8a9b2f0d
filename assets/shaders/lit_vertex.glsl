// The lit surfaces' vertex stage, for lit.vert and lit_plain.vert.
// Lit surfaces: scenery, paint, glass, lamps.
#include "common.glsl"
uniform mat4 uViewProjection;
uniform mat4 uModel;
uniform mat4 uShadowMatrix;
uniform mat3 uNormalMatrix;
uniform vec4 uMainTexST;
in vec3 aPosition;
in vec3 aNormal;
in vec2 aUv;
in vec4 aColour;
out vec3 vWorldPos;
out vec3 vShadowPos;  // the sun's view is orthographic, so this is exact between the corners
out vec3 vNormal;
out vec2 vUv;
out vec4 vColour;  // the vertex colour made linear, its alpha the baked occlusion
out vec2 vLiveryUv;  // the model's own unfolding, untouched by uMainTexST
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorldPos = world.xyz;
  vShadowPos = (uShadowMatrix * world).xyz;
  vNormal = uNormalMatrix * aNormal;
  vec4 st = uMainTexST == vec4(0.0) ? vec4(1.0, 1.0, 0.0, 0.0) : uMainTexST;
  vUv = aUv * st.xy + st.zw;
  vLiveryUv = aUv;
  vColour = vec4(SrgbToLinear(aColour.rgb), aColour.a);
  gl_Position = uViewProjection * world;
}
