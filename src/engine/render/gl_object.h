#pragma once
// Owning handles for OpenGL objects, with a count of the live ones so that leaks show in tests.
#include <array>
#include <cstddef>

namespace cs {

enum class GlKind { Buffer, Texture, Program, Shader, Framebuffer, Renderbuffer, VertexArray, Count };

/// How many objects of each kind this game holds right now.
struct GlCounts {
  std::array<int, static_cast<std::size_t>(GlKind::Count)> live{};
  int operator[](GlKind kind) const { return live[static_cast<std::size_t>(kind)]; }
  int Total() const;
  bool operator==(const GlCounts&) const = default;
};

GlCounts LiveGlObjects();

/// True while a render device (and so a GL context) exists. Headless runs have none: textures and render
/// textures made then hold no GL object, and read back blank. Each new device begins a new context: an object
/// made in an earlier one is never deleted in it, where its name may belong to another object.
bool GlAvailable();
void SetGlAvailable(bool available);

/// One GL object; deletes it when destroyed. Move-only. Must die while its context is current.
class GlObject {
 public:
  GlObject() = default;
  /// Makes a new object of `kind` (shaders need `shaderType`).
  explicit GlObject(GlKind kind, unsigned shaderType = 0);
  ~GlObject() { Reset(); }
  GlObject(GlObject&& other) noexcept : kind_(other.kind_), id_(other.id_), context_(other.context_) { other.id_ = 0; }
  GlObject& operator=(GlObject&& other) noexcept;
  GlObject(const GlObject&) = delete;
  GlObject& operator=(const GlObject&) = delete;

  unsigned Id() const { return id_; }
  explicit operator bool() const { return id_ != 0; }
  void Reset();

 private:
  GlKind kind_ = GlKind::Buffer;
  unsigned id_ = 0;
  unsigned context_ = 0;  // the context the object was made in
};

}  // namespace cs
