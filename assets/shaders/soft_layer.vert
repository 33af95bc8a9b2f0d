#version 300 es
// A single-sampled layer laid over the multisampled frame: one triangle over the view.
in vec3 aPosition;
void main() {
  gl_Position = vec4(aPosition.xy, 0.0, 1.0);
}
