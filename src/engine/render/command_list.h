#pragma once
// Drawing recorded now and run later, synchronously, by the device: off-screen passes such as a livery or an icon.
#include "engine/render/material.h"
#include "engine/render/mesh.h"

#include <memory>
#include <variant>
#include <vector>

namespace cs {

/// Each draw keeps its mesh and a snapshot of its material, so later edits do not reach recorded work
/// and nothing it uses dies before it runs.
class CommandList {
 public:
  struct TargetCommand {
    std::shared_ptr<RenderTexture> target;  // null: the screen
  };
  struct ClearCommand {
    Vec4 colour{0};
    bool depth = true;
  };
  struct GlobalCommand {
    std::string name;
    MaterialValue value;
  };
  struct DrawCommand {
    std::shared_ptr<Mesh> mesh;
    int subMesh = 0;
    Mat4 model{1};
    std::shared_ptr<const Material> material;
  };
  struct MipsCommand {
    std::shared_ptr<RenderTexture> target;
  };
  using Command = std::variant<TargetCommand, ClearCommand, GlobalCommand, DrawCommand, MipsCommand>;

  void SetRenderTarget(std::shared_ptr<RenderTexture> target) {
    commands_.emplace_back(TargetCommand{std::move(target)});
  }
  void ClearTarget(Vec4 colour, bool depth = true) { commands_.emplace_back(ClearCommand{colour, depth}); }
  /// The camera matrices for the draws that follow ("uView", "uProjection", "uViewProjection").
  void SetViewProjection(const Mat4& view, const Mat4& projection);
  void SetGlobal(std::string name, MaterialValue value) {
    commands_.emplace_back(GlobalCommand{std::move(name), std::move(value)});
  }
  void DrawMesh(std::shared_ptr<Mesh> mesh, int subMesh, const Mat4& model, const Material& material);
  void Mips(std::shared_ptr<RenderTexture> target) { commands_.emplace_back(MipsCommand{std::move(target)}); }
  void Clear() { commands_.clear(); }
  /// Another list's commands after this one's, in their order.
  void Append(const CommandList& other) {
    commands_.insert(commands_.end(), other.commands_.begin(), other.commands_.end());
  }

  const std::vector<Command>& Commands() const { return commands_; }

 private:
  std::vector<Command> commands_;
};

}  // namespace cs
