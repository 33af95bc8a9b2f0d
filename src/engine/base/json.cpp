/*
 * Turns values into JSON text and back by walking their fields with two visitors. Writing builds
 * an nlohmann document in memory and dumps it; reading parses the text into a JsonValue and looks
 * up what each visited field asks for. Both visitors keep a stack whose top says where the next
 * value goes or comes from, and nested records, lists, optionals and maps push a level and pop it
 * when done. The reader stores its first error, after which every lookup yields nothing and the
 * rest of the walk changes no plain value.
 */
#include "engine/base/json.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <type_traits>
#include <vector>

namespace cs {
namespace {

using Json = nlohmann::ordered_json;

/// A finite float as the double whose shortest text is the float's shortest text, so that 0.1f writes "0.1".
double ShortestDouble(float value) {
  const std::string text = fmt::format("{}", value);
  // The plain conversion stands if the text cannot be parsed. Widened directly, 0.1f would be
  // written with the digits of its binary value, 0.10000000149011612.
  double result = value;
  std::from_chars(text.data(), text.data() + text.size(), result);  // never the locale's decimal point
  return result;
}

// Builds the document as the fields are visited. Frames point into the tree, and adding a member
// or element may move its siblings, so a child's frame must be popped before anything else is
// added to its parent.
class JsonWriter final : public FieldVisitor {
 public:
  bool SkipsNotSaved() const override { return true; }
  // The root is a slot, so the outermost value replaces the whole document and its name is not
  // used.
  explicit JsonWriter(Json& root) { stack_.push_back({&root, Kind::Slot}); }

  bool Filling() const override { return false; }

  void Visit(std::string_view name, bool& value) override { Put(name, value); }
  void Visit(std::string_view name, std::int8_t& value) override { Put(name, value); }
  void Visit(std::string_view name, std::uint8_t& value) override { Put(name, value); }
  void Visit(std::string_view name, std::int16_t& value) override { Put(name, value); }
  void Visit(std::string_view name, std::uint16_t& value) override { Put(name, value); }
  void Visit(std::string_view name, std::int32_t& value) override { Put(name, value); }
  void Visit(std::string_view name, std::uint32_t& value) override { Put(name, value); }
  void Visit(std::string_view name, std::int64_t& value) override { Put(name, value); }
  void Visit(std::string_view name, std::uint64_t& value) override { Put(name, value); }
  void Visit(std::string_view name, float& value) override {
    // JSON has no NaN or infinity, so both become null, which the reader turns into NaN.
    Put(name, std::isfinite(value) ? Json(ShortestDouble(value)) : Json(nullptr));
  }
  void Visit(std::string_view name, double& value) override {
    Put(name, std::isfinite(value) ? Json(value) : Json(nullptr));
  }
  void Visit(std::string_view name, std::string& value) override { Put(name, value); }

  void VisitRecord(std::string_view name, RecordAccess& record) override {
    // The empty object is placed before the fields are visited, so a record without fields is
    // still written as {}.
    Json& object = Put(name, Json::object());
    stack_.push_back({&object, Kind::Object});
    record.Fields(*this);
    stack_.pop_back();
  }
  void VisitList(std::string_view name, ListAccess& list) override {
    Json& array = Put(name, Json::array());
    stack_.push_back({&array, Kind::Array});
    // With an array frame on top, each value an element writes is appended and its name is
    // ignored.
    for (std::size_t i = 0; i < list.Size(); ++i) list.Element(*this, i);
    stack_.pop_back();
  }
  void VisitOptional(std::string_view name, OptionalAccess& value) override {
    // Null goes in first and stays when there is no value. Otherwise the slot frame makes the
    // inner value overwrite it, so an optional adds no nesting of its own.
    Json& slot = Put(name, nullptr);
    if (!value.HasValue()) return;
    stack_.push_back({&slot, Kind::Slot});
    value.Value(*this);
    stack_.pop_back();
  }
  void VisitMap(std::string_view name, MapAccess& map) override {
    Json& object = Put(name, Json::object());
    for (const std::string& key : map.Keys()) {
      // Looking up a new key creates a null member, which the slot frame then lets the map's value
      // replace.
      stack_.push_back({&object[key], Kind::Slot});
      map.Value(*this, key);
      stack_.pop_back();
    }
  }

