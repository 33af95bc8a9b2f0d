#version 300 es
precision highp float;
in vec2 vUv;
in vec4 vColour;
in vec3 vShape;
out vec4 fragColour;

float Hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }

void main() {
  vec2 centred = vUv * 2.0 - 1.0;
  float r2 = dot(centred, centred);
  if (r2 >= 1.0) discard;
  // One octave of billows where the full shader has two, and no lighting of its own.
  vec2 q = vUv * 2.5 + vec2(vShape.x, vShape.x * 1.7);
  vec2 i = floor(q), f = fract(q);
  vec2 u = f * f * (3.0 - 2.0 * f);
  float billow = mix(mix(Hash(i), Hash(i + vec2(1, 0)), u.x), mix(Hash(i + vec2(0, 1)), Hash(i + vec2(1, 1)), u.x), u.y);
  float edge = 1.0 - smoothstep(0.0, 0.9, r2 + (billow - 0.5) * 1.2);
  edge *= 0.25 + 1.1 * billow * billow;
  float nearFade = smoothstep(0.6, 3.0, vShape.y);
  float floorFade = smoothstep(0.0, 0.7, vShape.z);
  fragColour = vec4(vColour.rgb * (0.82 + 0.18 * billow), vColour.a * edge * nearFade * floorFade);
}
