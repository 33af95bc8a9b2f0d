/*
 * Checks how the owned-rims list groups rims into cells and how it handles selection and disabled
 * cells, using a bare World that is never stepped. The fixture registers the two cell templates,
 * builds the list and records its click callback in events. Both tests fill the list through
 * SetOwnedRims, whose second argument becomes the first selection, and then look at the cells in
 * ownedItems.
 */
#include "garage/layouts/item_pane_layout.h"
#include "garage/ui_part_item.h"
#include "garage/ui_part_item_list.h"

#include "data/part_data.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/scene/world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cs {
namespace {

// The fitted flag is derived from the position, so the two cannot disagree: leaving fittedAt at NA
// gives a spare.
std::shared_ptr<RimData> Rim(const std::string& path, int colour, PositionType fittedAt = PositionType::NA) {
  auto rim = std::make_shared<RimData>();
  rim->path = path;
  rim->colorIndex = colour;
  rim->equiped = fittedAt != PositionType::NA;
  rim->equipedPosition = fittedAt;
  return rim;
}

class PartItemListTest : public testing::Test {
 protected:
  PartItemListTest() {
    resources.AddTemplate(kPartItemTemplate, BuildPartItem);
    resources.AddTemplate(kPartItemSpliterTemplate, BuildPartItemSpliter);
    Node& node = world.SceneRoot().AddChild("List");
    list = &node.Add<UI_PartItemList>();
    list->itemTemplate = Template<UI_PartItem>(kPartItemTemplate);
    list->spliterTemplate = Template<UI_PartItemSpliter>(kPartItemSpliterTemplate);
    // Keeping the cell's address lets a test check both how many events came and which cell raised
    // them.
    list->OnItemClicked = [this](UI_PartItem* cell) { events.push_back(cell); };
  }

  /// The position labels a cell shows, in its corner label and the copies beside it.
  static std::vector<std::string> Labels(UI_PartItem& cell) {
    std::vector<std::string> labels;
    for (Node& child : cell.GetNode().Children()) {
      auto* corner = child.Get<UI_PartItemCornerText>();
      if (corner && child.Active() && corner->text.Live()) labels.push_back(corner->text->GetText());
    }
    // Sorting frees the comparison from child order, so expected labels must be written in
    // alphabetical order, as in FL, FR, RL, RR.
    std::sort(labels.begin(), labels.end());
    return labels;
  }

  // Declaration order matters: world is built from resources and has to be destroyed before it.
  Resources resources;
  World world{resources};
  UI_PartItemList* list = nullptr;
  std::vector<UI_PartItem*> events;
};

TEST_F(PartItemListTest, EqualRimsShareOneCellLabelledByWheelOrCountedAsSpares) {
  struct Case {
    const char* name;
    std::vector<std::shared_ptr<RimData>> rims;
    std::vector<std::vector<std::string>> labels;  // per cell
  };
  // Spares with equal path and colour share a cell, which shows their number only when there is
  // more than one: three give "3", a single one gives no label. Fitted rims share a cell too, with
  // one label for each wheel.
  const std::vector<Case> cases = {
      {"one fitted, three spares of the same look",
       {Rim("_Rims/A", 0, PositionType::FL), Rim("_Rims/A", 0), Rim("_Rims/A", 0), Rim("_Rims/A", 0)},
       {{"FL"}, {"3"}}},
      {"four fitted alike",
       {Rim("_Rims/A", 0, PositionType::FL), Rim("_Rims/A", 0, PositionType::FR), Rim("_Rims/A", 0, PositionType::RL),
        Rim("_Rims/A", 0, PositionType::RR)},
       {{"FL", "FR", "RL", "RR"}}},
      {"a spare of another colour stays apart",
       {Rim("_Rims/A", 0, PositionType::FL), Rim("_Rims/A", 1), Rim("_Rims/A", 0)},
       {{"FL"}, {}, {}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same list is refilled for each case, so the size check below also proves that the
    // previous cells are gone.
    list->SetOwnedRims(c.rims, c.rims.front());
    ASSERT_EQ(list->ownedItems.size(), c.labels.size());
    for (std::size_t i = 0; i < c.labels.size(); ++i) EXPECT_EQ(Labels(*list->ownedItems[i]), c.labels[i]) << i;
    // The fitted group is the selected cell, quietly.
    ASSERT_TRUE(list->selectedItem.Live());
    EXPECT_EQ(list->selectedItem->rimData, c.rims.front());
    EXPECT_TRUE(events.empty());
  }
}

TEST_F(PartItemListTest, SelectionRaisesOneEventAndDisabledCellsIgnoreTaps) {
  const std::vector<std::shared_ptr<RimData>> rims = {Rim("_Rims/A", 0, PositionType::FL),
                                                      Rim("_Rims/B", 0, PositionType::FR), Rim("_Rims/C", 0)};
  list->SetOwnedRims(rims, rims[0]);
  ASSERT_EQ(list->ownedItems.size(), 3u);
  UI_PartItem& fl = *list->ownedItems[0];
  UI_PartItem& fr = *list->ownedItems[1];
  UI_PartItem& spare = *list->ownedItems[2];

  list->DisableOtherRimItems(&fl);
  EXPECT_FALSE(fl.Disabled());
  EXPECT_TRUE(fr.Disabled());  // fitted at another wheel
  EXPECT_FALSE(spare.Disabled());

  ui::PointerEvent tap;
  fr.OnPointerClick(tap);
  EXPECT_TRUE(events.empty());
  fl.OnPointerClick(tap);  // already selected
  // Selecting the current cell directly has to stay as silent as tapping it.
  list->SetSelectedItem(&fl, true);
  EXPECT_TRUE(events.empty());
  spare.OnPointerClick(tap);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0], &spare);
  EXPECT_TRUE(spare.Selected());
  EXPECT_FALSE(fl.Selected());
}

}  // namespace
}  // namespace cs
