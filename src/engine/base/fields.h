#pragma once
// Records list their fields once, in order; JSON, the wire serializer and copying all walk that list.
//
//   struct ColorData {
//     Color32 body;
//     std::string matPath;
//     void Fields(FieldVisitor& v) { v("body", body); v("matPath", matPath); }
//   };
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace cs {

class FieldVisitor;

template <class T>
concept FieldRecord = requires(T& t, FieldVisitor& v) {
  t.Fields(v);
};

/// A nested record, seen through its field list.
class RecordAccess {
 public:
  virtual void Fields(FieldVisitor& visitor) = 0;
  /// Small values copied whole (vectors, colours: a record with `static constexpr bool kValueType = true`),
  /// as opposed to records with identity. The wire serializer writes the two differently.
  virtual bool IsValueType() const { return false; }

 protected:
  ~RecordAccess() = default;
};

/// A sequence: elements are visited with an empty name.
class ListAccess {
 public:
  virtual std::size_t Size() const = 0;
  virtual void Resize(std::size_t size) = 0;
  virtual void Element(FieldVisitor& visitor, std::size_t index) = 0;
  /// Fixed-size arrays refuse Resize beyond their length; readers stop there.
  virtual bool Resizable() const { return true; }

 protected:
  ~ListAccess() = default;
};

/// A value that may be absent (std::optional, or a null shared_ptr). Absent differs from empty.
class OptionalAccess {
 public:
  virtual bool HasValue() const = 0;
  virtual void Emplace() = 0;
  virtual void Reset() = 0;
  virtual void Value(FieldVisitor& visitor) = 0;

 protected:
  ~OptionalAccess() = default;
};

/// A map keyed by text, in key order.
class MapAccess {
 public:
  virtual std::vector<std::string> Keys() const = 0;
  virtual void Clear() = 0;
  /// Visits the value under key, inserting a default one first when it is missing.
  virtual void Value(FieldVisitor& visitor, const std::string& key) = 0;

 protected:
  ~MapAccess() = default;
};

/// Walks a record's fields. Readers fill the existing object, so fields they do not meet keep their values.
class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;

  /// True for visitors that write into the record (JSON reader, decoders); false for ones that read it.
  virtual bool Filling() const = 0;

  virtual void Visit(std::string_view name, bool& value) = 0;
  virtual void Visit(std::string_view name, std::int8_t& value) = 0;
  virtual void Visit(std::string_view name, std::uint8_t& value) = 0;
  virtual void Visit(std::string_view name, std::int16_t& value) = 0;
  virtual void Visit(std::string_view name, std::uint16_t& value) = 0;
  virtual void Visit(std::string_view name, std::int32_t& value) = 0;
  virtual void Visit(std::string_view name, std::uint32_t& value) = 0;
  virtual void Visit(std::string_view name, std::int64_t& value) = 0;
  virtual void Visit(std::string_view name, std::uint64_t& value) = 0;
  virtual void Visit(std::string_view name, float& value) = 0;
  virtual void Visit(std::string_view name, double& value) = 0;
  virtual void Visit(std::string_view name, std::string& value) = 0;
  virtual void VisitRecord(std::string_view name, RecordAccess& record) = 0;
  virtual void VisitList(std::string_view name, ListAccess& list) = 0;
  virtual void VisitOptional(std::string_view name, OptionalAccess& value) = 0;
  virtual void VisitMap(std::string_view name, MapAccess& map) = 0;
  /// Enumerations arrive as their integer type unless a visitor that must tell them apart (the wire serializer
  /// keeps them in one byte) returns true here; it then reads or sets `value`, the enumeration's integer.
  virtual bool VisitEnum(std::string_view /*name*/, std::int64_t& /*value*/) { return false; }

  template <class T>
  void operator()(std::string_view name, T& value);

  /// A public field that the save file leaves out but the wire and replays carry.
  template <class T>
  void NotSaved(std::string_view name, T& value) {
    if (!SkipsNotSaved()) (*this)(name, value);
  }
  /// True for the save file's visitors (JSON), which pass over `NotSaved` fields.
  virtual bool SkipsNotSaved() const { return false; }
};

namespace fields_detail {

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsShared : std::false_type {};
template <class T>
struct IsShared<std::shared_ptr<T>> : std::true_type {};
template <class T>
struct IsStringMap : std::false_type {};
template <class T, class C, class A>
struct IsStringMap<std::map<std::string, T, C, A>> : std::true_type {};
template <class T>
struct IsArray : std::false_type {};
template <class T, std::size_t N>
struct IsArray<std::array<T, N>> : std::true_type {};

template <class T>
struct IsGlmVector : std::false_type {};
template <glm::length_t N, class T, glm::qualifier Q>
struct IsGlmVector<glm::vec<N, T, Q>> : std::true_type {};
template <class T, glm::qualifier Q>
struct IsGlmVector<glm::qua<T, Q>> : std::true_type {};

/// GLM vectors and quaternions are records of "x", "y", "z", "w".
template <class V>
class GlmOf final : public RecordAccess {
 public:
  explicit GlmOf(V& value) : value_(value) {}
  void Fields(FieldVisitor& visitor) override;
  bool IsValueType() const override { return true; }

