// The lit surfaces' shading, for lit.frag and lit_plain.frag. LIT_PLAIN leaves out the sky reflections and the
// livery, for materials with neither: the software rasteriser runs both sides of every branch for every pixel.
precision highp float;
precision highp sampler2DShadow;
#include "common.glsl"
uniform sampler2D uMainTex;
uniform highp sampler2DShadow uShadowMap;
uniform int uShadowsOn;
uniform vec4 uColour;     // linear albedo; alpha is opacity for blended materials
uniform vec4 uEmission;   // linear glow added on top (lamps)
uniform float uGloss;     // 0 rough … 1 mirror-like highlight
uniform float uSpecular;  // strength of the highlight
#ifndef LIT_PLAIN
uniform float uClearCoat; // 0 none … 1 full: sky reflection with a Fresnel term and a sharp highlight
uniform float uReflect;   // extra reflection for glass and chrome, 0 … 1
uniform sampler2D _DecalTex;  // the car's baked livery, laid over the paint by its alpha
uniform sampler2D _LiveryTex;  // the car's tiled applique, shown on the paint until the livery is baked
uniform vec4 _LiveryTex_ST;
#endif
in vec3 vWorldPos;
in vec3 vShadowPos;  // where the point falls in the sun's shadow map
in vec3 vNormal;
in vec2 vUv;
in vec4 vColour;
#ifndef LIT_PLAIN
in vec2 vLiveryUv;
#endif
out vec4 fragColour;

float SunShadow(float facing) {
  if (uShadowsOn == 0 || facing <= 0.0) return 1.0;
  vec3 uvz = vShadowPos;
  if (uvz.x <= 0.0 || uvz.x >= 1.0 || uvz.y <= 0.0 || uvz.y >= 1.0 || uvz.z >= 1.0) return 1.0;
  float texel = 1.0 / 2048.0;
  float lit = 0.0;
  lit += texture(uShadowMap, uvz + vec3(-texel, -texel, 0.0));
  lit += texture(uShadowMap, uvz + vec3(texel, -texel, 0.0));
  lit += texture(uShadowMap, uvz + vec3(-texel, texel, 0.0));
  lit += texture(uShadowMap, uvz + vec3(texel, texel, 0.0));
  return lit * 0.25;
}

void main() {
  vec3 n = normalize(vNormal);
  vec3 v = normalize(uCameraPos.xyz - vWorldPos);
  if (!gl_FrontFacing) n = -n;
  vec4 texel = texture(uMainTex, vUv);
  vec3 albedo = uColour.rgb * SrgbToLinear(texel.rgb) * vColour.rgb;
  // The car models unfold the body with the nose at +u and the left flank at +v; the livery's picture has them the
  // other way round, hence the half turn. Without a livery the device binds its 1x1 white: no livery is so small.
  float liveryCover = 0.0;
#ifndef LIT_PLAIN
  if (textureSize(_DecalTex, 0).x > 1) {
    vec4 livery = texture(_DecalTex, vec2(1.0) - vLiveryUv);
    albedo = mix(albedo, SrgbToLinear(livery.rgb) * vColour.rgb, livery.a);
    liveryCover = livery.a;
  } else if (textureSize(_LiveryTex, 0).x > 1) {
    // The applique is printed over the paint across the whole livery picture, top row first.
    vec2 picture = vec2(1.0) - vLiveryUv;
    vec4 st = _LiveryTex_ST == vec4(0.0) ? vec4(1.0, 1.0, 0.0, 0.0) : _LiveryTex_ST;
    vec4 applique = texture(_LiveryTex, vec2(picture.x, 1.0 - picture.y) * st.xy + st.zw);
    albedo = mix(albedo, SrgbToLinear(applique.rgb) * vColour.rgb, applique.a);
  }
#endif
  float occlusion = vColour.a;  // baked ambient occlusion rides in the vertex alpha
  vec3 l = uSunDir.xyz;
  float facing = dot(n, l);
  float shadow = SunShadow(facing);
  vec3 sun = uSunColour.rgb * max(facing, 0.0) * shadow;
  vec3 colour = albedo * (sun + Ambient(n) * occlusion);

  vec3 h = normalize(l + v);
  float nh = max(dot(n, h), 0.0);
  float power = exp2(2.0 + uGloss * 9.0);
  colour += uSunColour.rgb * uSpecular * pow(nh, power) * (power + 8.0) / 25.0 * shadow * step(0.0, facing);

  float reflection = 0.0;
#ifndef LIT_PLAIN
  float nv = clamp(dot(n, v), 0.0, 1.0);
  float grazing = 1.0 - nv, grazing2 = grazing * grazing;
  float fresnel = 0.05 + 0.95 * grazing2 * grazing2 * grazing;
  reflection = clamp(uClearCoat * fresnel + uReflect * (0.25 + 0.75 * fresnel), 0.0, 1.0);
  if (reflection > 0.0) {
    vec3 mirrored = reflect(-v, n);
    vec3 sky = WithClouds(SkyColour(mirrored, false), mirrored) * mix(0.35, 1.0, occlusion);
    colour = mix(colour, sky, reflection);
    float coatHighlight = pow(nh, 1800.0) * 60.0 * shadow * step(0.0, facing);
    colour += uSunColour.rgb * coatHighlight * max(uClearCoat, uReflect);
  }
#endif
  colour += uEmission.rgb;
  colour = ApplyFog(colour, vWorldPos);
  float alpha = mix(uColour.a * texel.a, 1.0, liveryCover);
  alpha = mix(alpha, 1.0, reflection * (1.0 - alpha) * 0.8);
  fragColour = vec4(ToneMap(colour), alpha);
}
