/*
 * Turns meshes, materials and recorded command lists into OpenGL ES calls, skipping changes to
 * state that is already in force. Draw picks the shader, then sets the program, fixed-function
 * state and uniforms before the indexed draw; FlushLines and Execute both go through it. Uniform
 * values come from the material first and from the shared globals second. The cached state members
 * must agree with what GL holds, so a change made behind their back has to be followed by
 * InvalidateState.
 */
#include "engine/render/render_device.h"

#include "engine/base/colour_byte.h"
#include "engine/base/log.h"

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>
#include <glm/matrix.hpp>

namespace cs {
namespace {

GLenum ToGl(BlendFactor factor) {
  switch (factor) {
    case BlendFactor::Zero:
      return GL_ZERO;
    case BlendFactor::One:
      return GL_ONE;
    case BlendFactor::SrcColour:
      return GL_SRC_COLOR;
    case BlendFactor::OneMinusSrcColour:
      return GL_ONE_MINUS_SRC_COLOR;
    case BlendFactor::DstColour:
      return GL_DST_COLOR;
    case BlendFactor::OneMinusDstColour:
      return GL_ONE_MINUS_DST_COLOR;
    case BlendFactor::SrcAlpha:
      return GL_SRC_ALPHA;
    case BlendFactor::OneMinusSrcAlpha:
      return GL_ONE_MINUS_SRC_ALPHA;
    case BlendFactor::DstAlpha:
      return GL_DST_ALPHA;
    case BlendFactor::OneMinusDstAlpha:
      return GL_ONE_MINUS_DST_ALPHA;
    case BlendFactor::SrcAlphaSaturate:
      return GL_SRC_ALPHA_SATURATE;
  }
  // Reached when no case matches; the factor then counts as one.
  return GL_ONE;
}

GLenum ToGl(BlendOp op) {
  switch (op) {
    case BlendOp::Add:
      return GL_FUNC_ADD;
    case BlendOp::Subtract:
      return GL_FUNC_SUBTRACT;
    case BlendOp::ReverseSubtract:
      return GL_FUNC_REVERSE_SUBTRACT;
    case BlendOp::Min:
      return GL_MIN;
    case BlendOp::Max:
      return GL_MAX;
  }
  return GL_FUNC_ADD;
}

// Calls GL only on a change. `cached` holds 0, 1 or -1, and -1 equals neither value of `on`, so
// the first call after InvalidateState gets through.
void SetToggle(GLenum capability, bool on, int& cached) {
  if (cached == static_cast<int>(on)) return;
  on ? glEnable(capability) : glDisable(capability);
  cached = on;
}

}  // namespace

// GL is marked available before the first texture and mesh are made, and the destructor lowers the
// flag last.
RenderDevice::RenderDevice(const std::string& shaderFolder) {
  SetGlAvailable(true);
  ready_ = shaders_.LoadFolder(shaderFolder);
  Image white(1, 1);
  white.Set(0, 0, Rgba8{});
  // BindUniforms binds this single texel wherever a sampler has no texture of its own.
  white_ = Texture::FromImage(white, {.filter = TextureFilter::Nearest, .mips = false});
  lines_ = Mesh::Create();
  lines_->SetTopology(MeshTopology::Lines);
  // Without this shader lineMaterial_ stays null and FlushLines draws nothing.
  if (shaders_.Has("shaders/line")) {
    lineMaterial_ = MakeMaterial("shaders/line");
    lineMaterial_->castsShadows = false;
    lineMaterial_->cull = CullMode::Off;
  }
  glEnable(GL_DEPTH_TEST);
  // Equal depth passes too, so a second pass over the same surface is not rejected by the first.
  glDepthFunc(GL_LEQUAL);
  // The direct glEnable above went past the cache, so every cached toggle starts as unknown.
  InvalidateState();
}

// Members would otherwise be destroyed after this body, when GL is already marked as gone, so
// these are released by hand first.
RenderDevice::~RenderDevice() {
  lines_.reset();
  lineMaterial_.reset();
  white_.reset();
  shaders_.Clear();
  SetGlAvailable(false);
}

bool RenderDevice::SaveScreenshot(glm::ivec2 screenSize, const std::string& path) {
  return SavePng(ReadScreen(screenSize), path);
}

std::shared_ptr<Material> RenderDevice::MakeMaterial(const std::string& shaderPath) {
  auto shader = shaders_.Find(shaderPath);
  return shader ? Material::Create(std::move(shader)) : nullptr;
}

void RenderDevice::SetMirrored(bool mirrored) {
  // Left-handed, with a projection that keeps clockwise as seen: front faces wind clockwise.
  glFrontFace(mirrored ? GL_CCW : GL_CW);
}

void RenderDevice::Finish() {
  glFinish();
}

// Program 0 is put into both GL and the cache, so those two agree; the -1 values make the next
// ApplyState or Clear send its state again.
void RenderDevice::InvalidateState() {
  SetMirrored(false);
  program_ = 0;
  blendEnabled_ = depthTest_ = depthWrite_ = colourWrite_ = cull_ = -1;
  glUseProgram(0);
}

// The target is kept as a bare pointer and must live until another is set. screenSize_ is stored
// even when drawing to a texture, because Execute hands it on when a list switches to the screen.
void RenderDevice::SetTarget(RenderTexture* target, glm::ivec2 screenSize) {
  target_ = target;
  screenSize_ = screenSize;
  framebuffer_ = target ? target->DrawFramebuffer() : 0;
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  SetViewport(target ? PixelRect{0, 0, target->Width(), target->Height()}
                     : PixelRect{0, 0, screenSize.x, screenSize.y});
}

void RenderDevice::SetViewport(const PixelRect& rect) {
  viewport_ = rect;
  glViewport(rect.x, rect.y, rect.width, rect.height);
  // glClear ignores the viewport but obeys the scissor box, so the box follows the viewport and
  // Clear turns the test on just for its own call.
  glScissor(rect.x, rect.y, rect.width, rect.height);
}

// Clears only the current viewport. Write masks apply to glClear as well, so colour and, if asked
// for, depth writes are switched on first; the cache is updated so the next material can switch
// them off again.
void RenderDevice::Clear(Vec4 colour, bool depth) {
  glEnable(GL_SCISSOR_TEST);
  SetColourWrite(true);
  glClearColor(colour.r, colour.g, colour.b, colour.a);
  if (depth && depthWrite_ != 1) {
    glDepthMask(GL_TRUE);
    depthWrite_ = 1;
  }
  glClear(GL_COLOR_BUFFER_BIT | (depth ? GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT : 0));
  glDisable(GL_SCISSOR_TEST);
}

void RenderDevice::SetColourWrite(bool on) {
  if (colourWrite_ == static_cast<int>(on)) return;
  glColorMask(on, on, on, on);
  colourWrite_ = on;
}

void RenderDevice::SetViewProjection(const Mat4& view, const Mat4& projection) {
  globals_.SetMatrix("uView", view);
  globals_.SetMatrix("uProjection", projection);
  // Column vectors: the view applies first. Changing uView or uProjection directly in the globals
  // would leave this product stale.
  globals_.SetMatrix("uViewProjection", projection * view);
}

void RenderDevice::ApplyState(const Material& material) {
  SetToggle(GL_BLEND, material.blend.enabled, blendEnabled_);
  // blend_ holds the factors last sent, and they are compared only while blending is on. Drawing
  // additive, opaque, additive therefore sends the additive factors once.
  if (material.blend.enabled && !(material.blend == blend_)) {
    const auto& b = material.blend;
    glBlendFuncSeparate(ToGl(b.srcColour), ToGl(b.dstColour), ToGl(b.srcAlpha), ToGl(b.dstAlpha));
    glBlendEquationSeparate(ToGl(b.colourOp), ToGl(b.alphaOp));
    blend_ = b;
  }
  SetToggle(GL_DEPTH_TEST, material.depthTest, depthTest_);
  SetColourWrite(material.colourWrite);
  if (depthWrite_ != static_cast<int>(material.depthWrite)) {
    glDepthMask(material.depthWrite ? GL_TRUE : GL_FALSE);
    depthWrite_ = material.depthWrite;
  }
  // Culling has three settings, so the cache keeps the enum value instead of an on/off flag.
  const int cull = static_cast<int>(material.cull);
  if (cull_ != cull) {
    if (material.cull == CullMode::Off) {
      glDisable(GL_CULL_FACE);
    } else {
      glEnable(GL_CULL_FACE);
      glCullFace(material.cull == CullMode::Back ? GL_BACK : GL_FRONT);
    }
    cull_ = cull;
  }
}

// Writes a value for every uniform of a handled type on each draw. A GL program remembers its
// uniforms, so skipping one that has no value would let the previous material's value show
// through; it gets zero, identity or the white texture instead.
void RenderDevice::BindUniforms(const Shader& shader, const Material& material, const Mat4& model) {
  for (const auto& uniform : shader.Uniforms()) {
    if (uniform.name == "uModel") {
      glUniformMatrix4fv(uniform.location, 1, GL_FALSE, glm::value_ptr(model));
      continue;
    }
    if (uniform.name == "uNormalMatrix") {
      // The inverse transpose keeps normals perpendicular under uneven scale: scale (2, 1, 1)
      // becomes (0.5, 1, 1). The model's upper 3×3 must be invertible, so no axis may be scaled to
      // zero.
      const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
      glUniformMatrix3fv(uniform.location, 1, GL_FALSE, glm::value_ptr(normal));
      continue;
    }
    const MaterialValue* value = material.Properties().Find(uniform.name);
    if (!value) value = globals_.Find(uniform.name);
    if (uniform.textureUnit >= 0) {
      const TextureRef* texture = value ? std::get_if<TextureRef>(value) : nullptr;
      // A missing value, a value of another type and an empty texture reference all end up as the
      // white texture.
      const Texture* bound = texture && *texture ? texture->get() : white_.get();
      glActiveTexture(GL_TEXTURE0 + uniform.textureUnit);
      glBindTexture(GL_TEXTURE_2D, bound->Id());
      continue;
    }
    Vec4 v(0);
    Mat4 m(1);
    int i = 0;
    if (value) {
      // Numbers convert both ways: a float 2.7 fills all of v and gives i = 2, an int 3 gives v =
      // 3.0. A Vec4 leaves i at 0.
      if (const auto* f = std::get_if<float>(value)) v = Vec4(*f), i = static_cast<int>(*f);
      if (const auto* n = std::get_if<int>(value)) v = Vec4(static_cast<float>(*n)), i = *n;
      if (const auto* vector = std::get_if<Vec4>(value)) v = *vector;
      if (const auto* matrix = std::get_if<Mat4>(value)) m = *matrix;
    }
    switch (uniform.type) {
      case GL_FLOAT:
        glUniform1f(uniform.location, v.x);
        break;
      case GL_FLOAT_VEC2:
        glUniform2f(uniform.location, v.x, v.y);
        break;
      case GL_FLOAT_VEC3:
        glUniform3f(uniform.location, v.x, v.y, v.z);
        break;
      case GL_FLOAT_VEC4:
        glUniform4f(uniform.location, v.x, v.y, v.z, v.w);
        break;
      case GL_INT:
      case GL_BOOL:
        glUniform1i(uniform.location, i);
        break;
      case GL_FLOAT_MAT4:
        glUniformMatrix4fv(uniform.location, 1, GL_FALSE, glm::value_ptr(m));
        break;
      default:
        break;
    }
  }
}

// Erasing first keeps at most one entry per `from`. `from` serves only as a key to compare, while
// `to` is kept alive by the entry.
void RenderDevice::SetStandIn(const Shader* from, std::shared_ptr<Shader> to) {
  std::erase_if(standIns_, [from](const auto& entry) { return entry.first == from; });
  if (from && to) standIns_.emplace_back(from, std::move(to));
}

void RenderDevice::Draw(Mesh& mesh, int subMesh, const Material& material, const Mat4& model) {
  const Shader* shader = material.GetShader().get();
  if (!shader || subMesh < 0 || subMesh >= mesh.SubMeshCount() || mesh.Indices(subMesh).empty()) return;
  for (const auto& [from, to] : standIns_) {
    if (from != shader) continue;
    shader = to.get();
    break;
  }
  if (program_ != shader->Id()) {
    glUseProgram(shader->Id());
    program_ = shader->Id();
  }
  ApplyState(material);
  BindUniforms(*shader, material, model);
  mesh.Bind();
  const auto count = static_cast<GLsizei>(mesh.Indices(subMesh).size());
  const GLenum mode = mesh.Topology() == MeshTopology::Lines ? GL_LINES : GL_TRIANGLES;
  // IndexOffset counts indices but GL wants bytes: an offset of 36 becomes 144.
  glDrawElements(mode, count, GL_UNSIGNED_INT,
                 reinterpret_cast<const void*>(mesh.IndexOffset(subMesh) * sizeof(std::uint32_t)));
  ++stats_.drawCalls;
  stats_.triangles += mesh.TriangleCount(subMesh);
}

void RenderDevice::DrawLine(Vec3 from, Vec3 to, Vec4 colour) {
  auto& positions = lines_->EditPositions();
  auto& colours = lines_->EditColours();
  // Each line owns two vertices, so with two lines queued the third gets indices 4 and 5.
  const auto first = static_cast<std::uint32_t>(positions.size());
  positions.push_back(from);
  positions.push_back(to);
  const Rgba8 c{UnitToByte(colour.r), UnitToByte(colour.g), UnitToByte(colour.b), UnitToByte(colour.a)};
  colours.push_back(c);
  colours.push_back(c);
  lineIndices_.push_back(first);
  lineIndices_.push_back(first + 1);
}

void RenderDevice::FlushLines() {
  if (!lineMaterial_ || lines_->Positions().empty()) return;
  // The vertex lists were edited in place through references, so the mesh is told before it is
  // drawn.
  lines_->MarkChanged();
  lines_->SetIndices(0, lineIndices_);
  // The identity model means queued end points are in world space.
  Draw(*lines_, 0, *lineMaterial_, Mat4(1));
  // All three lists empty together, because DrawLine numbers its indices from the size of the
  // position list.
  lines_->EditPositions().clear();
  lines_->EditColours().clear();
  lineIndices_.clear();
}

// Values the list sets in the globals stay set afterwards, apart from the view and projection
// matrices restored at the end.
void RenderDevice::Execute(const CommandList& list) {
  RenderTexture* savedTarget = target_;
  const glm::ivec2 savedScreen = screenSize_;
  const PixelRect savedViewport = viewport_;
  const MaterialValue* view = globals_.Find("uView");
  const MaterialValue* projection = globals_.Find("uProjection");
  // Copied by value, since a command in the list may overwrite the same global. A matrix not set
  // yet counts as identity.
  const Mat4 savedView = view ? std::get<Mat4>(*view) : Mat4(1);
  const Mat4 savedProjection = projection ? std::get<Mat4>(*projection) : Mat4(1);
  std::shared_ptr<RenderTexture> current;
  for (const auto& command : list.Commands()) {
    if (const auto* set = std::get_if<CommandList::TargetCommand>(&command)) {
      // The target being left is resolved before the switch; `current` keeps it alive while it is
      // drawn into.
      if (current) current->Resolve();
      current = set->target;
      SetTarget(current.get(), savedScreen);
    } else if (const auto* clear = std::get_if<CommandList::ClearCommand>(&command)) {
      Clear(clear->colour, clear->depth);
    } else if (const auto* global = std::get_if<CommandList::GlobalCommand>(&command)) {
      globals_.Set(global->name, global->value);
    } else if (const auto* draw = std::get_if<CommandList::DrawCommand>(&command)) {
      if (draw->mesh && draw->material) Draw(*draw->mesh, draw->subMesh, *draw->material, draw->model);
    } else if (const auto* mips = std::get_if<CommandList::MipsCommand>(&command)) {
      if (mips->target) {
        // Resolved first so the mips are built from the finished pixels.
        mips->target->Resolve();
        mips->target->GenerateMips();
      }
    }
  }
  // The last target has no following switch to resolve it.
  if (current) current->Resolve();
  SetTarget(savedTarget, savedScreen);
  // Must follow SetTarget, which resets the viewport to the whole target.
  SetViewport(savedViewport);
  SetViewProjection(savedView, savedProjection);
}

Image RenderDevice::ReadScreen(glm::ivec2 screenSize) {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  Image image = ReadFramebuffer(0, 0, screenSize.x, screenSize.y);
  // Rebinds the framebuffer of the current target, so reading the screen in the middle of a
  // texture pass does not redirect later draws.
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  return image;
}

}  // namespace cs
