#pragma once
// The fixed-capacity ring a race records its replay into: once full, each new element overwrites the oldest.
// It wraps a list the caller creates empty and shares, filling it up to MaxLength before it overwrites, so the
// list in storage order plus MaxLength, Head, Tail and Full is the whole persistent form.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace cs {

/// Not full: Head 0, Tail the element count, at most MaxLength. Full: MaxLength elements, Head == Tail, in
/// 0 … MaxLength - 1; the oldest at Head, the newest just before Tail.
template <class K, class T = std::vector<K>>
class CircleList {
 public:
  /// Throws std::invalid_argument "maxLength can not <= 1!" or "Constructor list is not empty!".
  CircleList(std::shared_ptr<T> list, std::int32_t maxLength) : list_(std::move(list)), maxLength_(maxLength) {
    if (maxLength < 2) throw std::invalid_argument("maxLength can not <= 1!");
    if (!list_ || !list_->empty()) throw std::invalid_argument("Constructor list is not empty!");
  }

  /// Continues a stored ring. State read from a file is checked: values that break the invariants throw
  /// std::invalid_argument, so the file read fails instead of indexing outside the list.
  CircleList(std::shared_ptr<T> list, std::int32_t maxLength, std::int32_t head, std::int32_t tail, bool full)
      : list_(std::move(list)), maxLength_(maxLength), head_(head), tail_(tail), full_(full) {
    const auto count = list_ ? static_cast<std::int64_t>(list_->size()) : -1;
    const bool sound = count >= 0 && maxLength >= 2 &&
                       (full ? count == maxLength && head == tail && head >= 0 && head < maxLength
                             : head == 0 && tail == count && tail <= maxLength);
    if (!sound) {
      throw std::invalid_argument("stored ring state is inconsistent: MaxLength " + std::to_string(maxLength) +
                                  ", Head " + std::to_string(head) + ", Tail " + std::to_string(tail) + ", Full " +
                                  (full ? "true" : "false") + ", " + std::to_string(count) + " elements");
    }
  }

  void Add(const K& value) {
    if (full_) {
      (*list_)[static_cast<std::size_t>(tail_)] = value;
      tail_ = (tail_ + 1) % maxLength_;
      head_ = tail_;
    } else if (tail_ < maxLength_) {
      list_->push_back(value);
      ++tail_;
    } else {
      full_ = true;
      (*list_)[0] = value;
      head_ = tail_ = 1;
    }
  }

  /// The index-th element from the oldest; outside the list throws std::out_of_range.
  const K& operator[](std::int32_t index) const { return Item(index); }
  const K& Item(std::int32_t index) const {
    const std::int64_t slot = (static_cast<std::int64_t>(head_) + index) % maxLength_;
    if (slot < 0) throw std::out_of_range("ring index " + std::to_string(index));
    return list_->at(static_cast<std::size_t>(slot));
  }
  std::int32_t Count() const { return static_cast<std::int32_t>(list_->size()); }
  K HeadValue() const { return list_->empty() ? K{} : (*list_)[static_cast<std::size_t>(head_)]; }
  K TailValue() const {
    if (list_->empty()) return K{};
    return tail_ == 0 ? list_->back() : (*list_)[static_cast<std::size_t>(tail_ - 1)];
  }

  /// Empties the ring with a new capacity; a capacity under 2 leaves it so and then throws.
  void Clear(std::int32_t resetMaxLength) {
    list_->clear();
    maxLength_ = resetMaxLength;
    head_ = tail_ = 0;
    full_ = false;
    if (resetMaxLength < 2) throw std::invalid_argument("maxLength can not <= 1!");
  }

  const T& InnerList() const { return *list_; }
  std::int32_t MaxLength() const { return maxLength_; }
  std::int32_t Head() const { return head_; }
  std::int32_t Tail() const { return tail_; }
  bool Full() const { return full_; }

 private:
  std::shared_ptr<T> list_;
  std::int32_t maxLength_;
  std::int32_t head_ = 0;
  std::int32_t tail_ = 0;
  bool full_ = false;
};

}  // namespace cs
