// Shared by the lit shaders: the venue's light, sky, fog, shadows and the filmic tone curve.
uniform vec4 uCameraPos;
uniform vec4 uSunDir;  // towards the sun
uniform vec4 uSunColour;
uniform vec4 uSkyZenith;
uniform vec4 uSkyHorizon;
uniform vec4 uGroundColour;
uniform float uAmbient;
uniform vec4 uFog;  // x density per metre, y clear distance
uniform float uExposure;
uniform float uSunSize;

// Display gamma 2.2 both ways from square roots, which the software rasteriser does in one instruction where its pow
// costs dozens: within a fifth of a step of 255 of the exact power on the way in, half a step on the way out.
vec3 SrgbToLinear(vec3 c) {
  vec3 quarter = sqrt(sqrt(c));
  return c * c * (0.109853 + 0.930674 * quarter - 0.042028 * c);
}
vec3 LinearToDisplay(vec3 c) {
  vec3 root = sqrt(c);
  return 1.029868 * root + 0.068504 * sqrt(root) + c * (0.049105 * root - 0.14705);
}

// A value in [0, 1) for each lattice point, from a few multiplies and fractions: no sine, which costs the software
// rasteriser a long polynomial per call.
float Hash(vec2 p) {
  vec3 q = fract(vec3(p.xyx) * 0.1031);
  q += dot(q, q.yzx + 33.33);
  return fract((q.x + q.y) * q.z);
}
float Noise(vec2 p) {
  vec2 i = floor(p), f = fract(p);
  vec2 u = f * f * (3.0 - 2.0 * f);
  return mix(mix(Hash(i), Hash(i + vec2(1, 0)), u.x), mix(Hash(i + vec2(0, 1)), Hash(i + vec2(1, 1)), u.x), u.y);
}

// Filmic curve: a soft toe, a long shoulder, then display gamma.
vec3 ToneMap(vec3 hdr) {
  vec3 x = hdr * uExposure;
  vec3 mapped = clamp((x * (2.51 * x + 0.03)) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0);
  return LinearToDisplay(mapped);
}

// Fair-weather clouds on a plane high above, thinning towards the horizon; lit warm on the sun's side.
vec3 WithClouds(vec3 sky, vec3 dir) {
  if (dir.y <= 0.02) return sky;
  vec2 p = dir.xz / dir.y * 1.6;
  float cover = Noise(p) * 0.6 + Noise(p * 2.7 + 3.1) * 0.3 + Noise(p * 6.1 + 7.7) * 0.1;
  float cloud = smoothstep(0.52, 0.78, cover) * smoothstep(0.02, 0.25, dir.y);
  float sunAmount = max(dot(dir, uSunDir.xyz), 0.0);
  vec3 cloudColour = uSkyHorizon.rgb * 1.25 + uSunColour.rgb * (0.12 + 0.25 * sunAmount * sunAmount * sunAmount * sunAmount);
  return mix(sky, cloudColour, cloud * 0.85);
}

// The sky seen along `dir`: zenith to horizon gradient, a glow around the sun, ground below.
vec3 SkyColour(vec3 dir, bool withSunDisc) {
  float up = dir.y;
  float rise = clamp(up, 0.0, 1.0), riseRoot = sqrt(rise);
  float towardsZenith = 0.863985 * riseRoot + 0.237797 * sqrt(riseRoot) - 0.103891 * rise;  // rise^0.4 within 0.008
  vec3 sky = mix(uSkyHorizon.rgb, uSkyZenith.rgb, towardsZenith);
  float sunAmount = max(dot(dir, uSunDir.xyz), 0.0);
  float sun2 = sunAmount * sunAmount, sun4 = sun2 * sun2, sun8 = sun4 * sun4, sun16 = sun8 * sun8, sun32 = sun16 * sun16;
  sky += uSunColour.rgb * (0.22 * sun8 + 0.35 * sun32 * sun32);  // powers by squaring: the rasteriser has no cheap pow
  if (withSunDisc) sky = WithClouds(sky + uSunColour.rgb * 6.0 * smoothstep(uSunSize - 0.00015, uSunSize, sunAmount), dir);
  vec3 below = mix(uSkyHorizon.rgb * 0.8, uGroundColour.rgb, clamp(-up * 4.0, 0.0, 1.0));
  return up >= 0.0 ? sky : mix(sky, below, clamp(-up * 12.0, 0.0, 1.0));
}

// Fog thickens with distance and takes the colour of the horizon in the direction looked at: the colour, and as
// alpha how much of it covers what lies at `worldPos`.
vec4 FogAt(vec3 worldPos) {
  vec3 toPoint = worldPos - uCameraPos.xyz;
  float distance = length(toPoint);
  float amount = 1.0 - exp(-uFog.x * max(distance - uFog.y, 0.0));
  vec3 dir = toPoint / max(distance, 0.001);
  return vec4(SkyColour(normalize(vec3(dir.x, max(dir.y, 0.0) * 0.3, dir.z)), false), amount);
}
vec3 ApplyFog(vec3 colour, vec3 worldPos) {
  vec4 fog = FogAt(worldPos);
  return mix(colour, fog.rgb, fog.a);
}

// Light from the sky above and the ground below, by which way the surface faces.
vec3 Ambient(vec3 normal) {
  float up = normal.y * 0.5 + 0.5;
  return mix(uGroundColour.rgb * 1.4, uSkyZenith.rgb * 0.8 + uSkyHorizon.rgb * 0.35, up) * uAmbient;
}
