#pragma once
// The combo counter a gymkhana run keeps across its elements.

namespace cs {

/// The gymkhana race's combo multiplier, as its elements (clipping rows, stop boxes) see it.
class ICombo {
 public:
  virtual ~ICombo() = default;
  virtual void AddCombo() = 0;
  virtual void Interrupt() = 0;
  virtual float GetCombo() const = 0;
};

}  // namespace cs