 private:
  V& value_;
};

template <class R>
class RecordOf final : public RecordAccess {
 public:
  explicit RecordOf(R& record) : record_(record) {}
  void Fields(FieldVisitor& visitor) override { record_.Fields(visitor); }
  bool IsValueType() const override {
    if constexpr (requires { R::kValueType; }) {
      return R::kValueType;
    } else {
      return false;
    }
  }

 private:
  R& record_;
};

template <class V>
class VectorOf final : public ListAccess {
 public:
  explicit VectorOf(V& vector) : vector_(vector) {}
  std::size_t Size() const override { return vector_.size(); }
  void Resize(std::size_t size) override { vector_.resize(size); }
  void Element(FieldVisitor& visitor, std::size_t index) override { visitor({}, vector_[index]); }

 private:
  V& vector_;
};

template <class A>
class ArrayOf final : public ListAccess {
 public:
  explicit ArrayOf(A& array) : array_(array) {}
  std::size_t Size() const override { return array_.size(); }
  void Resize(std::size_t) override {}
  bool Resizable() const override { return false; }
  void Element(FieldVisitor& visitor, std::size_t index) override { visitor({}, array_[index]); }

 private:
  A& array_;
};

template <class O>
class OptionalOf final : public OptionalAccess {
 public:
  explicit OptionalOf(O& value) : value_(value) {}
  bool HasValue() const override { return static_cast<bool>(value_); }
  void Emplace() override {
    if constexpr (IsShared<O>::value) {
      value_ = std::make_shared<typename O::element_type>();
    } else {
      value_.emplace();
    }
  }
  void Reset() override { value_.reset(); }
  void Value(FieldVisitor& visitor) override { visitor({}, *value_); }

 private:
  O& value_;
};

template <class M>
class MapOf final : public MapAccess {
 public:
  explicit MapOf(M& map) : map_(map) {}
  std::vector<std::string> Keys() const override {
    std::vector<std::string> keys;
    keys.reserve(map_.size());
    for (const auto& entry : map_) keys.push_back(entry.first);
    return keys;
  }
  void Clear() override { map_.clear(); }
  void Value(FieldVisitor& visitor, const std::string& key) override { visitor({}, map_[key]); }

 private:
  M& map_;
};

}  // namespace fields_detail

/// Picks the visit for a field's type: numbers, texts, enums (as their integer type), records, lists,
/// fixed arrays, optionals, shared records (null is absent) and text-keyed maps.
template <class T>
void FieldVisitor::operator()(std::string_view name, T& value) {
  using namespace fields_detail;
  if constexpr (std::is_enum_v<T>) {
    using Raw = std::underlying_type_t<T>;
    auto wide = static_cast<std::int64_t>(static_cast<Raw>(value));
    if (VisitEnum(name, wide)) {
      if (Filling()) value = static_cast<T>(static_cast<Raw>(wide));
      return;
    }
    auto raw = static_cast<Raw>(value);
    (*this)(name, raw);
    if (Filling()) value = static_cast<T>(raw);
  } else if constexpr (std::is_same_v<T, char>) {
    auto raw = static_cast<std::int8_t>(value);
    Visit(name, raw);
    value = static_cast<char>(raw);
  } else if constexpr (std::is_arithmetic_v<T> || std::is_same_v<T, std::string>) {
    Visit(name, value);
  } else if constexpr (IsGlmVector<T>::value) {
    GlmOf<T> access(value);
    VisitRecord(name, access);
  } else if constexpr (FieldRecord<T>) {
    RecordOf<T> access(value);
    VisitRecord(name, access);
  } else if constexpr (IsVector<T>::value) {
    VectorOf<T> access(value);
    VisitList(name, access);
  } else if constexpr (IsArray<T>::value) {
    ArrayOf<T> access(value);
    VisitList(name, access);
  } else if constexpr (IsOptional<T>::value || IsShared<T>::value) {
    OptionalOf<T> access(value);
    VisitOptional(name, access);
  } else if constexpr (IsStringMap<T>::value) {
    MapOf<T> access(value);
    VisitMap(name, access);
  } else {
    static_assert(sizeof(T) == 0, "this type has no field visit: give it a Fields(FieldVisitor&) member");
  }
}

template <class V>
void fields_detail::GlmOf<V>::Fields(FieldVisitor& visitor) {
  static constexpr std::string_view kNames[] = {"x", "y", "z", "w"};
  for (glm::length_t i = 0; i < V::length(); ++i) visitor(kNames[i], value_[i]);
}

}  // namespace cs
