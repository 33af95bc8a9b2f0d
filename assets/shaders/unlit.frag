#version 300 es
precision mediump float;
uniform sampler2D uMainTex;
uniform vec4 uColour;
in vec2 vUv;
in vec4 vColour;
out vec4 fragColour;
void main() { fragColour = texture(uMainTex, vUv) * uColour * vColour; }
