#version 300 es
// Coloured lines of one pixel: gizmos and debug drawing.
uniform mat4 uViewProjection;
uniform mat4 uModel;
in vec3 aPosition;
in vec4 aColour;
out vec4 vColour;
void main() {
  vColour = aColour;
  gl_Position = uViewProjection * uModel * vec4(aPosition, 1.0);
}
