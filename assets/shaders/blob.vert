#version 300 es
// A soft dark patch laid on the ground under an object, multiplied into what is there.
uniform mat4 uViewProjection;
uniform mat4 uModel;
in vec3 aPosition;
in vec2 aUv;
out vec2 vUv;
void main() {
  vUv = aUv;
  gl_Position = uViewProjection * uModel * vec4(aPosition, 1.0);
}