 private:
  // A slot is overwritten, an object gains a named member and an array gains an element at its
  // end.
  enum class Kind { Slot, Object, Array };
  struct Frame {
    Json* json;
    Kind kind;
  };

  // Stores the value where the top frame says and returns a reference to it inside the tree. The
  // reference holds only until the same container gains another entry.
  Json& Put(std::string_view name, Json value) {
    Frame& top = stack_.back();
    switch (top.kind) {
      case Kind::Object: {
        Json& member = (*top.json)[std::string(name)];
        member = std::move(value);
        return member;
      }
      case Kind::Array:
        top.json->push_back(std::move(value));
        return top.json->back();
      case Kind::Slot:
        break;
    }
    *top.json = std::move(value);
    return *top.json;
  }

  // Holds at least the root frame, so Put can read the top without a check.
  std::vector<Frame> stack_;
};

// Fills a value from a parsed document. A field the document lacks keeps what it had, so defaults
// set beforehand survive; a field of the wrong type records an error that names its path.
class JsonReader final : public FieldVisitor {
 public:
  bool SkipsNotSaved() const override { return true; }
  // The root frame is not an object frame, so the first visit gets the document itself whatever
  // name it passes.
  explicit JsonReader(const JsonValue& root) { stack_.push_back({&root, false}); }

  bool Filling() const override { return true; }
  const std::string& Error() const { return error_; }

  void Visit(std::string_view name, bool& value) override {
    if (const JsonValue* node = Find(name)) {
      // Only true and false are accepted; 0, 1 and "true" are reported as mismatches.
      if (node->IsBool()) {
        value = node->AsBool();
      } else {
        Mismatch(name, "a boolean", *node);
      }
    }
  }
  void Visit(std::string_view name, std::int8_t& value) override { ReadInteger(name, value); }
  void Visit(std::string_view name, std::uint8_t& value) override { ReadInteger(name, value); }
  void Visit(std::string_view name, std::int16_t& value) override { ReadInteger(name, value); }
  void Visit(std::string_view name, std::uint16_t& value) override { ReadInteger(name, value); }
  void Visit(std::string_view name, std::int32_t& value) override { ReadInteger(name, value); }
  void Visit(std::string_view name, std::uint32_t& value) override { ReadInteger(name, value); }
  void Visit(std::string_view name, std::int64_t& value) override { ReadInteger(name, value); }
  void Visit(std::string_view name, std::uint64_t& value) override { ReadInteger(name, value); }
  void Visit(std::string_view name, float& value) override { ReadReal(name, value); }
  void Visit(std::string_view name, double& value) override { ReadReal(name, value); }
  void Visit(std::string_view name, std::string& value) override {
    if (const JsonValue* node = Find(name)) {
      if (node->IsString()) {
        value = node->AsString();
      } else {
        Mismatch(name, "a text", *node);
      }
    }
  }

