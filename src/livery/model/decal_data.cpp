/*
 * Implements the nodes of a livery's layer tree: their transforms, grouping, icons, numbering and
 * storage forms. Position, scale and rotation live as 16-bit fixed-point fields, and the matrix is
 * derived from them, so what is drawn matches what is stored. A change to a node flags its
 * ancestors' icons and bounds as stale, for a later pass to redo. Definitions are looked up on
 * demand through one catalogue shared by all nodes. Parents are weak links set from
 * weak_from_this, so a node must be owned by a shared_ptr before it takes children, and CountIndex
 * must run after structural edits to refresh the numbering.
 */
#include "livery/model/decal_data.h"

#include "core/format_error.h"
#include "engine/base/log.h"

#include <fmt/format.h>

#include <algorithm>

namespace cs {
namespace {

// Until SetCatalogue is called the callbacks are empty, so each use tests its callback first.
DecalCatalogue& Catalogue() {
  static DecalCatalogue catalogue;
  return catalogue;
}

/// Rounded to even, kept to its low 16 bits, as the stored fields have always wrapped.
std::int16_t Quantise(float value) {
  const auto wide = static_cast<std::uint32_t>(MathUtils::RoundToInt(static_cast<double>(value)));
  // Passing through unsigned types drops the high bits: 40000 becomes 40000 - 65536 = -25536.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(wide));
}

constexpr std::size_t kLineDigits = 36;

/// One field of a share-code line: hexadecimal digits, optionally after "0x".
std::uint32_t ParseHexField(std::string_view field, std::string_view line) {
  std::string_view digits = field;
  // The prefix fits only in the four-character fields, where "0x1F" reads as 31. In a
  // two-character field "0x" is not stripped, and the x is refused below.
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) digits.remove_prefix(2);
  std::uint32_t value = 0;
  for (const char c : digits) {
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      throw FormatError(fmt::format("livery code line \"{}\": \"{}\" is not hexadecimal", line, field));
    }
    value = value * 16 + static_cast<std::uint32_t>(digit);
  }
  return value;
}

}  // namespace

// icon_rt_count tracks live icon targets. Dispose resets iconRT when it decrements, so a disposed
// node is not counted down twice.
DecalData::~DecalData() {
  if (iconRT) --icon_rt_count;
}

void DecalData::SetCatalogue(DecalCatalogue catalogue) {
  Catalogue() = std::move(catalogue);
}

std::shared_ptr<DecalData> DecalData::CreateData(const DecalDefine* definition) {
  auto node = std::make_shared<DecalData>();
  node->Replace(definition);
  return node;
}

std::shared_ptr<DecalData> DecalData::CreateEmpty() {
  auto node = std::make_shared<DecalData>();
  // Marked as resolved so that GetDef answers at once without consulting the catalogue.
  node->defResolved = true;
  return node;
}

bool DecalData::IsRootChild() const {
  const auto up = parent.lock();
  return up && up->IsRoot();
}

int DecalData::ParentCount() const {
  int count = 0;
  // The root is counted, so a direct child of the root gives 1.
  for (auto up = parent.lock(); up; up = up->parent.lock()) ++count;
  return count;
}

// Gives the ParentCount of the deepest leaf below a group: a root-level group holding one leaf
// gives 2. An empty group gives 0 whatever its own depth, so it does not raise the result for its
// parent.
int DecalData::DeepDepth() const {
  if (!IsGroup()) return ParentCount();
  int deepest = 0;
  for (const auto& child : *children) deepest = std::max(deepest, child->DeepDepth());
  return deepest;
}

std::shared_ptr<DecalData> DecalData::FirstSiblingGroup() const {
  const auto up = parent.lock();
  if (!up || !up->children) return nullptr;
  const int at = up->IndexOfChild(this);
  // Searches backwards, so the result is the nearest group before this node, not the first in the
  // list.
  for (int i = at - 1; i >= 0; --i) {
    if ((*up->children)[i]->IsGroup()) return (*up->children)[i];
  }
  return nullptr;
}

