#version 300 es
precision highp float;
#include "common.glsl"
uniform mat4 uView;
uniform float uDensity;  // overall opacity, 0 … 1
in vec3 vWorldPos;
in vec3 vExtra;  // x noise offset, y ground height, z age over life
in vec2 vUv;
in vec4 vColour;
in vec4 vFog;
out vec4 fragColour;


void main() {
  vec2 centred = vUv * 2.0 - 1.0;
  float r2 = dot(centred, centred);
  if (r2 >= 1.0) discard;
  // Billows: two octaves of noise that drift as the puff ages.
  vec2 q = vUv * 2.5 + vec2(vExtra.x, vExtra.x * 1.7) + vExtra.z * 0.6;
  float billow = Noise(q) * 0.65 + Noise(q * 2.3 + 5.0) * 0.35;
  float edge = 1.0 - smoothstep(0.0, 0.9, r2 + (billow - 0.5) * 1.2);
  edge *= 0.25 + 1.1 * billow * billow;  // lumps, not a flat disc
  float alpha = vColour.a * uDensity * edge;
  // Light it as a soft ball: a normal bulging towards the viewer.
  vec3 right = vec3(uView[0][0], uView[1][0], uView[2][0]);
  vec3 up = vec3(uView[0][1], uView[1][1], uView[2][1]);
  vec3 forward = vec3(uView[0][2], uView[1][2], uView[2][2]);
  vec3 n = normalize(right * centred.x + up * centred.y - forward * sqrt(1.0 - r2) * 1.2);
  vec3 l = uSunDir.xyz;
  float wrap = 0.12 + 0.88 * max(dot(n, l) * 0.8 + 0.2, 0.0);
  float towardsSun = max(dot(forward, l), 0.0), towardsSun2 = towardsSun * towardsSun;
  float scatter = towardsSun2 * towardsSun2 * towardsSun2 * 0.8;  // bright rims when looking towards the sun
  float thickness = 0.7 + 0.3 * billow;                       // denser lumps shade themselves
  vec3 albedo = vColour.rgb * thickness;
  vec3 light = uSunColour.rgb * (wrap * 0.5 + scatter) + Ambient(n) * 0.7;
  vec3 colour = mix(albedo * light, vFog.rgb, vFog.a);
  float nearFade = smoothstep(0.6, 3.0, length(vWorldPos - uCameraPos.xyz));  // never a wall over the lens
  float floorFade = smoothstep(vExtra.y, vExtra.y + 0.7, vWorldPos.y);           // no hard line on the road
  fragColour = vec4(ToneMap(colour), alpha * nearFade * floorFade);
}
