#version 300 es
precision highp float;
#include "common.glsl"
in vec3 vDirection;
out vec4 fragColour;
void main() {
  vec3 dir = normalize(vDirection);
  fragColour = vec4(ToneMap(SkyColour(dir, true)), 1.0);
}