std::shared_ptr<DecalData> DecalData::NextSibling() const {
  const auto up = parent.lock();
  if (!up || !up->children) return nullptr;
  const int at = up->IndexOfChild(this);
  if (at < 0 || at + 1 >= static_cast<int>(up->children->size())) return nullptr;
  return (*up->children)[at + 1];
}

std::string DecalData::IndexString() const {
  if (!IsGroup()) return std::to_string(index);
  // A group numbered 5 with three nodes below it at any depth reads "5<3>". Both numbers date from
  // the last CountIndex.
  return fmt::format("{}<{}>", index, childrenCount);
}

std::string DecalData::CountString() const {
  if (!IsGroup()) return "NA";
  const auto up = parent.lock();
  if (!up) return "";
  // The root yields an empty string, so a root-level group of 12 nodes reads ".12" and a group of
  // 3 inside it ".12.3".
  return fmt::format("{}.{}", up->CountString(), childrenCount);
}

// The value is rounded to a step of 1/PK, and the matrix is rebuilt from the rounded field, not
// from the argument. Scale and Rotate work the same way with SK and RK.
void DecalData::Position(Vec2 position) {
  px = Quantise(position.x * PK);
  py = Quantise(position.y * PK);
  UpdateMatrix();
}

void DecalData::Scale(Vec2 scale) {
  sx = Quantise(scale.x * SK);
  sy = Quantise(scale.y * SK);
  UpdateMatrix();
}

void DecalData::Rotate(float degrees) {
  rt = Quantise(degrees * RK);
  UpdateMatrix();
}

Matrix3x3 DecalData::MatrixGlobal() const {
  const auto up = parent.lock();
  return up ? up->MatrixGlobal() * matrix : matrix;
}

// Combines the matrices from just below the ancestor down to this node, leaving out the ancestor's
// own. If the ancestor is not on the parent chain, the walk reaches the top and the result equals
// MatrixGlobal.
Matrix3x3 DecalData::MatrixRelatvie(const DecalData* ancestor) const {
  if (ancestor == this) return Matrix3x3::identity;
  const auto up = parent.lock();
  if (!up || up.get() == ancestor) return matrix;
  return up->MatrixRelatvie(ancestor) * matrix;
}

bool DecalData::IsBoundsInvalidIncludeParent() const {
  if (IsBoundsInvalid) return true;
  // Stops short of the root, whose own flag does not count here.
  for (auto up = parent.lock(); up && !up->IsRoot(); up = up->parent.lock()) {
    if (up->IsBoundsInvalid) return true;
  }
  return false;
}

// A group borrows the path of its first child, recursively. No value means an empty group was met;
// an empty string means a leaf without a definition or a catalogue without pathOf.
std::optional<std::string> DecalData::iconPath() {
  if (IsGroup()) {
    if (children->empty()) return std::nullopt;
    return children->front()->iconPath();
  }
  const DecalDefine* definition = GetDef();
  if (!definition || !Catalogue().pathOf) return std::string();
  return Catalogue().pathOf(*definition);
}

std::string DecalData::texturePath() {
  const DecalDefine* definition = GetDef();
  const std::string path = definition && Catalogue().pathOf ? Catalogue().pathOf(*definition) : std::string();
  const auto dot = path.rfind('.');
  // Only the last extension is cut: "a/b.png" gives "Part/a/b".
  return "Part/" + (dot == std::string::npos ? path : path.substr(0, dot));
}

// Looks the definition up once and remembers the outcome, failure included, so an unknown id is
// logged a single time. Set the catalogue before the first call: without a find callback the
// lookup fails as well.
const DecalDefine* DecalData::GetDef() {
  if (defResolved) return def;
  // Id 0 is the empty layer itself (one emptied in the editor, or a lost definition, stored and read back):
  // there is nothing to find and nothing to report.
  if (IsEmpty()) {
    def = nullptr;
    defResolved = true;
    return def;
  }
  def = Catalogue().find ? Catalogue().find(id) : nullptr;
  defResolved = true;
  if (!def) {
    Log::Error("Can not find decal define with id = {}", id);
    // The layer becomes an empty one, and would be stored as such from now on.
    id = 0;
  }
  return def;
}

