#pragma once
// An RGBA colour of four bytes, as paints, tints and livery layers store it.
#include "engine/base/fields.h"

#include <cstdint>

namespace cs {

struct Color32 {
  static constexpr bool kValueType = true;

  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 0;

  void Fields(FieldVisitor& v) {
    v("r", r);
    v("g", g);
    v("b", b);
    v("a", a);
  }
  bool operator==(const Color32&) const = default;
};

}  // namespace cs