  void VisitRecord(std::string_view name, RecordAccess& record) override {
    const JsonValue* node = Find(name);
    if (!node) return;
    if (!node->IsObject()) return Mismatch(name, "an object", *node);
    // The object frame makes the record's fields look themselves up by name in this node.
    Enter(name, node, true);
    record.Fields(*this);
    Leave();
  }
  void VisitList(std::string_view name, ListAccess& list) override {
    const JsonValue* node = Find(name);
    if (!node) return;
    if (!node->IsArray()) return Mismatch(name, "an array", *node);
    const std::vector<JsonValue>& items = node->Items();
    if (list.Resizable()) list.Resize(items.size());
    // A list of fixed size reads only what both sides have: of 5 items a list of 3 takes the first
    // 3, and with 2 items its third element keeps its value.
    const std::size_t count = std::min(items.size(), list.Size());
    Enter(name, nullptr, false);
    for (std::size_t i = 0; i < count && error_.empty(); ++i) {
      // One frame serves all elements. It is fetched through back() each time because nested
      // visits push frames and may move the stack's storage.
      stack_.back().node = &items[i];
      stack_.back().index = i;
      list.Element(*this, i);
    }
    Leave();
  }
  void VisitOptional(std::string_view name, OptionalAccess& value) override {
    const JsonValue* node = Find(name);
    if (!node) return;
    if (node->IsNull()) return value.Reset();
    // An existing value is kept and filled in place, so the fields the document leaves out are not
    // reset. Null clears the optional, while a missing field leaves it as it was.
    if (!value.HasValue()) value.Emplace();
    Enter(name, node, false);
    value.Value(*this);
    Leave();
  }
  void VisitMap(std::string_view name, MapAccess& map) override {
    const JsonValue* node = Find(name);
    if (!node) return;
    if (!node->IsObject()) return Mismatch(name, "an object", *node);
    // Cleared only after the type check, so a mismatch leaves the old entries alone. Unlike a
    // record, a map keeps nothing that the document does not list.
    map.Clear();
    Enter(name, nullptr, false);
    for (const auto& [key, member] : node->Members()) {
      if (!error_.empty()) break;
      stack_.back().node = &member;
      stack_.back().key = &key;
      map.Value(*this, key);
    }
    Leave();
  }

 private:
  /// One level of the walk. An object frame looks fields up by name; any other frame is the value itself.
  struct Frame {
    // In a list or map frame this is null until the loop sets it to the current element.
    const JsonValue* node;
    bool object;
    std::string_view name;             // how the parent named this level, for error paths
    std::size_t index = SIZE_MAX;      // the element being read, in a list
    const std::string* key = nullptr;  // the key being read, in a map
  };

  const JsonValue* Find(std::string_view name) const {
    // After an error each lookup returns null, which the callers treat like a missing field. This
    // stops the reading without a check in every Visit.
    if (!error_.empty()) return nullptr;
    const Frame& top = stack_.back();
    if (!top.object) return top.node;
    return top.node->Find(name);
  }

  void Enter(std::string_view name, const JsonValue* node, bool object) { stack_.push_back({node, object, name}); }
  void Leave() { stack_.pop_back(); }

  // Names the place of an error from the frames and the field being read. A frame "units" at index
  // 2 and a last name "hp" give units[2].hp; a map frame adds its key in brackets and quotes.
  std::string Path(std::string_view last) const {
    std::string path;
    // Starts at 1 because the root frame has no name.
    for (std::size_t i = 1; i < stack_.size(); ++i) {
      const Frame& frame = stack_[i];
      if (!frame.name.empty()) {
        if (!path.empty()) path += '.';
        path += frame.name;
      }
      if (frame.index != SIZE_MAX) path += fmt::format("[{}]", frame.index);
      if (frame.key) path += fmt::format("[\"{}\"]", *frame.key);
    }
    if (!last.empty()) {
      if (!path.empty()) path += '.';
      path += last;
    }
    // Nothing is named when the outermost value itself has the wrong type and was visited without
    // a name.
    return path.empty() ? "the document" : path;
  }

  void Mismatch(std::string_view name, std::string_view expected, const JsonValue& found) {
    if (error_.empty()) error_ = fmt::format("{}: expected {}, found {}", Path(name), expected, found.TypeName());
  }