void DecalData::UpdateMatrix() {
  // SetMatrix clears this flag to hold back rebuilding while it sets several fields.
  if (!need_update_matrix) return;
  matrix.SetTRS(px / PK, py / PK, rt / RK, sx / SK, sy / SK);
  // Only ancestors are flagged; the node's own icon and bounds stay marked as they were.
  InvalidateParentIcon();
  InvalidateParentBounds();
}

// Breaks the matrix into position, rotation and scale, stores those rounded, then rebuilds the
// matrix from them. The result can therefore differ slightly from m, and anything those three
// parts cannot express is lost.
void DecalData::SetMatrix(const Matrix3x3& m) {
  if (m == matrix) return;
  // Keeps the three setters from each rebuilding the matrix from a mix of old and new fields; the
  // final UpdateMatrix does it once.
  need_update_matrix = false;
  Position(m.position());
  const Vec3 parts = m.decomposition();
  Rotate(parts.z);
  Scale({parts.x, parts.y});
  InvalidateParentIcon();
  InvalidateParentBounds();
  need_update_matrix = true;
  UpdateMatrix();
}

// A position past the end appends. The child is not taken out of an earlier parent's list, so the
// caller must have removed it there first.
void DecalData::InsertChild(std::size_t position, std::shared_ptr<DecalData> child) {
  if (!children) children.emplace();
  child->parent = weak_from_this();
  children->insert(children->begin() + static_cast<std::ptrdiff_t>(std::min(position, children->size())),
                   std::move(child));
  InvalidateIcon();
  InvalidateBounds();
}

void DecalData::AddChild(std::shared_ptr<DecalData> child) {
  if (!children) children.emplace();
  child->parent = weak_from_this();
  children->push_back(std::move(child));
  InvalidateIcon();
  InvalidateBounds();
}

void DecalData::AddChildren(const std::vector<std::shared_ptr<DecalData>>& list) {
  if (!children) children.emplace();
  for (const auto& child : list) {
    child->parent = weak_from_this();
    children->push_back(child);
  }
  InvalidateIcon();
  InvalidateBounds();
}

void DecalData::RemoveChild(const std::shared_ptr<DecalData>& child, bool dispose) {
  if (children) {
    const auto found = std::find(children->begin(), children->end(), child);
    if (found != children->end()) {
      // Holds its own reference, since child may refer to the very list element that erase removes
      // or overwrites.
      const auto removed = *found;
      children->erase(found);
      removed->parent.reset();
      if (dispose) removed->Dispose();
    }
  }
  // Runs even when the child was not found, which costs only a redraw.
  InvalidateIcon();
  InvalidateBounds();
}

int DecalData::IndexOfChild(const DecalData* child) const {
  if (!children) return -1;
  for (std::size_t i = 0; i < children->size(); ++i) {
    if ((*children)[i].get() == child) return static_cast<int>(i);
  }
  return -1;
}

void DecalData::MakeGroup() {
  id = GroupSpecifiedID;
  // Replaces any list already present, so the group starts out empty.
  children.emplace();
  IsIconInvalid = true;
  IsBoundsInvalid = true;
}

void DecalData::Clear() {
  InvalidateIcon();
  InvalidateBounds();
  if (!children) return;
  // The list itself remains, so a cleared group is still a group.
  for (const auto& child : *children) child->Dispose();
  children->clear();
}

void DecalData::Replace(const DecalDefine* definition) {
  // A null definition gives id 0, the empty layer.
  id = definition && Catalogue().idOf ? static_cast<std::uint16_t>(Catalogue().idOf(*definition)) : std::uint16_t{0};
  def = definition;
  defResolved = true;
  InvalidateParentIcon();
  InvalidateParentBounds();
}

