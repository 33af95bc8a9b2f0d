#version 300 es
precision mediump float;
out vec4 fragColour;
void main() { fragColour = vec4(0.0); }
