#version 300 es
precision mediump float;
uniform float uDarkness;  // 0 no shadow … 1 black at the centre
in vec2 vUv;
out vec4 fragColour;
void main() {
  // A rounded rectangle that fades out to its edges.
  vec2 d = abs(vUv * 2.0 - 1.0);
  vec2 q = max(d - 0.45, 0.0) / 0.55;
  float inside = 1.0 - smoothstep(0.0, 1.0, length(q));
  inside *= smoothstep(1.0, 0.7, max(d.x, d.y));
  fragColour = vec4(vec3(1.0 - uDarkness * inside), 1.0);
}
