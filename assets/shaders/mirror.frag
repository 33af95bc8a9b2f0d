#version 300 es
precision highp float;
uniform sampler2D uReflection;
uniform mat4 uMirrorViewProjection;
uniform vec4 uColour;  // tint; a dark glass mirror is grey
in vec3 vWorldPos;
out vec4 fragColour;
void main() {
  vec4 p = uMirrorViewProjection * vec4(vWorldPos, 1.0);
  vec2 uv = p.xy / p.w * 0.5 + 0.5;
  fragColour = vec4(texture(uReflection, uv).rgb * uColour.rgb, 1.0);
}
