#version 300 es
#include "lit_surface.glsl"
