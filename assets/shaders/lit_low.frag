#version 300 es
precision highp float;
#include "common.glsl"
uniform sampler2D uMainTex;
uniform vec4 uColour;    // linear albedo; alpha is opacity for blended materials
uniform vec4 uEmission;  // linear glow added on top (lamps)
uniform sampler2D _DecalTex;
uniform sampler2D _LiveryTex;
uniform vec4 _LiveryTex_ST;
in vec2 vUv;
in vec2 vLiveryUv;
in vec3 vTint;
in vec3 vLight;
in vec4 vFog;
out vec4 fragColour;

void main() {
  vec4 texel = texture(uMainTex, vUv);
  vec3 albedo = uColour.rgb * SrgbToLinear(texel.rgb) * vTint;
  // The livery and the applique as the full shader lays them over the paint.
  float liveryCover = 0.0;
  if (textureSize(_DecalTex, 0).x > 1) {
    vec4 livery = texture(_DecalTex, vec2(1.0) - vLiveryUv);
    albedo = mix(albedo, SrgbToLinear(livery.rgb) * vTint, livery.a);
    liveryCover = livery.a;
  } else if (textureSize(_LiveryTex, 0).x > 1) {
    vec2 picture = vec2(1.0) - vLiveryUv;
    vec4 st = _LiveryTex_ST == vec4(0.0) ? vec4(1.0, 1.0, 0.0, 0.0) : _LiveryTex_ST;
    vec4 applique = texture(_LiveryTex, vec2(picture.x, 1.0 - picture.y) * st.xy + st.zw);
    albedo = mix(albedo, SrgbToLinear(applique.rgb) * vTint, applique.a);
  }
  vec3 colour = mix(albedo * vLight + uEmission.rgb, vFog.rgb, vFog.a);
  fragColour = vec4(ToneMap(colour), mix(uColour.a * texel.a, 1.0, liveryCover));
}
