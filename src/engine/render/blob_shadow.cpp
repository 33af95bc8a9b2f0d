/*
 * Builds a flat patch's matrix from the ground point and normal, turned to the node's heading.
 */
#include "engine/render/blob_shadow.h"

#include "engine/render/particle_layer.h"
#include "engine/scene/node.h"

#include <glm/geometric.hpp>

namespace cs {
namespace {
constexpr float kLift = 0.015f;  // metres above the ground, clear of z-fighting
}

void BlobShadow::Setup(RenderDevice& device, float darkness) {
  mesh = MakeBlobShadowMesh();
  materials = {MakeBlobShadowMaterial(device, darkness)};
  castShadows = false;
}

Mat4 BlobShadow::DrawMatrix() const {
  const Node& node = GetNode();
  const Vec3 up = glm::normalize(hasGround ? groundNormal : kUp);
  // Without ground the patch lies level at height 0 below the node.
  const Vec3 at = hasGround ? groundPoint : Vec3(node.Position().x, 0, node.Position().z);
  Vec3 forward = node.TransformDirection(kForward);
  // Removes the part of forward along the normal, leaving the heading within the ground plane.
  forward = forward - up * glm::dot(forward, up);
  // A node pointing straight along the normal has no heading left, so one is made from the right
  // axis.
  if (glm::length(forward) < 1e-4f) forward = glm::cross(kRight, up);
  forward = glm::normalize(forward);
  const Vec3 right = glm::cross(up, forward);
  Mat4 m(1);
  m[0] = Vec4(right * width, 0);
  m[1] = Vec4(up, 0);
  m[2] = Vec4(forward * length, 0);
  m[3] = Vec4(at + up * kLift, 1);
  return m;
}

}  // namespace cs
