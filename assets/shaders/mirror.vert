#version 300 es
// A flat mirror: shows the reflected view drawn for it this frame.
uniform mat4 uViewProjection;
uniform mat4 uModel;
in vec3 aPosition;
out vec3 vWorldPos;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorldPos = world.xyz;
  gl_Position = uViewProjection * world;
}
