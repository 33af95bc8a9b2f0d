#version 300 es
// Depth only, for the sun's shadow map.
uniform mat4 uViewProjection;
uniform mat4 uModel;
in vec3 aPosition;
void main() { gl_Position = uViewProjection * uModel * vec4(aPosition, 1.0); }
