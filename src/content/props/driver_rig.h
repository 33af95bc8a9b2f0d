#pragma once
// The helmeted driver's rig and arm clips, the hanging charm and the cabin's strap handle.
#include "engine/render/mesh.h"

#include <functional>
#include <memory>

namespace cs {

class Node;

namespace props {

/// Puts a mesh on a node with the car's materials.
using ShowMesh = std::function<void(Node& node, std::shared_ptr<Mesh> mesh)>;

/// The driver under `root` (hips at its origin, the wheel `wheel` ahead): the bone chain
/// "KOVA_NO1/Controller_Body/spine/chest/neck/head", the full body "MAN", the hands-only "HAND_ONLY", and an
/// animation player with the wheel clips and "STAND1".
void BuildDriverRig(Node& root, Vec3 wheel, const ShowMesh& show);
/// A charm on a string under its mount, swinging.
void BuildCharm(Node& root, const ShowMesh& show);
/// A strap handle hanging from `root`.
void BuildStrap(Node& root, const ShowMesh& show);

}  // namespace props
}  // namespace cs