void DecalData::InvalidateIcon() {
  IsIconInvalid = true;
  InvalidateParentIcon();
}

void DecalData::InvalidateBounds() {
  IsBoundsInvalid = true;
  InvalidateParentBounds();
}

void DecalData::InvalidateParentIcon() {
  // Goes all the way to the top, since each enclosing group's icon includes this node.
  for (auto up = parent.lock(); up; up = up->parent.lock()) up->IsIconInvalid = true;
}

void DecalData::InvalidateParentBounds() {
  for (auto up = parent.lock(); up; up = up->parent.lock()) up->IsBoundsInvalid = true;
}

// Numbers the subtree depth first, parent before children. With counter at 4, a group of two
// leaves becomes 5, its leaves 6 and 7, and its childrenCount 7 - 5 = 2.
void DecalData::CountIndex(int& counter) {
  index = ++counter;
  if (!children) return;
  for (const auto& child : *children) child->CountIndex(counter);
  childrenCount = counter - index;
}

// Collects the leaves in tree order; groups are left out, and an empty group adds nothing.
void DecalData::RawList(std::vector<std::shared_ptr<DecalData>>& list) {
  if (!children) {
    list.push_back(shared_from_this());
    return;
  }
  for (const auto& child : *children) child->RawList(list);
}

// Releases the icon targets of the whole subtree but keeps its layer data, so
// CheckCreateIfDisposed can bring the nodes back into use.
void DecalData::Dispose() {
  disposed = true;
  if (iconRT) {
    iconRT.reset();
    --icon_rt_count;
  }
  if (children) {
    for (const auto& child : *children) child->Dispose();
  }
}

void DecalData::CheckCreateIfDisposed() {
  // The icon target is not made here; the next IconRT call creates it.
  disposed = false;
  if (children) {
    for (const auto& child : *children) child->CheckCreateIfDisposed();
  }
}

std::shared_ptr<RenderTexture> DecalData::IconRT() {
  // Leaves have no target of their own, and a disposed node must not allocate one again.
  if (!IsGroup() || disposed) return nullptr;
  if (!iconRT) {
    iconRT = RenderTexture::Create({.width = kIconSize, .height = kIconSize, .depth = false});
    ++icon_rt_count;
  }
  return iconRT;
}

void DecalData::RenderEmptyIcon(CommandList& list) {
  if (disposed) return;
  const auto icon = IconRT();
  if (!icon) return;
  list.SetRenderTarget(icon);
  list.ClearTarget(Vec4(0), false);
  IsIconInvalid = false;
}

// Gives the texture scale (x, y) and offset (z, w) that cut a square around the bounds out of a
// buffer spanning -1 to 1, with v running against y. Bounds of x 0, y 0 and size 1 by 1 give side
// 0.5 and offsets 0.5 and 0, so u covers 0.5 to 1 and v 0 to 0.5.
Vec4 DecalData::IconCrop(const Rect& bounds) {
  // The longer side sets the square, which keeps the proportions; the tiny minimum keeps empty
  // bounds from giving a zero scale.
  const float side = std::max({bounds.width, bounds.height, 1e-6f}) / 2;
  const float cx = bounds.x + bounds.width / 2;
  const float cy = bounds.y + bounds.height / 2;
  return {side, side, cx / 2 + (1 - side) / 2, (1 - side) / 2 - cy / 2};
}

// Uses bounds as they stand, so they must be brought up to date first. The early exits leave
// IsIconInvalid alone, so the icon still counts as stale.
void DecalData::RenderIcon(CommandList& list, const std::shared_ptr<RenderTexture>& groupBuffer, const Material& copy,
                           const std::shared_ptr<Mesh>& quad) {
  if (disposed || !groupBuffer) return;
  const auto icon = IconRT();
  if (!icon) return;
  Material crop = copy;
  crop.SetTexture("_MainTex", groupBuffer->Colour());
  crop.SetVector("_MainTex_ST", IconCrop(bounds));
  list.SetRenderTarget(icon);
  list.ClearTarget(Vec4(0), false);
  list.DrawMesh(quad, 0, Mat4(1), crop);
  IsIconInvalid = false;
}

