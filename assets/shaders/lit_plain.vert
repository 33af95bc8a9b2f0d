#version 300 es
#include "lit_vertex.glsl"
