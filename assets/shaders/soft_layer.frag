#version 300 es
precision mediump float;
uniform sampler2D uLayer;  // premultiplied colour, alpha the share of the frame it covers
out vec4 fragColour;
void main() {
  fragColour = texelFetch(uLayer, ivec2(gl_FragCoord.xy), 0);
}