std::shared_ptr<DecalData> DecalData::Clone() {
  auto copy = std::make_shared<DecalData>();
  copy->id = id;
  copy->px = px, copy->py = py;
  copy->sx = sx, copy->sy = sy;
  copy->rt = rt;
  copy->cl = cl;
  copy->bm = bm;
  copy->UpdateMatrix();
  if (IsGroup()) {
    copy->IsIconInvalid = true;
    copy->children.emplace();
    // AddChild points each cloned child at the new group. The copy itself has no parent, and its
    // numbering waits for the next CountIndex.
    for (const auto& child : *children) copy->AddChild(child->Clone());
  } else {
    copy->def = GetDef();
    copy->defResolved = true;
  }
  return copy;
}

std::uint8_t DecalData::Flags() const {
  // A visible, mipmapped layer without mirroring gives 1 + 8 = 9. These bits are part of the
  // stored format, so their values must not change.
  return static_cast<std::uint8_t>((visible ? 1 : 0) | (mirrorX ? 2 : 0) | (mirrorY ? 4 : 0) | (mipmap ? 8 : 0));
}

void DecalData::SetFlags(std::uint8_t flags) {
  visible = flags & 1;
  mirrorX = flags & 2;
  mirrorY = flags & 4;
  mipmap = flags & 8;
}

// Writes 18 bytes: the id and five 16-bit fields make 12, then four colour bytes, bm and the
// flags. ReadRecord must keep the same order, and the size checks in the decoders rely on that
// total.
void DecalData::WriteRecord(ByteWriter& writer) const {
  writer.Write(id);
  writer.Write(px);
  writer.Write(py);
  writer.Write(sx);
  writer.Write(sy);
  writer.Write(rt);
  writer.Write(cl.r);
  writer.Write(cl.g);
  writer.Write(cl.b);
  writer.Write(cl.a);
  writer.Write(bm);
  writer.Write(Flags());
}

void DecalData::ReadRecord(ByteReader& reader) {
  reader.Need(18, "a livery layer");
  id = reader.Read<std::uint16_t>();
  px = reader.Read<std::int16_t>();
  py = reader.Read<std::int16_t>();
  sx = reader.Read<std::int16_t>();
  sy = reader.Read<std::int16_t>();
  rt = reader.Read<std::int16_t>();
  cl.r = reader.Read<std::uint8_t>();
  cl.g = reader.Read<std::uint8_t>();
  cl.b = reader.Read<std::uint8_t>();
  cl.a = reader.Read<std::uint8_t>();
  bm = reader.Read<std::uint8_t>();
  SetFlags(reader.Read<std::uint8_t>());
  // The fields were set directly, bypassing the setters, so the matrix must be rebuilt here.
  UpdateMatrix();
}

void DecalData::Encode(const DecalData& node, ByteWriter& writer) {
  node.WriteRecord(writer);
  if (!node.children) return;
  writer.Write(static_cast<std::uint16_t>(node.children->size()));
  for (const auto& child : *node.children) Encode(*child, writer);
}

void DecalData::DecodeV1(DecalData& node, ByteReader& reader) {
  // Reads no child count, even when the record carries the group id.
  node.ReadRecord(reader);
}

// Reads a record and, for the group id, its children recursively. The depth limit bounds how far
// damaged bytes can drive the recursion.
void DecalData::DecodeV2(DecalData& node, ByteReader& reader, int depth) {
  if (depth > MaxDecodedNesting) {
    throw FormatError(fmt::format("livery layers nest deeper than {} groups", MaxDecodedNesting));
  }
  node.ReadRecord(reader);
  if (node.id != GroupSpecifiedID) return;
  node.children.emplace();
  const auto count = reader.Read<std::uint16_t>();
  // Each child holds at least one record, so a count beyond what is left is damage, found before allocating.
  reader.Need(static_cast<std::size_t>(count) * 18, "the layers of a group");
  node.children->reserve(count);
  for (int i = 0; i < count; ++i) {
    auto child = std::make_shared<DecalData>();
    DecodeV2(*child, reader, depth + 1);
    node.AddChild(std::move(child));
  }
}

