#include "engine/render/gl_object.h"

#include <epoxy/gl.h>

namespace cs {
namespace {

GlCounts& Counts() {
  static GlCounts counts;
  return counts;
}

}  // namespace

int GlCounts::Total() const {
  int total = 0;
  for (int count : live) total += count;
  return total;
}

GlCounts LiveGlObjects() {
  return Counts();
}

namespace {
bool gGlAvailable = false;
unsigned gContext = 0;  // counts the contexts begun, so that each has its own number
}  // namespace

bool GlAvailable() {
  return gGlAvailable;
}
void SetGlAvailable(bool available) {
  if (available && !gGlAvailable) ++gContext;
  gGlAvailable = available;
}

GlObject::GlObject(GlKind kind, unsigned shaderType) : kind_(kind), context_(gContext) {
  if (!gGlAvailable) return;
  switch (kind) {
    case GlKind::Buffer:
      glGenBuffers(1, &id_);
      break;
    case GlKind::Texture:
      glGenTextures(1, &id_);
      break;
    case GlKind::Program:
      id_ = glCreateProgram();
      break;
    case GlKind::Shader:
      id_ = glCreateShader(shaderType);
      break;
    case GlKind::Framebuffer:
      glGenFramebuffers(1, &id_);
      break;
    case GlKind::Renderbuffer:
      glGenRenderbuffers(1, &id_);
      break;
    case GlKind::VertexArray:
      glGenVertexArrays(1, &id_);
      break;
    case GlKind::Count:
      break;
  }
  if (id_) ++Counts().live[static_cast<std::size_t>(kind_)];
}

GlObject& GlObject::operator=(GlObject&& other) noexcept {
  if (this != &other) {
    Reset();
    kind_ = other.kind_;
    id_ = other.id_;
    context_ = other.context_;
    other.id_ = 0;
  }
  return *this;
}

void GlObject::Reset() {
  if (!id_) return;
  // Past the device's end the context is gone with everything in it: nothing is left to delete. An object kept
  // from an earlier context is gone too, and its name may now be another object's in the current one.
  if (!gGlAvailable || context_ != gContext) {
    --Counts().live[static_cast<std::size_t>(kind_)];
    id_ = 0;
    return;
  }
  switch (kind_) {
    case GlKind::Buffer:
      glDeleteBuffers(1, &id_);
      break;
    case GlKind::Texture:
      glDeleteTextures(1, &id_);
      break;
    case GlKind::Program:
      glDeleteProgram(id_);
      break;
    case GlKind::Shader:
      glDeleteShader(id_);
      break;
    case GlKind::Framebuffer:
      glDeleteFramebuffers(1, &id_);
      break;
    case GlKind::Renderbuffer:
      glDeleteRenderbuffers(1, &id_);
      break;
    case GlKind::VertexArray:
      glDeleteVertexArrays(1, &id_);
      break;
    case GlKind::Count:
      break;
  }
  --Counts().live[static_cast<std::size_t>(kind_)];
  id_ = 0;
}

}  // namespace cs
