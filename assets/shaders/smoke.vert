#version 300 es
// Soft, lit particles (tyre smoke, dust). Quads arrive camera-facing in world space.
#include "common.glsl"
uniform mat4 uViewProjection;
in vec3 aPosition;
in vec3 aNormal;  // x, y: noise offset; z: age over life
in vec2 aUv;
in vec4 aColour;
out vec3 vWorldPos;
out vec3 vExtra;
out vec2 vUv;
out vec4 vColour;  // linear, with the particle's opacity
out vec4 vFog;     // the fog's colour and share over the puff: it changes too little across one to work out per pixel
void main() {
  vWorldPos = aPosition;
  vExtra = aNormal;
  vUv = aUv;
  vColour = vec4(SrgbToLinear(aColour.rgb), aColour.a);
  vFog = FogAt(aPosition);
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
