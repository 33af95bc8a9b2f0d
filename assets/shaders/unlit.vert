#version 300 es
// Flat colour times texture times vertex colour: interface pictures, icons, off-screen passes.
uniform mat4 uViewProjection;
uniform mat4 uModel;
uniform vec4 uMainTexST;  // xy scale, zw offset; (0,0,0,0) means untouched
in vec3 aPosition;
in vec2 aUv;
in vec4 aColour;
out vec2 vUv;
out vec4 vColour;
void main() {
  vec4 st = uMainTexST == vec4(0.0) ? vec4(1.0, 1.0, 0.0, 0.0) : uMainTexST;
  vUv = aUv * st.xy + st.zw;
  vColour = aColour;
  gl_Position = uViewProjection * uModel * vec4(aPosition, 1.0);
}
