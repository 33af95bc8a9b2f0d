/*
 * Checks how a list view reuses its row items and keeps its selection when new data is bound. The
 * fixture makes one row from a template, hands it to the view as the first item and records the
 * selection events. Bind then replaces the data, and the tests compare items, node counts and
 * events before and after.
 */
#include "ui/framework/list_view.h"

#include "engine/ui/canvas.h"
#include "framework_fixture.h"

namespace cs::test {
namespace {

struct Row {
  int id = 0;
  // The view finds a record's item by this comparison, so two rows with the same id count as the
  // same record.
  bool operator==(const Row&) const = default;
};

class RowItem : public AbstractListItem<Row> {
 public:
  void SetData(const Row& data, int) override { StoreData(data); }
  void SetSelected(bool b) override { StoreSelected(b); }
};

void BuildRow(Node& root) {
  ui::ElementOf(root);
  root.Add<RowItem>();
}

class ListViewTest : public FrameworkTest {
 protected:
  ListViewTest() {
    Node& list = world.SceneRoot().AddChild("List");
    ui::ElementOf(list);
    Template<RowItem> row(BuildRow, "Row");
    origin = &row.Instantiate(list);
    view.Init(*origin, row, true);
    // Logs the flag of each change in order: true where the test asked for a user selection or
    // clicked, false where binding new data caused it.
    view.OnSelectionChanged.Connect([this](bool user) { events.push_back(user); });
  }
  void Bind(std::initializer_list<int> ids) {
    std::vector<Row> rows;
    for (int id : ids) rows.push_back({id});
    view.SetListData(rows);
  }
  RowItem* origin;
  ListView<RowItem, Row> view;
  std::vector<bool> events;
};

TEST_F(ListViewTest, HiddenItemsKeepTheirRecordsAndAreReused) {
  EXPECT_EQ(view.Count(), 0);
  Bind({1, 2, 3, 4, 5});
  Bind({1, 2, 3});
  // Binding fewer records hides the surplus items and does not destroy them, so five remain for
  // three records.
  ASSERT_EQ(view.items.size(), 5u);
  EXPECT_FALSE(view.GetItem(4)->GetNode().Active());
  EXPECT_EQ(view.GetItem(Row{5}), view.GetItem(4));  // a hidden entry is still found with its old record
  const std::size_t nodes = world.NodeCount();
  Bind({6, 7, 8, 9, 10});
  // An unchanged node count proves that the two hidden items were shown again and no new ones were
  // made.
  EXPECT_EQ(world.NodeCount(), nodes);
  EXPECT_EQ(view.GetItem(0), origin);
  view.SetListData({});
  EXPECT_EQ(view.Count(), 0);
}

TEST_F(ListViewTest, TheSelectionFollowsItsRecordAndClearsWhenItIsGone) {
  Bind({1, 2, 3, 4, 5});
  view.SetSelection(Row{5}, true, true);
  view.SetSelection(Row{5}, true, true);  // already selected: no second event
  EXPECT_EQ(events, std::vector<bool>{true});
  Bind({9, 5, 8});
  // Record 5 moved from index 4 to index 1 and the selection went with it, although the old item
  // still exists, hidden.
  EXPECT_EQ(view.SelectedItem(), view.GetItem(1));
  EXPECT_TRUE(view.GetItem(1)->Selected());
  EXPECT_FALSE(view.GetItem(4)->Selected());
  Bind({7});
  EXPECT_EQ(view.SelectedItem(), nullptr);
  // One event for the selection itself, one for the move to another item and one for the record's
  // disappearance.
  EXPECT_EQ(events, (std::vector<bool>{true, false, false}));
}

TEST_F(ListViewTest, ClicksSelectOnceAndUnselectableItemsIgnoreThem) {
  Bind({1, 2});
  view.GetItem(1)->TriggerClick();
  view.GetItem(1)->TriggerClick();
  EXPECT_EQ(events, std::vector<bool>{true});
  EXPECT_TRUE(view.GetItem(1)->Selected());
  view.GetItem(0)->SetSelectable(false);
  view.GetItem(0)->TriggerClick();
  EXPECT_EQ(view.SelectedItem(), view.GetItem(1));
}

}  // namespace
}  // namespace cs::test
