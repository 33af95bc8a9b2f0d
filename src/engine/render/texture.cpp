/*
 * Creates GL textures, depth buffers and render targets, fills them and reads them back.
 * ApplySampling turns a texture's stored settings into parameters of whatever texture is bound, so
 * its callers bind first. A RenderTexture is drawn into directly or, when multisampled, through
 * renderbuffers that Resolve copies into its texture. Without GL the objects still carry their
 * sizes and settings, but no pixels. Methods that bind a framebuffer put the earlier one back;
 * texture and renderbuffer bindings stay changed.
 */
#include "engine/render/texture.h"

#include "engine/base/log.h"

#include <epoxy/gl.h>

namespace cs {

std::shared_ptr<Texture> Texture::Create(int width, int height, const TextureSettings& settings, const Image* pixels) {
  std::shared_ptr<Texture> texture(new Texture());
  texture->object_ = GlObject(GlKind::Texture);
  texture->width_ = width;
  texture->height_ = height;
  texture->settings_ = settings;
  if (!GlAvailable()) return texture;
  glBindTexture(GL_TEXTURE_2D, texture->Id());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // With null pixels GL only reserves the storage, and its contents are undefined until something
  // is drawn or uploaded.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               pixels ? pixels->rgba.data() : nullptr);
  texture->ApplySampling();
  // An empty texture has nothing to build levels from yet. If it samples with mips, it is
  // incomplete until GenerateMips has run.
  if (settings.mips && pixels) glGenerateMipmap(GL_TEXTURE_2D);
  return texture;
}

std::shared_ptr<Texture> Texture::CreateDepth(int width, int height) {
  std::shared_ptr<Texture> texture(new Texture());
  texture->object_ = GlObject(GlKind::Texture);
  texture->width_ = width;
  texture->height_ = height;
  texture->settings_ = {.filter = TextureFilter::Linear, .wrap = TextureWrap::Clamp, .mips = false};
  if (!GlAvailable()) return texture;
  glBindTexture(GL_TEXTURE_2D, texture->Id());
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, width, height, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  texture->ApplySampling();
  // With comparison on, a lookup returns the result of the test instead of the depth. Against a
  // stored 0.6, a reference of 0.5 passes and gives 1, while 0.7 gives 0.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  return texture;
}

std::shared_ptr<Texture> Texture::FromImage(const Image& image, const TextureSettings& settings) {
  return Create(image.width, image.height, settings, &image);
}

std::shared_ptr<Texture> Texture::FromBytes(std::span<const std::uint8_t> bytes, ImageFormat format,
                                            const std::string& what, const TextureSettings& settings) {
  std::string error;
  const auto image = DecodeImage(bytes, format, error);
  if (!image) {
    Log::Error("{}: {}", what, error);
    return nullptr;
  }
  return FromImage(*image, settings);
}

void Texture::ApplySampling() {
  // Levels are sampled only with both the flag and the trilinear filter: `mips` with Linear reads
  // the top level alone. Magnifying has no mip filter in GL, so it gets plain linear.
  const bool mips = settings_.mips && settings_.filter == TextureFilter::Trilinear;
  const GLint magnify = settings_.filter == TextureFilter::Nearest ? GL_NEAREST : GL_LINEAR;
  const GLint minify = settings_.filter == TextureFilter::Nearest ? GL_NEAREST
                       : mips                                     ? GL_LINEAR_MIPMAP_LINEAR
                                                                  : GL_LINEAR;
  const GLint wrap = settings_.wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minify);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magnify);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

void Texture::Update(const Image& pixels) {
  // The upload reads width_ by height_ pixels into storage that already exists, so a smaller image
  // would be read past its end.
  if (pixels.width != width_ || pixels.height != height_) {
    Log::Error("texture update of {}x{} does not fit the {}x{} texture", pixels.width, pixels.height, width_, height_);
    return;
  }
  if (!Id()) return;
  glBindTexture(GL_TEXTURE_2D, Id());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.rgba.data());
  // The lower levels still show the old picture until they are rebuilt. This is skipped when the
  // current filter does not read them.
  if (settings_.mips && settings_.filter == TextureFilter::Trilinear) glGenerateMipmap(GL_TEXTURE_2D);
}

void Texture::GenerateMips() {
  if (!Id()) return;
  glBindTexture(GL_TEXTURE_2D, Id());
  glGenerateMipmap(GL_TEXTURE_2D);
}

// Changes the sampling parameters and builds no levels, so a texture switched to Trilinear with
// `mips` set relies on those it already has.
void Texture::SetFilter(TextureFilter filter) {
  settings_.filter = filter;
  if (!Id()) return;
  glBindTexture(GL_TEXTURE_2D, Id());
  ApplySampling();
}

// GL ES cannot read a texture directly, so it is attached to a temporary framebuffer as colour;
// this does not suit a texture from CreateDepth. Without GL the result is an image of the same
// size with nothing read into it.
Image Texture::ReadPixels() const {
  if (!Id() || !GlAvailable()) return Image(width_, height_);
  GLint previous = 0;
  // Remembered and bound again below, so that a read in the middle of a pass does not redirect the
  // drawing that follows.
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  GlObject framebuffer(GlKind::Framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.Id());
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, Id(), 0);
  Image image = ReadFramebuffer(0, 0, width_, height_);
  glBindFramebuffer(GL_FRAMEBUFFER, previous);
  return image;
}

