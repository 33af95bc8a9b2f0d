#pragma once
// One node of a livery tree: a leaf places one catalogue image on the car's texture, a group holds further
// layers and is placed like one image. The tree owns its nodes through the child lists; `parent` is a back link.
// Positions are in 1/1024 of a target unit (the target spans -1..1), scales in percent, rotations in degrees.
#include "core/color32.h"
#include "core/math_utils.h"
#include "engine/render/command_list.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"
#include "livery/model/matrix3x3.h"
#include "wire/byte_stream.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cs {

class DecalDefine;

/// How a layer finds its catalogue entry. The game database sits above the livery model, so it installs this.
struct DecalCatalogue {
  std::function<const DecalDefine*(std::uint32_t id)> find;
  std::function<std::uint32_t(const DecalDefine&)> idOf;
  std::function<std::string(const DecalDefine&)> pathOf;
};

class DecalData : public std::enable_shared_from_this<DecalData> {
 public:
  static constexpr float PK = 1024.0f;
  static constexpr float SK = 100.0f;
  static constexpr float RK = 1.0f;
  static constexpr std::uint16_t GroupSpecifiedID = 0xFFFF;
  /// Ancestors a leaf may have, the root included: a tree nests at most 7 groups in the editor.
  static constexpr int MaxSupportParentCount = 8;
  /// Deepest nesting the decoders accept from bytes or pasted text (no tree the game accepts is deeper).
  static constexpr int MaxDecodedNesting = 1310;
  static inline int icon_rt_count = 0;

  std::uint16_t id = 0;
  std::int16_t px = 0, py = 0;
  std::int16_t sx = 100, sy = 100;
  std::int16_t rt = 0;
  Color32 cl{255, 255, 255, 255};
  std::uint8_t bm = 0;
  bool visible = true;
  bool mirrorX = false;
  bool mirrorY = false;
  bool mipmap = false;
  std::weak_ptr<DecalData> parent;
  /// Present exactly on groups.
  std::optional<std::vector<std::shared_ptr<DecalData>>> children;
  std::int32_t index = 0;
  std::int32_t childrenCount = 0;
  bool focusMode = false;
  std::int32_t focusBG = 0;
  Matrix3x3 matrix = Matrix3x3::identity;
  bool IsIconInvalid = false;
  bool IsBoundsInvalid = false;
  /// Groups: the 64x64 icon, made on demand.
  std::shared_ptr<RenderTexture> iconRT;
  bool disposed = false;
  Rect bounds;
  bool need_update_matrix = true;
  /// Cached catalogue entry; null with `defResolved` set is the empty definition.
  const DecalDefine* def = nullptr;
  bool defResolved = false;

  virtual ~DecalData();

  static void SetCatalogue(DecalCatalogue catalogue);

  static std::shared_ptr<DecalData> CreateData(const DecalDefine* definition);
  static std::shared_ptr<DecalData> CreateEmpty();

  bool IsGroup() const { return children.has_value(); }
  bool IsRoot() const { return parent.expired(); }
  bool IsRootChild() const;
  bool IsEmpty() const { return id == 0; }
  int ParentCount() const;
  int DeepDepth() const;
  std::shared_ptr<DecalData> FirstSiblingGroup() const;
  std::shared_ptr<DecalData> NextSibling() const;
  std::int32_t IndexOfAll() const { return index; }
  /// "12" for a leaf, "12<3>" for a group.
  std::string IndexString() const;
  /// "NA" for a leaf, "" for the root, the parent's text then "." and the descendant count for a group.
  std::string CountString() const;

  Vec2 Position() const { return Vec2(px, py) / PK; }
  Vec2 Scale() const { return Vec2(sx, sy) / SK; }
  float Rotate() const { return static_cast<float>(rt); }
  /// Store the quantised values (ties to even, wrapping at 16 bits), then UpdateMatrix.
  void Position(Vec2 position);
  void Scale(Vec2 scale);
  void Rotate(float degrees);

  Matrix3x3 MatrixGlobal() const;
  /// From this node's frame to the content frame of `ancestor`.
  Matrix3x3 MatrixRelatvie(const DecalData* ancestor) const;
  bool IsBoundsInvalidIncludeParent() const;

