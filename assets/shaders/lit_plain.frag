#version 300 es
// Lit surfaces without reflections or a livery: road, ground, walls, most scenery.
#define LIT_PLAIN
#include "lit_surface.glsl"