void DecalData::Encode(const DecalData& node, std::string& builder, int indent) {
  // The root gets no line of its own; its children start at the left margin.
  if (node.IsRoot()) {
    if (node.children) {
      for (const auto& child : *node.children) Encode(*child, builder, 0);
    }
    return;
  }
  const std::string pad(static_cast<std::size_t>(indent) * 4, ' ');
  // The casts to unsigned keep negative values at four digits, -1 being FFFF, so each line has
  // exactly kLineDigits digits after its padding.
  fmt::format_to(
      std::back_inserter(builder), "{}{:04X}{:04X}{:04X}{:04X}{:04X}{:04X}{:02X}{:02X}{:02X}{:02X}{:02X}{:02X}\n", pad,
      node.id, static_cast<std::uint16_t>(node.px), static_cast<std::uint16_t>(node.py),
      static_cast<std::uint16_t>(node.sx), static_cast<std::uint16_t>(node.sy), static_cast<std::uint16_t>(node.rt),
      node.cl.r, node.cl.g, node.cl.b, node.cl.a, node.bm, node.Flags());
  if (!node.children) return;
  builder += pad + "<\n";
  for (const auto& child : *node.children) Encode(*child, builder, indent + 1);
  builder += pad + ">\n";
}

bool DecalData::Decode(DecalData& node, std::string_view line) {
  // Turns away blank lines and other short text without an error. Characters beyond the first 36
  // are ignored.
  if (line.size() < kLineDigits) return false;
  auto field = [&](std::size_t at, std::size_t width) { return ParseHexField(line.substr(at, width), line); };
  // Each field is parsed into a local first, so a throw on a bad digit leaves the node unchanged.
  const auto id = static_cast<std::uint16_t>(field(0, 4));
  const auto px = static_cast<std::int16_t>(static_cast<std::uint16_t>(field(4, 4)));
  const auto py = static_cast<std::int16_t>(static_cast<std::uint16_t>(field(8, 4)));
  const auto sx = static_cast<std::int16_t>(static_cast<std::uint16_t>(field(12, 4)));
  const auto sy = static_cast<std::int16_t>(static_cast<std::uint16_t>(field(16, 4)));
  const auto rt = static_cast<std::int16_t>(static_cast<std::uint16_t>(field(20, 4)));
  const Color32 colour{static_cast<std::uint8_t>(field(24, 2)), static_cast<std::uint8_t>(field(26, 2)),
                       static_cast<std::uint8_t>(field(28, 2)), static_cast<std::uint8_t>(field(30, 2))};
  const auto bm = static_cast<std::uint8_t>(field(32, 2));
  const auto flags = static_cast<std::uint8_t>(field(34, 2));
  node.id = id;
  node.px = px, node.py = py;
  node.sx = sx, node.sy = sy;
  node.rt = rt;
  node.cl = colour;
  node.bm = bm;
  node.SetFlags(flags);
  node.UpdateMatrix();
  return true;
}

DLayerRoot::DLayerRoot() {
  id = GroupSpecifiedID;
  // The root has a child list from the start, which CountIndex relies on.
  children.emplace();
}

std::shared_ptr<DLayerRoot> DLayerRoot::Create() {
  return std::make_shared<DLayerRoot>();
}

std::shared_ptr<DLayerRoot> DLayerRoot::Create(const std::vector<std::shared_ptr<DecalData>>& layers) {
  auto root = Create();
  root->AddChildren(layers);
  root->CountIndex();
  return root;
}

void DLayerRoot::CountIndex() {
  // The root takes no number, so its first child is 1, and childrenCount ends up as the number of
  // nodes at all depths below it.
  int counter = 0;
  for (const auto& child : *children) child->CountIndex(counter);
  childrenCount = counter;
}

}  // namespace cs