  /// A leaf's definition path; a group's first leaf's, down through first children; none for an empty group.
  std::optional<std::string> iconPath();
  /// "Part/" and the definition's path without its extension.
  std::string texturePath();
  /// The cached definition, else the catalogue's; an unknown id logs, becomes 0 and gets the empty definition.
  const DecalDefine* GetDef();

  void UpdateMatrix();
  /// Takes the matrix's quantised position, rotation and scale; the stored matrix is rebuilt from them.
  void SetMatrix(const Matrix3x3& m);

  void InsertChild(std::size_t position, std::shared_ptr<DecalData> child);
  void AddChild(std::shared_ptr<DecalData> child);
  void AddChildren(const std::vector<std::shared_ptr<DecalData>>& list);
  void RemoveChild(const std::shared_ptr<DecalData>& child, bool dispose);
  int IndexOfChild(const DecalData* child) const;
  void MakeGroup();
  void Clear();
  void Replace(const DecalDefine* definition);

  void InvalidateIcon();
  void InvalidateBounds();
  void InvalidateParentIcon();
  void InvalidateParentBounds();
  void ValidateBounds() { IsBoundsInvalid = false; }

  /// Pre-order numbering: the counter grows by one per node; groups count their descendants.
  void CountIndex(int& counter);
  /// Appends the subtree's leaves in pre-order.
  void RawList(std::vector<std::shared_ptr<DecalData>>& list);
  /// Releases the group icon of this node and of every descendant.
  void Dispose();
  void CheckCreateIfDisposed();

  static constexpr int kIconSize = 64;  // pixels
  /// A group's icon, made (8-bit RGBA, no depth) on first use; none for a leaf or a disposed node.
  std::shared_ptr<RenderTexture> IconRT();
  /// Records clearing the icon to transparent black and marks it valid.
  void RenderEmptyIcon(CommandList& list);
  /// Records a square crop of the group buffer around the group's bounds into the icon and marks it valid.
  /// `copy` samples "_MainTex" through the scale and offset in "_MainTex_ST"; `quad` covers the target.
  void RenderIcon(CommandList& list, const std::shared_ptr<RenderTexture>& groupBuffer, const Material& copy,
                  const std::shared_ptr<Mesh>& quad);
  /// The buffer read by icon coordinate (u, v): (u·s + x, v·s + y), as (s, s, x, y), for bounds in the group's
  /// content frame where the buffer spans -1..1 (the bounds' y axis runs opposite to the buffer's).
  static Vec4 IconCrop(const Rect& bounds);
  /// A visible, unmirrored copy without mip generation; groups are copied with their children.
  std::shared_ptr<DecalData> Clone();

  /// The 18-byte layer record, and for a group its child count and children.
  static void Encode(const DecalData& node, ByteWriter& writer);
  static void DecodeV1(DecalData& node, ByteReader& reader);
  /// `depth` is the node's number of ancestors; deeper nesting than MaxDecodedNesting throws.
  static void DecodeV2(DecalData& node, ByteReader& reader, int depth = 0);
  /// Appends the share-code lines of the node's subtree.
  static void Encode(const DecalData& node, std::string& builder, int indent);
  /// Fills the node from one trimmed share-code line; false when it holds fewer than 36 characters.
  /// Throws FormatError when a field is not hexadecimal.
  static bool Decode(DecalData& node, std::string_view line);
  /// The 18-byte layer record alone.
  void WriteRecord(ByteWriter& writer) const;

 protected:
  void ReadRecord(ByteReader& reader);
  std::uint8_t Flags() const;
  void SetFlags(std::uint8_t flags);
};

/// The root of every livery tree: always a group, with the identity matrix.
class DLayerRoot : public DecalData {
 public:
  DLayerRoot();
  static std::shared_ptr<DLayerRoot> Create();
  /// Adopts the layers in order and numbers the tree.
  static std::shared_ptr<DLayerRoot> Create(const std::vector<std::shared_ptr<DecalData>>& layers);
  /// Numbers the whole tree; childrenCount becomes the number of layers and groups.
  void CountIndex();
};

}  // namespace cs