  template <class Int>
  void ReadInteger(std::string_view name, Int& value) {
    const JsonValue* node = Find(name);
    if (!node) return;
    using Limits = std::numeric_limits<Int>;
    if constexpr (std::is_signed_v<Int>) {
      std::optional<std::int64_t> exact = node->AsInt64();
      // Only a number stored as a double gets this second try, so 10.0 is accepted for 10. The
      // range check below then applies to both forms.
      if (!exact && node->GetType() == JsonValue::Type::Double) exact = WholeDouble<std::int64_t>(node->AsDouble());
      if (exact && *exact >= Limits::min() && *exact <= Limits::max()) {
        value = static_cast<Int>(*exact);
        return;
      }
    } else {
      std::optional<std::uint64_t> exact = node->AsUInt64();
      if (!exact && node->GetType() == JsonValue::Type::Double) exact = WholeDouble<std::uint64_t>(node->AsDouble());
      if (exact && *exact <= Limits::max()) {
        value = static_cast<Int>(*exact);
        return;
      }
    }
    if (node->IsNumber()) {
      if (error_.empty()) {
        // A number that is fractional or out of range gets its own message with the limits: 300
        // for an int8 reports -128 to 127. The unary plus widens small types to int for
        // formatting.
        error_ = fmt::format("{}: expected a whole number from {} to {}, found {}", Path(name), +Limits::min(),
                             +Limits::max(), node->AsDouble());
      }
      return;
    }
    Mismatch(name, "a whole number", *node);
  }

  /// Hand-edited files sometimes write 10.0 for 10; such numbers read as whole numbers when they are exact.
  template <class Int>
  static std::optional<Int> WholeDouble(double d) {
    if (!std::isfinite(d) || d != std::trunc(d)) return std::nullopt;
    // 2^63 and 2^64 are exact doubles; anything from there up does not fit.
    const double upper = std::is_signed_v<Int> ? 9223372036854775808.0 : 18446744073709551616.0;
    const double lower = std::is_signed_v<Int> ? -9223372036854775808.0 : 0.0;
    // Casting a double that does not fit is undefined, so the range is checked first. The lower
    // bound itself fits, which is why only the upper comparison excludes equality.
    if (d < lower || d >= upper) return std::nullopt;
    return static_cast<Int>(d);
  }

  template <class Real>
  void ReadReal(std::string_view name, Real& value) {
    const JsonValue* node = Find(name);
    if (!node) return;
    if (node->IsNumber()) {
      value = static_cast<Real>(node->AsDouble());
    } else if (node->IsNull()) {
      value = std::numeric_limits<Real>::quiet_NaN();  // how non-finite numbers are written
    } else {
      Mismatch(name, "a number", *node);
    }
  }

  // Never empty during a walk: the root frame stays at the bottom, and each Enter is matched by a
  // Leave even when a loop stops on an error.
  std::vector<Frame> stack_;
  // Empty while all is well; later mismatches do not replace the first.
  std::string error_;
};

}  // namespace

std::string WriteJson(JsonField& value, JsonStyle style) {
  Json root;
  JsonWriter writer(root);
  value.Visit(writer);
  // An indent of -1 puts everything on one line. Text outside ASCII is written as it is, and the
  // replace handler swaps invalid UTF-8 for a replacement character where the default would throw.
  return root.dump(style == JsonStyle::Indented ? 2 : -1, ' ', false, Json::error_handler_t::replace);
}

Status ReadJson(std::string_view text, JsonField& value) {
  JsonValue document;
  // Text that does not parse is reported before the visit starts, so the value is untouched.
  if (Status parsed = JsonValue::Parse(text, document); !parsed) return parsed;
  return ReadJson(document, value);
}

Status ReadJson(const JsonValue& document, JsonField& value) {
  JsonReader reader(document);
  value.Visit(reader);
  // Fields read before the mismatch keep their new values, so a caller that needs all or nothing
  // should read into a separate object and copy it on success.
  if (!reader.Error().empty()) return Status::Failure(reader.Error());
  return Status::Success();
}

}  // namespace cs
