#pragma once
// GLSL ES 3.00 programs, kept as files under assets/shaders/ and found by path.
#include "engine/render/gl_object.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace cs {

/// Vertex inputs every shader names the same way.
enum VertexAttribute : unsigned { kAttribPosition = 0, kAttribNormal = 1, kAttribUv = 2, kAttribColour = 3 };

/// One uniform of a linked program.
struct ShaderUniform {
  std::string name;
  int location = -1;
  unsigned type = 0;  // GL type enum
  int textureUnit = -1;
};

/// A linked program and what it reads. Shared by materials.
class Shader {
 public:
  /// Compiles and links; logs the compiler's words with `path` and returns null on failure.
  static std::shared_ptr<Shader> Compile(const std::string& path, const std::string& vertexSource,
                                         const std::string& fragmentSource);

  const std::string& Path() const { return path_; }
  unsigned Id() const { return program_.Id(); }
  const std::vector<ShaderUniform>& Uniforms() const { return uniforms_; }

 private:
  Shader() = default;
  std::string path_;
  GlObject program_;
  std::vector<ShaderUniform> uniforms_;
};

/// Every shader of the game by path, as "shaders/paint". Owned by the render device.
class ShaderLibrary {
 public:
  /// Registers each NAME.vert beside a NAME.frag in `folder` as "shaders/NAME". Lines `#include "FILE"`
  /// paste FILE from the same folder. Returns false (and logs) when one fails to build.
  bool LoadFolder(const std::string& folder);
  /// Registers a program from sources (lines `#include "FILE"` paste files of the loaded folder).
  std::shared_ptr<Shader> Register(const std::string& path, const std::string& vertexSource,
                                   const std::string& fragmentSource);
  /// The shader at `path`; null and a logged error when no such shader was registered.
  std::shared_ptr<Shader> Find(const std::string& path) const;
  bool Has(const std::string& path) const { return shaders_.contains(path); }
  void Clear() { shaders_.clear(); }

 private:
  std::string Expand(const std::string& source, int depth) const;

  std::string folder_;
  std::map<std::string, std::shared_ptr<Shader>> shaders_;
};

}  // namespace cs
