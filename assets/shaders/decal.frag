#version 300 es
precision highp float;
uniform sampler2D _MainTex;
uniform vec4 _Color;
// How the layer's alpha is folded into its colour for its blend mode:
// 0 straight; 1 premultiplied; 2 faded towards _FadeTo where transparent; 3 faded towards white and opaque;
// 4 a solid silhouette of _Color (the selection highlight).
uniform float _AlphaMode;
uniform float _FadeTo;
in vec2 vUv;
out vec4 fragColour;
void main() {
  vec4 texel = texture(_MainTex, vUv);
  vec4 c = texel * _Color;
  int mode = int(_AlphaMode + 0.5);
  if (mode == 1) {
    c.rgb *= c.a;
  } else if (mode == 2) {
    c.rgb = mix(vec3(_FadeTo), c.rgb, c.a);
  } else if (mode == 3) {
    c = vec4(mix(vec3(1.0), c.rgb, c.a), 1.0);
  } else if (mode == 4) {
    c = vec4(_Color.rgb, texel.a * _Color.a);
  }
  fragColour = c;
}
