#pragma once
// A list of item widgets bound to an array of records, made from one template item and reused.
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/scene/template.h"
#include "engine/ui/element.h"
#include "engine/ui/signal.h"

#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace cs {

/// Base of every list item: shows one record of type T and its selected look.
template <class T>
class AbstractListItem : public Component {
 public:
  /// Set by the list view; run by TriggerClick.
  std::function<void(AbstractListItem*)> OnClicked;
  bool selectable = true;

  const T& Data() const { return data_; }
  bool Selected() const { return selected_; }

  /// Shows `data` at list position `index`; must store it with StoreData.
  virtual void SetData(const T& data, int index) = 0;
  /// Shows the selected or normal look; must store it with StoreSelected.
  virtual void SetSelected(bool b) = 0;

  void SetSelectable(bool b) {
    selectable = b;
    if (!b) SetSelected(false);
  }
  void TriggerClick() {
    if (OnClicked && selectable) OnClicked(this);
  }

 protected:
  void StoreData(const T& data) { data_ = data; }
  void StoreSelected(bool b) { selected_ = b; }

 private:
  T data_{};
  bool selected_ = false;
};

/// Raised when the selected item changes: true for the player's click, else the caller's `userOperate`.
using ListSelectionChanged = ui::Signal<bool>;

/// Binds records V to items K (an AbstractListItem<V>). The pool only grows; items past the records are
/// hidden and keep their old records. The items are scene objects under the template item's parent.
template <class K, class V>
class ListView {
 public:
  ListSelectionChanged OnSelectionChanged;

  bool Selectable() const { return selectable_; }
  void SetSelectable(bool selectable) { selectable_ = selectable; }

  /// `originItem` is the scene's template item, which becomes pool entry 0; `prefab` makes further items
  /// like it under the same parent.
  void Init(K& originItem, Template<K> prefab, bool selectable) {
    prefabItem = Ref<K>(originItem);
    prefab_ = std::move(prefab);
    selectable_ = selectable;
    items.push_back(Ref<K>(originItem));
    originItem.SetSelectable(selectable);
    originItem.OnClicked = ClickHandler();
    originItem.GetNode().SetActive(false);
  }

  void SetListData(std::span<const V> records) {
    list.assign(records.begin(), records.end());
    const std::size_t n = list.size();
    std::optional<V> remembered;
    if (selectedItem.Live()) remembered = selectedItem->Data();
    for (std::size_t i = 0; i < n; ++i) {
      if (i >= items.size()) items.push_back(Ref<K>(MakeItem(static_cast<int>(i))));
      K& item = items[i].Get();
      item.GetNode().SetActive(true);
      item.SetData(list[i], static_cast<int>(i));
    }
    for (std::size_t i = n; i < items.size(); ++i) items[i]->GetNode().SetActive(false);
    if (remembered) SetSelection(*remembered, true, false);
  }

  void SetSelection(const V& selectedData, bool fireEvent, bool userOperate) {
    Ref<K> candidate;
    for (std::size_t i = 0; i < list.size() && i < items.size(); ++i) {
      if (list[i] == selectedData) {
        candidate = items[i];
        break;
      }
    }
    if (candidate == selectedItem) return;
    if (selectedItem.Live()) selectedItem->SetSelected(false);
    selectedItem = candidate;
    if (selectedItem.Live()) selectedItem->SetSelected(true);
    if (fireEvent) OnSelectionChanged.Fire(userOperate);
  }

  K* SelectedItem() const { return selectedItem.TryGet(); }
  int Count() const { return static_cast<int>(list.size()); }
  K* GetItem(int i) const { return items.at(static_cast<std::size_t>(i)).TryGet(); }
  /// The first pool entry, hidden ones included, whose record equals `v`.
  K* GetItem(const V& v) const {
    for (const Ref<K>& item : items) {
      if (item.Live() && item->Data() == v) return item.TryGet();
    }
    return nullptr;
  }

  std::vector<Ref<K>> items;
  Ref<K> selectedItem;
  Ref<K> prefabItem;
  std::vector<V> list;

 private:
  std::function<void(AbstractListItem<V>*)> ClickHandler() {
    return [this](AbstractListItem<V>* clicked) { __ItemClicked(clicked); };
  }

  K& MakeItem(int index) {
    Node* parent = prefabItem->GetNode().Parent();
    K& item = prefab_.Instantiate(*parent);
    item.SetSelectable(selectable_);
    Node& node = item.GetNode();
    MoveToSiblingIndex(node, index);
    node.SetLocalScale({1, 1, 1});
    item.OnClicked = ClickHandler();
    return item;
  }

  /// Puts the new item right after the entries made before it, ahead of any other siblings.
  static void MoveToSiblingIndex(Node& node, int index) {
    Node* parent = node.Parent();
    std::vector<Node*> after;
    int position = 0;
    for (Node& sibling : parent->Children()) {
      if (&sibling == &node) continue;
      if (position++ >= index) after.push_back(&sibling);
    }
    for (Node* sibling : after) sibling->SetParent(parent, false);
  }

  void __ItemClicked(AbstractListItem<V>* clicked) {
    Ref<K> hit;
    for (const Ref<K>& item : items) {
      if (!item.Live()) continue;
      const bool isClicked = static_cast<AbstractListItem<V>*>(item.TryGet()) == clicked;
      item->SetSelected(isClicked);
      if (isClicked) hit = item;
    }
    if (hit != selectedItem) {
      selectedItem = hit;
      OnSelectionChanged.Fire(true);
    }
  }

  Template<K> prefab_;
  bool selectable_ = true;
};

}  // namespace cs
