#version 300 es
// Soft particles for the low quality level: lit, fogged and tone mapped at the corners of each quad, so that the
// covered pixels only shape the puff. Quads arrive camera-facing in world space.
#include "common.glsl"
uniform mat4 uViewProjection;
uniform mat4 uView;
uniform float uDensity;  // overall opacity, 0 … 1
in vec3 aPosition;
in vec3 aNormal;  // x: noise offset; y: ground height; z: age over life
in vec2 aUv;
in vec4 aColour;
out vec2 vUv;
out vec4 vColour;   // lit colour, display-ready; alpha before shaping
out vec3 vShape;    // x noise offset with age, y distance from the eye, z height over the ground
void main() {
  vec2 centred = aUv * 2.0 - 1.0;
  vec3 right = vec3(uView[0][0], uView[1][0], uView[2][0]);
  vec3 up = vec3(uView[0][1], uView[1][1], uView[2][1]);
  vec3 forward = vec3(uView[0][2], uView[1][2], uView[2][2]);
  // The ball's normal at this corner, leaning out as the full shader's does towards its rim.
  vec3 n = normalize((right * centred.x + up * centred.y) * 0.7 - forward * 1.2);
  vec3 l = uSunDir.xyz;
  float wrap = 0.12 + 0.88 * max(dot(n, l) * 0.8 + 0.2, 0.0);
  float towardsSun = max(dot(forward, l), 0.0), towardsSun2 = towardsSun * towardsSun;
  float scatter = towardsSun2 * towardsSun2 * towardsSun2 * 0.8;
  vec3 albedo = SrgbToLinear(aColour.rgb) * 0.85;
  vec3 light = uSunColour.rgb * (wrap * 0.5 + scatter) + Ambient(n) * 0.7;
  vColour = vec4(ToneMap(ApplyFog(albedo * light, aPosition)), aColour.a * uDensity);
  vUv = aUv;
  vShape = vec3(aNormal.x + aNormal.z * 0.6, length(aPosition - uCameraPos.xyz), aPosition.y - aNormal.y);
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
