#version 300 es
// Soft, lit particles (tyre smoke, dust). Quads arrive camera-facing in world space.
uniform mat4 uViewProjection;
in vec3 aPosition;
in vec3 aNormal;  // x, y: noise offset; z: age over life
in vec2 aUv;
in vec4 aColour;
out vec3 vWorldPos;
out vec3 vExtra;
out vec2 vUv;
out vec4 vColour;
void main() {
  vWorldPos = aPosition;
  vExtra = aNormal;
  vUv = aUv;
  vColour = aColour;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
