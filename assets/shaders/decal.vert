#version 300 es
// Livery layers: positions are target units (-1..1 covers the target), drawn without a camera.
uniform mat4 uModel;
uniform vec4 _MainTex_ST;  // xy scale, zw offset; (0,0,0,0) means untouched
uniform vec4 _mirror;      // xy multiply the drawn position: the mirrored copies of a layer
uniform float _Depth;      // the layer's place in the bake, for skipping what a later opaque layer covers
in vec3 aPosition;
in vec2 aUv;
out vec2 vUv;
void main() {
  vec4 st = _MainTex_ST == vec4(0.0) ? vec4(1.0, 1.0, 0.0, 0.0) : _MainTex_ST;
  vUv = aUv * st.xy + st.zw;
  vec2 mirror = _mirror.xy == vec2(0.0) ? vec2(1.0) : _mirror.xy;
  vec2 p = (uModel * vec4(aPosition, 1.0)).xy * mirror;
  // Target +y runs down the picture, while clip +y is the texture's last row.
  gl_Position = vec4(p.x, -p.y, _Depth, 1.0);
}
