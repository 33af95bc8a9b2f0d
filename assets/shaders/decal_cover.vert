#version 300 es
// The opaque inside of a livery layer, written to depth only: layers beneath it are skipped where it covers them.
uniform mat4 uModel;
uniform vec4 _mirror;
uniform float _Depth;
in vec3 aPosition;
void main() {
  vec2 mirror = _mirror.xy == vec2(0.0) ? vec2(1.0) : _mirror.xy;
  vec2 p = (uModel * vec4(aPosition, 1.0)).xy * mirror;
  gl_Position = vec4(p.x, -p.y, _Depth, 1.0);
}