std::shared_ptr<DepthBuffer> DepthBuffer::Create(int width, int height) {
  std::shared_ptr<DepthBuffer> depth(new DepthBuffer());
  depth->width_ = width;
  depth->height_ = height;
  if (!GlAvailable()) return depth;
  depth->renderbuffer_ = GlObject(GlKind::Renderbuffer);
  glBindRenderbuffer(GL_RENDERBUFFER, depth->Id());
  // Depth and stencil share one buffer, to fit the GL_DEPTH_STENCIL_ATTACHMENT point where
  // ShareDepth puts it.
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  return depth;
}

std::shared_ptr<RenderTexture> RenderTexture::Create(const RenderTextureSettings& settings) {
  std::shared_ptr<RenderTexture> target(new RenderTexture());
  target->settings_ = settings;
  target->colour_ = Texture::Create(settings.width, settings.height,
                                    {.filter = settings.mips ? TextureFilter::Trilinear : TextureFilter::Linear,
                                     .wrap = settings.wrap,
                                     .mips = settings.mips});
  if (!GlAvailable()) return target;
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  target->framebuffer_ = GlObject(GlKind::Framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer_.Id());
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target->colour_->Id(), 0);
  // Attachments of one framebuffer must agree in sample count. A multisampled target therefore
  // keeps its depth on the multisampled framebuffer, and this one has colour alone.
  if (settings.depth && settings.samples <= 1) {
    target->depth_ = GlObject(GlKind::Renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, target->depth_.Id());
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, settings.width, settings.height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, target->depth_.Id());
  }
  if (settings.samples > 1) {
    GLint maximum = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &maximum);
    // Asking for 8 samples where the driver allows 4 gives 4, while Settings() still says 8. For a
    // target without multisampling samples_ stays 0, which is what DrawFramebuffer and Resolve
    // test.
    target->samples_ = std::min(settings.samples, maximum);
    target->msaaFramebuffer_ = GlObject(GlKind::Framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, target->msaaFramebuffer_.Id());
    target->msaaColour_ = GlObject(GlKind::Renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, target->msaaColour_.Id());
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, target->samples_, GL_RGBA8, settings.width, settings.height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, target->msaaColour_.Id());
    if (settings.depth) {
      target->msaaDepth_ = GlObject(GlKind::Renderbuffer);
      glBindRenderbuffer(GL_RENDERBUFFER, target->msaaDepth_.Id());
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, target->samples_, GL_DEPTH24_STENCIL8, settings.width,
                                       settings.height);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, target->msaaDepth_.Id());
    }
  }
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  // Done before the status is judged, so a failed creation also leaves the caller's framebuffer
  // bound.
  glBindFramebuffer(GL_FRAMEBUFFER, previous);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    Log::Error("render texture of {}x{} is incomplete (status {:#x})", settings.width, settings.height, status);
    return nullptr;
  }
  return target;
}

bool RenderTexture::ShareDepth(std::shared_ptr<DepthBuffer> depth) {
  // HasDepth also counts a shared buffer, so a second call is refused and the first buffer stays
  // for the life of this target.
  if (!depth || HasDepth() || settings_.samples > 1 || depth->Width() != Width() || depth->Height() != Height())
    return false;
  // Holding the pointer keeps the renderbuffer alive while it is attached. It is kept without GL
  // too, so HasDepth gives the same answer there.
  sharedDepth_ = std::move(depth);
  if (!GlAvailable() || !framebuffer_) return true;
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.Id());
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, sharedDepth_->Id());
  glBindFramebuffer(GL_FRAMEBUFFER, previous);
  return true;
}

void RenderTexture::Resolve() {
  if (!samples_ || !GlAvailable()) return;
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFramebuffer_.Id());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_.Id());
  // A multisampled blit needs source and destination rectangles of the same size. Colour alone is
  // copied; depth stays in the multisampled buffer.
  glBlitFramebuffer(0, 0, Width(), Height(), 0, 0, Width(), Height(), GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, previous);
}

// Builds the levels from the texture itself, so a multisampled target must be resolved first.
void RenderTexture::GenerateMips() {
  colour_->GenerateMips();
}

Image RenderTexture::ReadPixels() {
  if (!framebuffer_) return Image(Width(), Height());
  // Brings the latest multisampled drawing into the texture's framebuffer, the one read below.
  Resolve();
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.Id());
  Image image = ReadFramebuffer(0, 0, Width(), Height());
  glBindFramebuffer(GL_FRAMEBUFFER, previous);
  return image;
}

// A use count of 1 means that the pool alone holds the target; the returned pointer raises it, so
// a second request while the first is held gets another target. A reused one still has its last
// picture, so the borrower must clear it or draw over it all. Targets stay until Clear.
std::shared_ptr<RenderTexture> RenderTexturePool::Acquire(const RenderTextureSettings& settings) {
  for (const auto& target : targets_) {
    // All six settings must match. A field added to RenderTextureSettings has to be compared here
    // too, or a target of the wrong kind is handed out.
    const auto& have = target->Settings();
    if (target.use_count() == 1 && have.width == settings.width && have.height == settings.height &&
        have.depth == settings.depth && have.samples == settings.samples && have.mips == settings.mips &&
        have.wrap == settings.wrap)
      return target;
  }
  auto target = RenderTexture::Create(settings);
  // A failed target is not stored, since the loop above uses each entry without a null test.
  if (target) targets_.push_back(target);
  return target;
}

// glReadPixels cannot read a multisampled framebuffer, so callers bind the resolved one first.
Image ReadFramebuffer(int x, int y, int width, int height) {
  Image image(width, height);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // GL hands rows bottom first, which is the order Image keeps.
  glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
  return image;
}

}  // namespace cs
