/*
 * Bakes a livery tree into a texture by recording draw commands. Draw walks the tree in order: a
 * leaf is drawn as a textured quad, while a group is drawn into a buffer of its own, which is then
 * placed on the buffer beneath like a single image. The buffer stack, the bounds counters, the
 * covers and the current layer depth are shared by these steps and hold for one Draw. One of the
 * two Init methods must come first, since they supply the textures and fix the buffer size. In
 * editor mode the same walk also refreshes bounds, icons and the selected group's image, which
 * UpdateHighlight and DumpBuffer use afterwards.
 */
#include "livery/render/decal_drawer.h"

#include "car/assembly/color_part.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/render/render_device.h"
#include "engine/scene/resources.h"
#include "livery/render/livery_texture_pools.h"
#include "ui/framework/script_localization.h"

#include <algorithm>
#include <cmath>

namespace cs {
namespace {

constexpr const char* kLayerShader = "shaders/decal";
constexpr float kImageUnit = 1024.0f;              // pixels of an image that span one target unit at scale 100
constexpr float kHighlightOffset = 1.0f / 256.0f;  // target units: the outline's thickness
constexpr float kOuterRing = 10.0f / 1024.0f;      // target units outside the bounds
constexpr float kInnerRing = 6.0f / 1024.0f;

constexpr const char* kCoverShader = "shaders/decal_cover";
// A covered point has opaque texels all around it this far: what bilinear filtering of the two nearest mip levels
// reaches, with room for the rasteriser's rounding of the cover's edges.
constexpr int kCoverMargin = 4;            // texels
constexpr int kCoverBand = 32;             // texel rows per cover quad
constexpr float kCoverMinScale = 0.75f;    // target pixels per texel; smaller, coarser mip levels reach further
constexpr float kDepthStep = 1.0f / 2048;  // clip depth between consecutive nodes drawn onto the target

/// One blend mode: the operation, colour and alpha factors and how the shader folds alpha into colour.
struct BlendMode {
  BlendOp op;
  BlendFactor srcColour, dstColour, srcAlpha, dstAlpha;
  int alphaMode;
  float fadeTo;  // the colour a transparent texel stands for, in the fading modes
};

// Indexed by a node's bm, in the order of kBlendModeTerms. Entry 7 overwrites colour and alpha, so
// Copy, the applique and the group icons use it as a plain blit. Moving entries would break those
// uses, the cover test in CoverOf and the meaning of stored layers.
constexpr BlendMode kModes[DecalDrawer::kBlendModeCount] = {
    {BlendOp::Add, BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha, BlendFactor::One,
     BlendFactor::OneMinusSrcAlpha, 0, 1},
    {BlendOp::Add, BlendFactor::One, BlendFactor::One, BlendFactor::One, BlendFactor::OneMinusSrcAlpha, 1, 1},
    {BlendOp::Add, BlendFactor::OneMinusDstColour, BlendFactor::One, BlendFactor::One, BlendFactor::OneMinusSrcAlpha, 1,
     1},
    {BlendOp::Add, BlendFactor::DstColour, BlendFactor::Zero, BlendFactor::One, BlendFactor::OneMinusSrcAlpha, 2, 1},
    // Twice the product: a texel of 0.5 grey leaves the colour beneath as it was.
    {BlendOp::Add, BlendFactor::DstColour, BlendFactor::SrcColour, BlendFactor::One, BlendFactor::OneMinusSrcAlpha, 2,
     0.5f},
    {BlendOp::Max, BlendFactor::One, BlendFactor::One, BlendFactor::One, BlendFactor::One, 1, 1},
    {BlendOp::Min, BlendFactor::One, BlendFactor::One, BlendFactor::One, BlendFactor::One, 3, 1},
    {BlendOp::Add, BlendFactor::One, BlendFactor::Zero, BlendFactor::One, BlendFactor::Zero, 0, 1},
};

std::shared_ptr<Mesh> MakeQuad() {
  auto mesh = Mesh::Create();
  // The corner (-1, 1) has uv (0, 0), so v runs against y. MakeCover places its quads by the same
  // rule and must stay in step.
  mesh->SetPositions({{-1, 1, 0}, {1, 1, 0}, {1, -1, 0}, {-1, -1, 0}});
  mesh->SetUvs({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  mesh->SetIndices(0, {0, 2, 1, 0, 3, 2});
  return mesh;
}

/// A node's 2x3 transform lifted to 4x4, with an extra offset on its translation.
Mat4 Lift(const Matrix3x3& m, Vec2 offset = Vec2(0)) {
  Mat4 out(1);
  out[0] = Vec4(m.m00, m.m10, 0, 0);
  out[1] = Vec4(m.m01, m.m11, 0, 0);
  out[3] = Vec4(m.m02 + offset.x, m.m12 + offset.y, 0, 1);
  return out;
}

Vec2 Apply(const Mat4& m, Vec2 p) {
  const Vec4 r = m * Vec4(p, 0, 1);
  return {r.x, r.y};
}

Vec4 ToUnit(Color32 c) {
  return Vec4(c.r, c.g, c.b, c.a) / 255.0f;
}

Vec2 Normalised(Vec2 v) {
  const float length = glm::length(v);
  return length <= 1e-5f ? Vec2(0) : v / length;
}

/// The depth the node in this place on the target is drawn at: later nodes nearer.
float DepthAt(int place) {
  // Place 0 lies at 1 - 1/2048. The clamp takes hold at place 4095, from where all later places
  // share depth -1.
  return std::max(-1.0f, 1.0f - static_cast<float>(place + 1) * kDepthStep);
}

/// The smaller of the two scales of a 2x2 linear map.
float SmallestScale(const Matrix3x3& m) {
  // This is the smaller singular value, found from the squared sum of the entries and the
  // determinant. Scales 3 and 1 give sum 10 and det 3, so the inner root is 8 and the result
  // sqrt((10 - 8) / 2) = 1. The max calls keep rounding from putting a negative number under a
  // root.
  const float sum = m.m00 * m.m00 + m.m01 * m.m01 + m.m10 * m.m10 + m.m11 * m.m11;
  const float det = m.m00 * m.m11 - m.m01 * m.m10;
  return std::sqrt(std::max(0.0f, (sum - std::sqrt(std::max(0.0f, sum * sum - 4 * det * det))) / 2));
}

/// Quads over the texels whose every neighbour within the margin is opaque (every texel, for a layer that replaces
/// what is beneath), in the quad's frame, banded by rows. Null when there are none.
std::shared_ptr<Mesh> MakeCover(const Image& pixels, bool wholeImage) {
  const int w = pixels.width, h = pixels.height, span = 2 * kCoverMargin + 1;
  // With a margin of 4 the span is 9 texels, so a smaller image has no texel with a full margin on
  // both sides.
  if (w < span || h < span) return nullptr;
  const auto opaque = [&](int x, int y) {
    return wholeImage || pixels.rgba[(static_cast<std::size_t>(y) * w + x) * 4 + 3] == 255;
  };
  // Opaque across the margin on both sides, then the same down the columns of that.
  std::vector<std::uint8_t> across(static_cast<std::size_t>(w) * h, 0), deep(across.size(), 0);
  for (int y = 0; y < h; ++y) {
    int run = 0;
    for (int x = 0; x < w; ++x) {
      run = opaque(x, y) ? run + 1 : 0;
      // A run that reaches 9 at x is centred on x - 4: opaque texels 0 to 8 mark texel 4. The
      // outer 4 texels of the image are thus left unmarked, even when wholeImage is set. The
      // second pass does the same down the columns, so a marked texel in deep has an opaque 9x9
      // square around it.
      if (run >= span) across[static_cast<std::size_t>(y) * w + x - kCoverMargin] = 1;
    }
  }
  for (int x = 0; x < w; ++x) {
    int run = 0;
    for (int y = 0; y < h; ++y) {
      run = across[static_cast<std::size_t>(y) * w + x] ? run + 1 : 0;
      if (run >= span) deep[static_cast<std::size_t>(y - kCoverMargin) * w + x] = 1;
    }
  }
  std::vector<Vec3> positions;
  std::vector<Vec2> uvs;
  std::vector<std::uint32_t> indices;
  // x1 and y1 are exclusive, so the quad ends on texel edges and neighbouring quads meet without
  // overlapping.
  const auto addQuad = [&](int x0, int x1, int y0, int y1) {
    const auto first = static_cast<std::uint32_t>(positions.size());
    const float u0 = static_cast<float>(x0) / w, u1 = static_cast<float>(x1) / w;
    const float v0 = static_cast<float>(y0) / h, v1 = static_cast<float>(y1) / h;
    for (Vec2 uv : {Vec2(u0, v0), Vec2(u1, v0), Vec2(u1, v1), Vec2(u0, v1)}) {
      positions.emplace_back(2 * uv.x - 1, 1 - 2 * uv.y, 0);
      uvs.push_back(uv);
    }
    for (std::uint32_t i : {0u, 2u, 1u, 0u, 3u, 2u}) indices.push_back(first + i);
  };
  for (int y0 = 0; y0 < h; y0 += kCoverBand) {
    const int y1 = std::min(h, y0 + kCoverBand);
    int start = -1;
    for (int x = 0; x <= w; ++x) {
      bool inside = x < w;
      // A column joins a quad only if it is deep through the whole band, which trades some covered
      // area for few quads. Bands touching the 4-texel border at the top or bottom yield nothing:
      // a 96-row image can be covered in rows 32 to 63 only.
      for (int y = y0; inside && y < y1; ++y) inside = deep[static_cast<std::size_t>(y) * w + x] != 0;
      if (inside && start < 0) start = x;
      if (!inside && start >= 0) {
        addQuad(start, x, y0, y1);
        start = -1;
      }
    }
  }
  if (indices.empty()) return nullptr;
  auto mesh = Mesh::Create();
  mesh->SetPositions(std::move(positions));
  mesh->SetUvs(std::move(uvs));
  mesh->SetIndices(0, std::move(indices));
  return mesh;
}

}  // namespace

const char* const DecalDrawer::kBlendModeTerms[kBlendModeCount] = {
    "BlendMode/Normal",     "BlendMode/Add",     "BlendMode/Soft Add", "BlendMode/Multiple",
    "BlendMode/Multiply2X", "BlendMode/Lighter", "BlendMode/Darker",   "BlendMode/Replace"};

void BoundsCounterStack::Push(DecalData& group) {
  for (auto& counter : counters_) {
    // Leaves drawn from here on are given in the new group's frame, so the counters of the
    // enclosing groups are re-aimed from that frame to their own. Pop aims them back at the group
    // below.
    counter.matrix = group.MatrixRelatvie(counter.group);
    counter.IsIdentity = counter.matrix.isIdentity();
  }
  counters_.push_back({&group, true, Matrix3x3::identity});
  // An inside-out rectangle, with minimum 1 and maximum -1, so that the first corners fed replace
  // both ends.
  group.bounds = {1, 1, -2, -2};
  IsNeedUpdate = true;
}

bool BoundsCounterStack::Pop(DecalData& group) {
  IsNeedUpdate = false;
  // False tells PopGroup that this group was not being measured, and its bounds flag stays as it
  // is.
  if (counters_.empty() || counters_.back().group != &group) return false;
  counters_.pop_back();
  if (!counters_.empty()) {
    DecalData& top = *counters_.back().group;
    for (auto& counter : counters_) {
      counter.matrix = top.MatrixRelatvie(counter.group);
      counter.IsIdentity = counter.matrix.isIdentity();
    }
    IsNeedUpdate = true;
  }
  return true;
}

void BoundsCounterStack::Feed(const Vec2 (&corners)[4]) {
  for (auto& counter : counters_) {
    Vec2 lo(1e30f), hi(-1e30f);
    for (Vec2 p : corners) {
      // Corners arrive in the innermost group's frame, and one leaf widens the bounds of all open
      // groups at once. For a first leaf spanning -0.25..0.5 in x, xMin becomes -0.25 and xMax
      // 0.5, giving width 0.75. The result is clamped to -1..1, as nothing beyond that fits in a
      // group's buffer.
      if (!counter.IsIdentity) p = counter.matrix.MultiplyPoint(p);
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    Rect& b = counter.group->bounds;
    const float xMin = std::max(std::min(b.x, lo.x), -1.0f);
    const float yMin = std::max(std::min(b.y, lo.y), -1.0f);
    const float xMax = std::min(std::max(b.x + b.width, hi.x), 1.0f);
    const float yMax = std::min(std::max(b.y + b.height, hi.y), 1.0f);
    b = {xMin, yMin, xMax - xMin, yMax - yMin};
  }
}

DecalDrawer::DecalDrawer(RenderDevice& device, LiveryTexturePools& pools, Resources& resources)
    : device_(device), pools_(pools), resources_(resources) {
  for (int mode = 0; mode < kBlendModeCount; ++mode) _matLayers[mode] = MakeLayerMaterial(mode);
  _mesh = MakeQuad();
  // Covers write depth and no colour. If the shader is not available the material stays null and
  // Draw falls back to drawing the layers in full.
  _matCover = device_.MakeMaterial(kCoverShader);
  if (_matCover) {
    _matCover->depthTest = true;
    _matCover->depthWrite = true;
    _matCover->colourWrite = false;
    _matCover->cull = CullMode::Off;
    _matCover->castsShadows = false;
  }
}

DecalDrawer::~DecalDrawer() = default;

std::shared_ptr<Material> DecalDrawer::MakeLayerMaterial(int mode) {
  auto material = device_.MakeMaterial(kLayerShader);
  if (!material) return nullptr;
  const BlendMode& b = kModes[mode];
  material->blend = {true, b.srcColour, b.dstColour, b.srcAlpha, b.dstAlpha, b.op, b.op};
  material->depthTest = false;
  material->depthWrite = false;
  material->cull = CullMode::Off;  // mirrors and negative scales turn the winding over
  material->castsShadows = false;
  material->SetFloat("_AlphaMode", static_cast<float>(b.alphaMode));
  material->SetFloat("_FadeTo", b.fadeTo);
  material->SetVector("_MainTex_ST", Vec4(1, 1, 0, 0));
  return material;
}

int DecalDrawer::TargetWidth() const {
  if (targetTexture) return targetTexture->Width();
  return _glass ? LiveryTexturePools::kGlassSize : LiveryTexturePools::kBodySize;
}

void DecalDrawer::CheckGroupBufferPool() {
  const int width = TargetWidth();
  // Pooled group buffers share one size, so a change of target width discards them all. Both Init
  // methods call this after setting targetTexture, which TargetWidth reads.
  if (_initedGroupBufferWidth == width) return;
  _groupBufferPool.clear();
  _initedGroupBufferWidth = width;
}

void DecalDrawer::InitAsRuntime(std::shared_ptr<RenderTexture> target, bool glass) {
  _editorMode = false;
  _glass = glass;
  targetTexture = std::move(target);
  bufferTexture = pools_.Pull(glass, false);
  _groupMipmapGenBuffer = pools_.Pull(glass, true);
  CheckGroupBufferPool();
}

DecalDrawer& DecalDrawer::InitAsEditor(bool glass) {
  _editorMode = true;
  _glass = glass;
  targetTexture = pools_.Pull(glass, true);
  _highlightTexture = pools_.Pull(glass, false);
  bufferTexture = pools_.Pull(glass, false);
  focusTexture = pools_.Pull(glass, false);
  _groupMipmapGenBuffer = pools_.Pull(glass, true);
  // A buffer kept from an earlier session may have another size and shows another tree.
  _selectionGroupBuffer.reset();
  _bufferedSelectionGroup = nullptr;
  _matCutout = _matLayers[0] ? _matLayers[0]->Clone() : nullptr;
  if (_matCutout) {
    // Takes the image itself back out of the outline drawn around it.
    _matCutout->blend = {true,
                         BlendFactor::Zero,
                         BlendFactor::OneMinusSrcAlpha,
                         BlendFactor::Zero,
                         BlendFactor::OneMinusSrcAlpha,
                         BlendOp::Add,
                         BlendOp::Add};
    _matCutout->SetFloat("_AlphaMode", 4);
  }
  _matHighlight = _matLayers[0] ? _matLayers[0]->Clone() : nullptr;
  if (_matHighlight) _matHighlight->SetFloat("_AlphaMode", 4);
  CheckGroupBufferPool();
  return *this;
}

void DecalDrawer::SetBackgroundColor(Vec4 colour) {
  // Alpha is forced to 0, so the target and the group buffers start out transparent while still
  // carrying the colour.
  _backgroundColor = Vec4(colour.r, colour.g, colour.b, 0);
}

void DecalDrawer::SetApplique(const AppliqueApplier* applier) {
  _applique = applier ? applier->t2d : nullptr;
  _appliqueST = applier ? Vec4(applier->tiling, applier->offset) : Vec4(1, 1, 0, 0);
}

void DecalDrawer::SetSelectedLayer(DecalData* node) {
  _selection = node ? node->weak_from_this() : std::weak_ptr<DecalData>();
  // The kept buffer shows the previous selection. It goes back to the pool, and a newly selected
  // group has no image for its outline until the next Draw.
  if (_selectionGroupBuffer) {
    _groupBufferPool.push_back(std::move(_selectionGroupBuffer));
    _selectionGroupBuffer.reset();
    _bufferedSelectionGroup = nullptr;
  }
}

void DecalDrawer::ReleaseBuffer() {
  pools_.Recycle(bufferTexture);
  pools_.Recycle(_groupMipmapGenBuffer);
  bufferTexture.reset();
  _groupMipmapGenBuffer.reset();
}

// Textures pulled from the shared pools are handed back, while group buffers, which this class
// creates itself, are simply dropped. The quad and the layer materials come from the constructor
// and not from the Init methods, so another Init does not make a released drawer usable again.
void DecalDrawer::Release() {
  _txtCache.clear();
  ReleaseBuffer();
  pools_.Recycle(targetTexture);
  pools_.Recycle(_highlightTexture);
  pools_.Recycle(focusTexture);
  targetTexture.reset();
  _highlightTexture.reset();
  focusTexture.reset();
  _selectionGroupBuffer.reset();
  _bufferedSelectionGroup = nullptr;
  _groupBufferPool.clear();
  _mesh.reset();
  for (auto& material : _matLayers) material.reset();
  _matCutout.reset();
  _matHighlight.reset();
  _matCover.reset();
  _coverCache.clear();
  _covers.clear();
}

std::vector<std::string> DecalDrawer::GetBlendModeNames() {
  std::vector<std::string> names;
  for (const char* term : kBlendModeTerms) names.push_back(ScriptLocalization::Get(term));
  return names;
}

std::shared_ptr<Texture> DecalDrawer::LoadTexture2D(DecalData& layer) {
  if (const auto found = _txtCache.find(layer.id); found != _txtCache.end()) return found->second;
  const std::string path = layer.texturePath();
  auto image = Resources::IsSafePath(path) ? resources_.Load<Texture>(path) : nullptr;
  // Only successful loads are remembered, so a missing image is tried again at the next request.
  if (image) _txtCache[layer.id] = image;
  return image;
}

void DecalDrawer::Copy(CommandList& list, const std::shared_ptr<RenderTexture>& source,
                       const std::shared_ptr<RenderTexture>& destination, Vec4 st) {
  if (!source || !destination || !_matLayers[7] || !_mesh) return;
  Material copy = *_matLayers[7];
  copy.SetTexture("_MainTex", source->Colour());
  copy.SetColour("_Color", Vec4(1));
  copy.SetVector("_mirror", Vec4(1));
  copy.SetVector("_MainTex_ST", st);
  // The destination stays bound afterwards, so a caller that goes on drawing must set its own
  // target again, as PopGroup does.
  list.SetRenderTarget(destination);
  list.DrawMesh(_mesh, 0, Mat4(1), copy);
}

void DecalDrawer::DrawLayer(CommandList& list, const std::shared_ptr<Mesh>& mesh, const Mat4& transform,
                            const std::shared_ptr<Texture>& image, int mode, Vec4 colour, bool mirrorX, bool mirrorY) {
  if (mode < 0 || mode >= kBlendModeCount) {
    Log::Warning("bad blend mode : {}", mode);
    mode = 0;
  }
  const auto& shared = _matLayers[mode];
  if (!shared || !shared->GetShader() || !mesh) {
    Log::Warning("set pass fail");
    return;
  }
  Material material = *shared;
  material.SetColour("_Color", colour);
  material.SetTexture("_MainTex", image);
  // Depth counts only for what lands directly on the target, where the stack holds just that one
  // entry. Layers inside a group go to a buffer without depth and are tested later, when the group
  // itself is placed.
  const bool onTarget = _skipping && _bufferStack.size() == 1;
  material.depthTest = onTarget;
  material.SetFloat("_Depth", onTarget ? _layerDepth : 0.0f);
  auto draw = [&](Vec4 mirror) {
    material.SetVector("_mirror", mirror);
    list.DrawMesh(mesh, 0, transform, material);
  };
  // Mirrored copies are added to the plain image rather than replacing it. With both flags set the
  // layer is drawn four times, and the copies blend over what was drawn before them.
  draw(Vec4(1, 1, 1, 1));
  if (mirrorX) draw(Vec4(-1, 1, 0, 0));
  if (mirrorY) {
    draw(Vec4(1, -1, 0, 0));
    if (mirrorX) draw(Vec4(-1, -1, 0, 0));
  }
}

void DecalDrawer::Draw(CommandList& list, DecalData& root, std::shared_ptr<RenderTexture> target) {
  if (!target) target = targetTexture;
  if (!target) return;
  // With a depth buffer, the opaque insides of the layers are marked first, each at its place in the bake, and a
  // layer is then drawn only where no later one covers it: most of a full livery is never seen.
  if (skipCovered && _matCover && !target->HasDepth()) {
    if (auto depth = pools_.DepthFor(*target)) target->ShareDepth(std::move(depth));
  }
  // Asked again after the attempt above, because the pool may have had no depth buffer to share.
  _skipping = skipCovered && _matCover && target->HasDepth();
  list.SetRenderTarget(target);
  list.ClearTarget(_backgroundColor, _skipping);
  // The covers are known only after the tree has been walked, yet must run before the layers. The
  // layers therefore go into a list of their own, which is appended once the covers are recorded.
  CommandList layers;
  CommandList& out = _skipping ? layers : list;
  _layerDepth = DepthAt(0);
  if (_applique && _matLayers[7]) {
    Material applique = *_matLayers[7];
    applique.SetVector("_MainTex_ST", _appliqueST);
    applique.SetTexture("_MainTex", _applique);
    applique.SetColour("_Color", _backgroundColor);
    applique.SetVector("_mirror", Vec4(1));
    applique.depthTest = _skipping;
    applique.SetFloat("_Depth", _layerDepth);
    out.DrawMesh(_mesh, 0, Mat4(1), applique);
  }
  _bufferStack.push_back(target);
  int counter = 0;
  if (root.children) {
    int place = 1;
    for (const auto& child : *root.children) {
      // Only the root's direct children get a place. Everything within a group uses the group's
      // depth, since the group reaches the target as one image.
      _layerDepth = DepthAt(place++);
      DrawNode(out, *child, counter);
    }
  }
  if (_skipping) {
    DrawCovers(list);
    list.Append(layers);
  }
  _covers.clear();
  _skipping = false;
  _bufferStack.clear();
  _bcStack.Clear();
}

std::shared_ptr<Mesh> DecalDrawer::CoverOf(DecalData& leaf, const std::shared_ptr<Texture>& image) {
  // An unknown mode counts as 0 here as it does in DrawLayer, so the cover matches what is really
  // drawn.
  const int mode = leaf.bm < kBlendModeCount ? leaf.bm : 0;
  // Normal with an opaque tint leaves the image alone where its texels are opaque; Replace leaves the image alone.
  const bool replace = mode == 7;
  if (!replace && !(mode == 0 && leaf.cl.a == 255)) return nullptr;
  // The product is target pixels per texel. On a 2048-wide target, scale 0.5 gives 1 and passes,
  // while scale 0.3 gives 0.6 and gets no cover.
  if (SmallestScale(leaf.matrix) * static_cast<float>(TargetWidth()) / kImageUnit < kCoverMinScale) return nullptr;
  ImageCover& entry = _coverCache[{image.get(), replace}];
  // The key is a bare address, which a new texture may reuse after the old one is gone; comparing
  // the weak pointer catches that. An image without any cover is stored too, with a null mesh, so
  // its pixels are not read back on each bake.
  if (entry.image.lock() != image) entry = {image, MakeCover(image->ReadPixels(), replace)};
  return entry.mesh;
}

void DecalDrawer::DrawCovers(CommandList& list) {
  // Latest first: where a later cover is already marked, an earlier one fails the depth test.
  for (auto cover = _covers.rbegin(); cover != _covers.rend(); ++cover) {
    Material material = *_matCover;
    material.SetFloat("_Depth", cover->depth);
    auto draw = [&](Vec4 mirror) {
      material.SetVector("_mirror", mirror);
      list.DrawMesh(cover->mesh, 0, cover->transform, material);
    };
    // These draws must match the mirror draws in DrawLayer: a cover where the layer is not drawn
    // would hide the layers beneath it and leave a hole.
    draw(Vec4(1, 1, 1, 1));
    if (cover->mirrorX) draw(Vec4(-1, 1, 0, 0));
    if (cover->mirrorY) {
      draw(Vec4(1, -1, 0, 0));
      if (cover->mirrorX) draw(Vec4(-1, -1, 0, 0));
    }
  }
}

void DecalDrawer::DrawNode(CommandList& list, DecalData& node, int& counter) {
  // The counter runs over the whole tree and includes groups, hidden layers and empty ones. Nodes
  // past the limit are left out.
  if (++counter > DRAW_COUNT_LIMIT) return;
  if (node.IsGroup()) {
    // childrenCount is the number of descendants set by CountIndex, not the size of the child
    // list. The tree must be numbered before it is drawn, or a filled group would pass for an
    // empty one.
    if (node.childrenCount <= 0) {
      if (_editorMode && node.IsIconInvalid) node.RenderEmptyIcon(list);
      return;
    }
    if (!PushGroup(list, node)) return;
    for (const auto& child : *node.children) DrawNode(list, *child, counter);
    PopGroup(list, node);
    return;
  }
  if (!node.visible || node.IsEmpty()) return;
  const auto image = _textureLoader->LoadTexture2D(node);
  if (!image) {
    Log::Warning("null : {}", node.texturePath());
    return;
  }
  // These are half extents: a 512-pixel-wide image gives w = 0.5 and spans -0.5..0.5 in the
  // layer's own frame before its matrix applies.
  const float w = static_cast<float>(image->Width()) / kImageUnit;
  const float h = static_cast<float>(image->Height()) / kImageUnit;
  const Mat4 transform = Lift(node.matrix) * glm::scale(Mat4(1), Vec3(w, h, 1));
  if (_editorMode) node.bounds = {-w, -h, 2 * w, 2 * h};
  if (_editorMode && _bcStack.IsNeedUpdate) {
    const Vec2 corners[4] = {Apply(transform, {-1, 1}), Apply(transform, {1, 1}), Apply(transform, {1, -1}),
                             Apply(transform, {-1, -1})};
    _bcStack.Feed(corners);
  }
  if (_skipping && _bufferStack.size() == 1) {
    if (auto cover = CoverOf(node, image)) {
      _covers.push_back({std::move(cover), transform, _layerDepth, node.mirrorX, node.mirrorY});
    }
  }
  DrawLayer(list, _mesh, transform, image, node.bm, ToUnit(node.cl), node.mirrorX, node.mirrorY);
}

bool DecalDrawer::PushGroup(CommandList& list, DecalData& group) {
  if (_bufferStack.size() >= kMaxBufferStack) {
    Log::Warning("decal stack buffer size : {}", _bufferStack.size());
    // DrawNode then leaves out the whole group and does not call PopGroup, so the stack stays
    // balanced.
    return false;
  }
  std::shared_ptr<RenderTexture> buffer;
  if (!_groupBufferPool.empty()) {
    buffer = std::move(_groupBufferPool.back());
    _groupBufferPool.pop_back();
  } else {
    const int size = TargetWidth();
    buffer = RenderTexture::Create({.width = size, .height = size, .depth = false, .mips = false});
  }
  _bufferStack.push_back(buffer);
  list.SetRenderTarget(buffer);
  // A pooled buffer still holds the group that used it last.
  list.ClearTarget(_backgroundColor, false);
  if (_editorMode && group.IsBoundsInvalidIncludeParent()) _bcStack.Push(group);
  return true;
}

void DecalDrawer::PopGroup(CommandList& list, DecalData& group) {
  // Bounds are closed before anything else, because RenderIcon crops the icon around them.
  if (_editorMode && _bcStack.Pop(group)) group.ValidateBounds();
  auto buffer = _bufferStack.back();
  _bufferStack.pop_back();
  std::shared_ptr<RenderTexture> image = buffer;
  if (group.mipmap && _groupMipmapGenBuffer) {
    // Group buffers have no mip levels, so the image is moved to one that does. All groups share
    // this buffer, which works because it is drawn onto the parent below before another group can
    // overwrite it.
    Copy(list, buffer, _groupMipmapGenBuffer);
    list.Mips(_groupMipmapGenBuffer);
    image = _groupMipmapGenBuffer;
  }
  if (_editorMode) {
    if (&group == _group && group.focusMode && focusTexture) Copy(list, image, focusTexture);
    if (group.IsIconInvalid && _matLayers[7]) group.RenderIcon(list, image, *_matLayers[7], _mesh);
  }
  list.SetRenderTarget(_bufferStack.back());
  // A hidden group has still been drawn into its buffer, and only its placing on the parent is
  // left out. Its icon, focus view and outline therefore stay up to date in the editor.
  if (group.visible) {
    DrawLayer(list, _mesh, Lift(group.matrix), image->Colour(), group.bm, ToUnit(group.cl), group.mirrorX,
              group.mirrorY);
  }
  const auto selected = _selection.lock();
  if (_editorMode && selected.get() == &group) {
    if (_selectionGroupBuffer && _selectionGroupBuffer != buffer) _groupBufferPool.push_back(_selectionGroupBuffer);
    // The selected group's buffer is held back from the pool so that no later group draws over it
    // before UpdateHighlight reads it.
    _selectionGroupBuffer = buffer;
    _bufferedSelectionGroup = &group;
  } else {
    _groupBufferPool.push_back(buffer);
  }
}

// Expects the bake in bufferTexture and publishes it to targetTexture with fresh mips. Outside
// focus mode the outline is blended into bufferTexture itself, so a later dump without it needs a
// new bake first.
void DecalDrawer::DumpBuffer(CommandList& list, bool needDumpHighlight) {
  if (needDumpHighlight && _highlightTexture && _matLayers[0]) {
    const bool focus = _group && _group->focusMode && !_group->IsRoot();
    list.SetRenderTarget(focus ? focusTexture : bufferTexture);
    Material overlay = *_matLayers[0];
    overlay.SetTexture("_MainTex", _highlightTexture->Colour());
    overlay.SetColour("_Color", Vec4(1));
    overlay.SetVector("_mirror", Vec4(1));
    list.DrawMesh(_mesh, 0, Mat4(1), overlay);
  }
  Copy(list, bufferTexture, targetTexture);
  if (targetTexture) list.Mips(targetTexture);
}

Matrix3x3 DecalDrawer::SelectionTransform() const {
  const auto selected = _selection.lock();
  if (!selected) return Matrix3x3::identity;
  // In focus mode the outline is laid over the focused group's own image, so the transform stops
  // at that group instead of the root.
  if (_group && _group->focusMode && !_group->IsRoot()) return selected->MatrixRelatvie(_group);
  return selected->MatrixGlobal();
}

void DecalDrawer::UpdateHighlight(CommandList& list, bool flashSelection) {
  if (!_highlightTexture) return;
  list.SetRenderTarget(_highlightTexture);
  // Cleared before the selection is checked, so that deselecting also removes the old outline.
  list.ClearTarget(Vec4(0), false);
  const auto selected = _selection.lock();
  if (!selected) return;
  const Matrix3x3 transform = SelectionTransform();
  Mat4 quad = Lift(transform);
  std::shared_ptr<Texture> image;
  if (!selected->IsGroup()) {
    const std::string path = selected->texturePath();
    image = Resources::IsSafePath(path) ? resources_.Load<Texture>(path) : nullptr;
    if (image) {
      quad = quad * glm::scale(Mat4(1), Vec3(image->Width() / kImageUnit, image->Height() / kImageUnit, 1));
    }
  } else if (_selectionGroupBuffer && _bufferedSelectionGroup == selected.get()) {
    image = _selectionGroupBuffer->Colour();
  }
  if (flashSelection) {
    if (!image) return;
    auto draw = [&](const std::shared_ptr<Material>& shared, Vec2 offset, Vec4 colour) {
      if (!shared || !shared->GetShader()) {
        Log::Warning("set pass fail");
        return;
      }
      Material material = *shared;
      material.SetTexture("_MainTex", image);
      material.SetColour("_Color", colour);
      material.SetVector("_mirror", Vec4(1));
      Mat4 moved = quad;
      // The shift is added to the finished translation, in target units, so the outline is equally
      // thick at any layer scale or rotation.
      moved[3] += Vec4(offset, 0, 0);
      list.DrawMesh(_mesh, 0, moved, material);
    };
    const Vec4 glow(1, 0.55f, 0.1f, 1);
    // Four tinted copies, each moved by 1/256 to one side, are followed by the cutout at the
    // original spot, which erases the middle and leaves a rim.
    for (Vec2 offset :
         {Vec2(0, kHighlightOffset), Vec2(0, -kHighlightOffset), Vec2(-kHighlightOffset, 0), Vec2(kHighlightOffset, 0)})
      draw(_matHighlight, offset, glow);
    draw(_matCutout, Vec2(0), Vec4(1));
  }
  DrawSelectionRect(list, transform, selected->bounds);
}

void DecalDrawer::DrawSelectionRect(CommandList& list, const Matrix3x3& transform, const Rect& b) {
  if (!_matLayers[0]) return;
  const Vec2 p[4] = {transform.MultiplyPoint(b.x, b.y + b.height),
                     transform.MultiplyPoint(b.x + b.width, b.y + b.height),
                     transform.MultiplyPoint(b.x + b.width, b.y), transform.MultiplyPoint(b.x, b.y)};
  // Unit edge directions are taken after the transform, so the frame keeps its width however the
  // layer is scaled. An edge of no length gives a zero vector instead of a division by zero.
  const Vec2 e01 = Normalised(p[1] - p[0]), e12 = Normalised(p[2] - p[1]), e23 = Normalised(p[3] - p[2]),
             e30 = Normalised(p[0] - p[3]);
  auto ring = [&](float d) {
    // Each corner moves outwards along both of its edges: for an upright rectangle p[0], the top
    // left, moves by (-d, +d). The two rings leave a gap of 6/1024 around the bounds and then a
    // band 4/1024 wide.
    return std::vector<Vec3>{Vec3(p[0] - e01 * d + e30 * d, 0), Vec3(p[1] - e12 * d + e01 * d, 0),
                             Vec3(p[2] - e23 * d + e12 * d, 0), Vec3(p[3] - e30 * d + e23 * d, 0)};
  };
  std::vector<Vec3> vertices = ring(kOuterRing);
  const auto inner = ring(kInnerRing);
  vertices.insert(vertices.end(), inner.begin(), inner.end());
  // A fresh mesh each time: the list keeps what it recorded until it runs.
  auto band = Mesh::Create();
  band->SetPositions(std::move(vertices));
  band->SetUvs(std::vector<Vec2>(8, Vec2(0.5f)));
  // Vertices 0 to 3 are the outer ring and 4 to 7 the inner one, with two triangles per side.
  band->SetIndices(0, {0, 4, 1, 1, 4, 5, 1, 5, 2, 2, 5, 6, 2, 6, 3, 3, 6, 7, 3, 7, 0, 0, 7, 4});
  const float t = static_cast<float>(Clock::Current().Time());
  // The grey pulses between 0.1 and 0.9. The clamp removes the negative half of the sine, so the
  // frame rests at 0.1 for half of each cycle.
  const float grey = 0.1f + 0.8f * std::clamp(std::sin(4 * t), 0.0f, 1.0f);
  Material material = *_matLayers[0];
  material.SetTexture("_MainTex", device_.WhiteTexture());
  material.SetColour("_Color", Vec4(grey, grey, grey, 1));
  material.SetVector("_mirror", Vec4(1));
  list.DrawMesh(band, 0, Mat4(1), material);
}

}  // namespace cs
