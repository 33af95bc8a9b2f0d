#version 300 es
// The sky behind everything: one triangle over the view at the far plane.
uniform mat4 uInverseViewProjection;
in vec3 aPosition;
out vec3 vDirection;
void main() {
  vec4 world = uInverseViewProjection * vec4(aPosition.xy, 1.0, 1.0);
  vDirection = world.xyz / world.w;
  gl_Position = vec4(aPosition.xy, 1.0, 1.0);
}
