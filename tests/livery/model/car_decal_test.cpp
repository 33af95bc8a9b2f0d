/*
 * Checks how a layer tree is turned into bytes or share code text and back, and how a layer's
 * stored integers relate to its matrix. Trees are built with small helpers, encoded, decoded and
 * compared through a text that lists the nodes. Bytes and text fail differently: damaged bytes log
 * an error and give an empty root, an unknown version gives null, and bad digits or too deep
 * nesting in text throw FormatError. A log guard has to exist before the call that logs.
 */
#include "livery/model/car_decal.h"

#include "core/format_error.h"
#include "support/log_guard.h"

#include <gtest/gtest.h>

namespace cs {
namespace {

std::shared_ptr<DecalData> Leaf(std::uint16_t id, std::int16_t px = 0) {
  auto leaf = std::make_shared<DecalData>();
  leaf->id = id;
  leaf->px = px;
  leaf->UpdateMatrix();
  return leaf;
}

std::shared_ptr<DecalData> Group(const std::vector<std::shared_ptr<DecalData>>& children) {
  auto group = std::make_shared<DecalData>();
  group->MakeGroup();
  group->AddChildren(children);
  return group;
}

/// The records and shape of a tree, one text per node, for comparing round trips.
std::string Shape(const DecalData& node) {
  std::string out = std::to_string(node.id) + "," + std::to_string(node.px) + "," + std::to_string(node.rt) + "," +
                    std::to_string(node.cl.g) + "," + std::to_string(node.visible) + std::to_string(node.mirrorY);
  // A leaf has no children list while an empty group has one, so the group prints "[]" and a round
  // trip that turned one into the other would show.
  if (node.children) {
    out += "[";
    for (const auto& child : *node.children) out += Shape(*child) + ";";
    out += "]";
  }
  return out;
}

TEST(CarDecal, OneLeafIsFortyOneBytes) {
  const auto root = DLayerRoot::Create({Leaf(7)});
  const auto bytes = CarDecal::EncodeToBytes(root);
  ASSERT_TRUE(bytes);
  // The sum is a 3-byte header, an 18-byte record for the root, its 2-byte child count and an
  // 18-byte record for the leaf, which carries no count.
  ASSERT_EQ(bytes->size(), 41u);
  EXPECT_EQ((*bytes)[0], 2);
  EXPECT_EQ((*bytes)[1], 1);
  EXPECT_EQ((*bytes)[2], 0);
  EXPECT_EQ((*bytes)[3], 0xFF);   // the root's record: a group id
  EXPECT_EQ((*bytes)[20], 0x01);  // the root's flags: visible
  EXPECT_EQ((*bytes)[21], 1);     // one child
  EXPECT_EQ((*bytes)[23], 7);
  // A root with no layers encodes to no value rather than to a bare header, so the result has to
  // be tested before use.
  EXPECT_FALSE(CarDecal::EncodeToBytes(DLayerRoot::Create()));
}

TEST(CarDecal, LayerBytesRoundTripGroupsAndFlags) {
  auto mirrored = Leaf(3, -530);
  mirrored->mirrorY = true;
  mirrored->visible = false;
  mirrored->cl = {10, 20, 30, 40};
  const auto root = DLayerRoot::Create({Leaf(1), Group({mirrored, Group({}), Leaf(4, 12)}), Leaf(5)});
  EXPECT_EQ(root->childrenCount, 6);
  const auto decoded = CarDecal::Decode(*CarDecal::EncodeToBytes(root));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(Shape(*decoded), Shape(*root));
  EXPECT_EQ(decoded->childrenCount, 6);
  // Indexes run depth first, starting at 1 below the root: the first leaf is 1, the group 2 and
  // its children 3, 4 and 5.
  EXPECT_EQ((*(*decoded->children)[1]->children)[2]->index, 5);
}

TEST(CarDecal, ShortUnknownAndDamagedBytesAreHandled) {
  EXPECT_EQ(CarDecal::Decode(std::vector<std::uint8_t>{2, 0})->childrenCount, 0);
  EXPECT_EQ(CarDecal::Decode(std::vector<std::uint8_t>{3, 0, 0, 0}), nullptr);
  auto bytes = *CarDecal::EncodeToBytes(DLayerRoot::Create({Leaf(1), Leaf(2)}));
  // Only the second leaf is cut, yet the intact first one is dropped as well: the livery comes
  // back whole or empty.
  bytes.resize(bytes.size() - 5);
  {
    test::ExpectedError expected("livery layers unreadable");
    const auto cut = CarDecal::Decode(bytes);
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->childrenCount, 0);
  }
  // A group claiming more children than the bytes could hold is refused before anything is allocated.
  bytes = *CarDecal::EncodeToBytes(DLayerRoot::Create({Leaf(1)}));
  bytes[21] = 0xFF, bytes[22] = 0xFF;
  test::ExpectedError expected("livery layers unreadable");
  EXPECT_EQ(CarDecal::Decode(bytes)->childrenCount, 0);
}

TEST(CarDecal, VersionOneIsReadAsLeavesAndTheHeaderCountIsIgnored) {
  ByteWriter v1;
  v1.Write<std::uint8_t>(1);
  v1.Write<std::uint16_t>(2);
  // Version 1 has no root record and no child counts, just leaves after the header, so 0xFFFF is
  // an ordinary id here and does not start a group.
  for (const std::uint16_t id : {0xFFFF, 9}) {
    DecalData leaf;
    leaf.id = id;
    DecalData::Encode(leaf, v1);
  }
  const auto root = CarDecal::Decode(v1.Buffer());
  ASSERT_EQ(root->childrenCount, 2);
  EXPECT_FALSE((*root->children)[0]->IsGroup());
  EXPECT_EQ((*root->children)[1]->index, 2);

  auto bytes = *CarDecal::EncodeToBytes(DLayerRoot::Create({Leaf(1), Leaf(2), Leaf(3)}));
  bytes[1] = 5;
  EXPECT_EQ(CarDecal::Decode(bytes)->childrenCount, 3);
}

TEST(CarDecal, ALeafWithTheGroupIdIsStoredSoThatTheLiveryReadsBack) {
  // Found by fuzzing: such a leaf (version 1 bytes, or a share code line) was stored without a child count, so
  // the whole livery came back empty.
  ByteWriter v1;
  v1.Write<std::uint8_t>(1);
  v1.Write<std::uint16_t>(2);
  for (const std::uint16_t id : {0xFFFF, 9}) {
    DecalData leaf;
    leaf.id = id;
    DecalData::Encode(leaf, v1);
  }
  const auto fromBytes = CarDecal::Decode(v1.Buffer());
  const auto fromCode = CarDecal::Decode(
      std::string_view("FFFF00000000006400640000FFFFFFFF0001\n000900000000006400640000000000000000\n"));
  for (const auto& root : {fromBytes, fromCode}) {
    const auto stored = *CarDecal::EncodeToBytes(root);
    const auto back = CarDecal::Decode(stored);
    EXPECT_EQ(back->childrenCount, 2);
    EXPECT_EQ(*CarDecal::EncodeToBytes(back), stored);
  }
}

TEST(CarDecal, NestingBeyondTheLimitIsRefusedInBytesAndText) {
  ByteWriter deep;
  deep.Write<std::uint8_t>(2);
  deep.Write<std::uint16_t>(0);
  std::string code;
  // The loop writes two groups more than the limit. In the bytes the first one is the root, which
  // still leaves one too many below it.
  for (int depth = 0; depth <= DecalData::MaxDecodedNesting + 1; ++depth) {
    DecalData group;
    group.id = DecalData::GroupSpecifiedID;
    DecalData::Encode(group, deep);  // a record without children, then its count: one child each
    deep.Write<std::uint16_t>(1);
    code += "FFFF00000000006400640000FFFFFFFF0001\n";
  }
  test::ExpectedError expected("deeper than 1310");
  EXPECT_EQ(CarDecal::Decode(deep.Buffer())->childrenCount, 0);
  EXPECT_THROW(CarDecal::Decode(std::string_view(code)), FormatError);
}

TEST(CarDecal, ShareCodeReadsTheDocumentedLine) {
  const auto root = CarDecal::Decode(std::string_view("07D4FDEE0000006E006EFEF2FFFFFFFF0001 trailing note\n"));
  ASSERT_EQ(root->childrenCount, 1);
  const DecalData& layer = *(*root->children)[0];
  EXPECT_EQ(layer.id, 0x07D4);
  // Numbers are 16-bit two's complement in hex: FDEE is 65006 - 65536 = -530, and FEF2 is 65266 -
  // 65536 = -270.
  EXPECT_EQ(layer.px, -530);
  EXPECT_EQ(layer.sx, 110);
  EXPECT_EQ(layer.rt, -270);
  EXPECT_TRUE(layer.visible);
  EXPECT_EQ(CarDecal::EncodeToString(root.get()), "07D4FDEE0000006E006EFEF2FFFFFFFF0001\n");
}

TEST(CarDecal, ShareCodeRoundTripsAndExportsAGroupWithItsOwnLine) {
  auto inner = Group({Leaf(3), Leaf(4)});
  const auto root = DLayerRoot::Create({Leaf(1), Group({Leaf(2), inner})});
  const std::string code = CarDecal::EncodeToString(root.get());
  EXPECT_EQ(Shape(*CarDecal::Decode(std::string_view(code))), Shape(*root));

  // Encoding a root writes its children only, while a group writes its own line first and then its
  // children between "<" and ">", indented by four spaces.
  EXPECT_EQ(CarDecal::EncodeToString(inner.get()),
            "FFFF00000000006400640000FFFFFFFF0001\n<\n"
            "    000300000000006400640000FFFFFFFF0001\n"
            "    000400000000006400640000FFFFFFFF0001\n>\n");
}

TEST(CarDecal, ShareCodeToleratesLooseLinesButNotBadDigits) {
  // Blank lines, indentation, different line endings and a surplus ">" are all accepted. The last
  // line starts with the field "0x03", which reads as id 3, and it needs no final newline.
  const std::string loose =
      "FFFF00000000006400640000FFFFFFFF0001\n"  // a group line with no "<"
      "  000100000000006400640000FFFFFFFF0001\r\n"
      "\n>\n>\n"
      "000200000000006400640000FFFFFFFF000\n"  // 35 digits: skipped
      "0x0300000000006400640000FFFFFFFF0001\r";
  const auto root = CarDecal::Decode(std::string_view(loose));
  ASSERT_EQ(root->children->size(), 2u);
  EXPECT_EQ((*root->children)[0]->children->size(), 1u);
  EXPECT_EQ((*root->children)[1]->id, 3);
  EXPECT_THROW(CarDecal::Decode(std::string_view(std::string(36, 'Z'))), FormatError);
}

TEST(CarDecal, RevisionNeverReturnsToZero) {
  CarDecal decal;
  decal.revision = 255;
  decal.UpdateData(std::vector<std::uint8_t>{1, 2});
  EXPECT_EQ(decal.revision, 1);
  EXPECT_TRUE(decal.IsEmpty());  // two bytes hold no livery
  decal.UpdateData(CarDecal::EncodeToBytes(DLayerRoot::Create({Leaf(1)})));
  EXPECT_FALSE(decal.IsEmpty());
  EXPECT_EQ(decal.BinaryLength(), 41u);
}

TEST(DecalData, StoredNumbersDriveTheMatrix) {
  DecalData layer;
  EXPECT_TRUE(layer.matrix.isIdentity());
  layer.px = 512;
  layer.rt = 90;
  layer.UpdateMatrix();
  // Positions are stored in 1024ths, so 512 moves by 0.5. The quarter turn takes (1, 0) to (0, 1),
  // which together gives (0.5, 1).
  const Vec2 mapped = layer.matrix.MultiplyPoint(1, 0);
  EXPECT_NEAR(mapped.x, 0.5f, 1e-5f);
  EXPECT_NEAR(mapped.y, 1.0f, 1e-5f);
  // Halves round to the even number, so 1.5 and 2.5 both store 2. 32.0 scales to 32768, one past
  // the 16-bit maximum, and wraps to -32768 instead of being clamped.
  layer.Position({1.5f / 1024, 0});
  EXPECT_EQ(layer.px, 2);
  layer.Position({2.5f / 1024, 32.0f});
  EXPECT_EQ(layer.px, 2);
  EXPECT_EQ(layer.py, -32768);
}

TEST(DecalData, SetMatrixQuantisesAndInvalidatesOnlyAncestors) {
  const auto leaf = Leaf(1);
  const auto group = Group({leaf});
  const auto root = DLayerRoot::Create({group});
  group->IsBoundsInvalid = group->IsIconInvalid = false;
  // Setting the matrix a layer already has leaves the ancestors' cached bounds valid. The flags
  // are cleared above so that only the effect of SetMatrix is seen.
  leaf->SetMatrix(leaf->matrix);
  EXPECT_FALSE(group->IsBoundsInvalid);
  Matrix3x3 target;
  target.SetTRS(0.25f, -0.5f, 30, 1.5f, 2);
  leaf->SetMatrix(target);
  EXPECT_EQ(leaf->px, 256);
  EXPECT_EQ(leaf->py, -512);
  EXPECT_EQ(leaf->rt, 30);
  EXPECT_EQ(leaf->sx, 150);
  EXPECT_EQ(leaf->sy, 200);
  EXPECT_TRUE(group->IsBoundsInvalid);
  EXPECT_FALSE(leaf->IsBoundsInvalid);

  // A mirrored x comes back as a mirrored y turned half way round.
  leaf->SetMatrix(Matrix3x3::Scale(-1, 1));
  // A half turn is diag(-1, -1); with the y scale negated the product is diag(-1, 1), the matrix
  // asked for. The sign therefore always ends up in sy here.
  EXPECT_EQ(leaf->sx, 100);
  EXPECT_EQ(leaf->sy, -100);
  EXPECT_EQ(leaf->rt, 180);
  EXPECT_NEAR(leaf->matrix.m00, -1, 1e-6f);
  EXPECT_NEAR(leaf->matrix.m11, 1, 1e-6f);
}

TEST(DecalData, TreeQueriesDescribeTheirPlace) {
  const auto leaf = Leaf(1);
  const auto emptyOnly = Group({Group({})});
  const auto group = Group({leaf, Leaf(2), Leaf(3)});
  const auto root = DLayerRoot::Create({group, emptyOnly});
  EXPECT_EQ(group->CountString(), ".3");
  EXPECT_EQ(leaf->CountString(), "NA");
  EXPECT_EQ(root->CountString(), "");
  EXPECT_EQ(group->IndexString(), "1<3>");
  // A group that holds only empty groups has depth 0, while the root reaches its leaves through
  // one group, which makes 2.
  EXPECT_EQ(emptyOnly->DeepDepth(), 0);
  EXPECT_EQ(root->DeepDepth(), 2);
  EXPECT_EQ(emptyOnly->FirstSiblingGroup(), group);
  root->IsBoundsInvalid = true;
  group->IsBoundsInvalid = false;
  EXPECT_FALSE(group->IsBoundsInvalidIncludeParent());
  leaf->mirrorX = true;
  leaf->visible = false;
  test::ExpectedError unknown("Can not find decal define with id = ");  // no catalogue here
  const auto copy = group->Clone();
  // The copy starts visible and without the source's x mirror, and its children name the copy as
  // their parent, not the original group.
  EXPECT_TRUE((*copy->children)[0]->visible);
  EXPECT_FALSE((*copy->children)[0]->mirrorX);
  EXPECT_EQ((*copy->children)[0]->parent.lock(), copy);
}

TEST(DecalData, AnEmptyLayerStoredAndReadBackIsShownWithoutLookingForADefinition) {
  const auto emptied = Leaf(5);
  emptied->Replace(nullptr);
  const auto decoded = CarDecal::Decode(*CarDecal::EncodeToBytes(DLayerRoot::Create({emptied, Leaf(0)})));
  ASSERT_EQ(decoded->children->size(), 2u);
  for (const auto& layer : *decoded->children) {
    EXPECT_TRUE(layer->IsEmpty());
    EXPECT_EQ(layer->GetDef(), nullptr);  // any error logged here fails the test
    EXPECT_EQ(layer->iconPath(), std::string());
  }
}

TEST(DecalData, IconCropIsASquareAroundTheBounds) {
  // The result holds the crop's scale in x and y, then its offset. Bounds run from -1 to 1, so a
  // longer side of 1 out of 2 gives a scale of 0.5.
  EXPECT_EQ(DecalData::IconCrop({-1, -1, 2, 2}), Vec4(1, 1, 0, 0));  // the whole buffer
  // A layer in the upper right quarter of the content frame: the crop is half the buffer, moved right and,
  // since the bounds' y runs opposite to the buffer's, down.
  EXPECT_EQ(DecalData::IconCrop({0, 0, 1, 1}), Vec4(0.5f, 0.5f, 0.5f, 0));
  EXPECT_EQ(DecalData::IconCrop({0, 0, 0.5f, 1}).x, 0.5f);  // the longer side decides
  DecalData leaf;
  EXPECT_EQ(leaf.IconRT(), nullptr);
  DecalData group;
  group.MakeGroup();
  group.Dispose();
  EXPECT_EQ(group.IconRT(), nullptr);
}

TEST(Matrix3x3, SingularMatrixHasNoInverse) {
  // A zero determinant yields the zero matrix instead of infinities.
  EXPECT_EQ(Matrix3x3::zero.inverse(), Matrix3x3::zero);
  Matrix3x3 m;
  m.SetTRS(0.3f, 0.2f, 40, 2, -1);
  const Matrix3x3 back = m * m.inverse();
  EXPECT_NEAR(back.m00, 1, 1e-5f);
  EXPECT_NEAR(back.m02, 0, 1e-5f);
  EXPECT_NEAR(back.m11, 1, 1e-5f);
}

}  // namespace
}  // namespace cs
