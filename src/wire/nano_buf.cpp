/*
 * Turns records into compact bytes and back by walking their field lists with visitors. Describe
 * first builds a tree of Reference nodes, one node per field in field order, and WriteBody
 * compares a record with that tree, writes the fields that differ and then fills in the bit mask
 * in front of them. ReadBody goes the other way: it counts the fields to learn the mask's width,
 * reads the mask, and fills the fields whose bits are set. Both directions match fields purely by
 * position, so a record has to visit the same fields in the same order on each pass. Nested
 * records, lists and optionals recurse through ValueWriter and ValueReader, which handle one value
 * each by its declared type.
 */
#include "wire/nano_buf.h"

#include "engine/base/log.h"

#include <fmt/format.h>

#include <cmath>
#include <stdexcept>

namespace cs::Pelnet::nano_detail {
namespace {

using Kind = Reference::Kind;

// The mask is collected in a uint32, one bit per field, so a record cannot have more fields than
// this.
constexpr int kMaxFields = 32;
// This value is itself refused when a list is written: the longest list has 65534 elements.
constexpr std::size_t kMaxCount = 65535;
// Bounds the recursion when a type is described and when bytes are read. Writing follows the shape
// tree that Describer built, so it can go no deeper than that.
constexpr int kMaxNesting = 64;

// Logs before throwing, so the reason reaches the log even if a caller swallows the exception.
[[noreturn]] void Unsupported(std::string_view what, std::string_view name) {
  const std::string message = fmt::format("Unsupported encode type : {}, value = {}", what, name);
  Log::Error("{}", message);
  throw std::runtime_error(message);
}

[[noreturn]] void UnsupportedDecode(std::string_view what) {
  Log::Error("Unsupported decode type : {}", what);
  throw std::runtime_error(fmt::format("Unsupported decode type : {}", what));
}

// Mask bytes for a field count: 8 fields take 1, 9 take 2, 17 take 4; there is no 3-byte form, and
// 0 fields still take 1. The width is not stored in the bytes, as writer and reader each derive it
// from the field count. Growing a record from 8 to 9 fields therefore shifts everything after the
// mask, and bytes written earlier no longer read correctly.
int MaskWidth(std::size_t fields) {
  if (fields > static_cast<std::size_t>(kMaxFields)) throw std::runtime_error("no more desire!");
  return fields <= 8 ? 1 : fields <= 16 ? 2 : 4;
}

// Widens an integer to the 64-bit form kept in Reference::bits. Signed values are sign-extended,
// so an int8 of -1 becomes 64 set bits. Describer and FieldComparer both go through the same
// widening, which makes a plain comparison of bits exact for each integer type.
template <class T>
std::uint64_t BitsOf(T value) {
  if constexpr (std::is_signed_v<T>) {
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(value));
  } else {
    return static_cast<std::uint64_t>(value);
  }
}

// Builds the all-zero counterpart of a shape: numbers 0, text empty, optionals absent, nested
// records zeroed recursively.
Reference Zero(const Reference& shape) {
  Reference zero;
  zero.kind = shape.kind;
  if (shape.kind == Kind::Record) {
    for (const Reference& item : shape.items) zero.items.push_back(Zero(item));
  } else if (shape.kind == Kind::List || shape.kind == Kind::Optional) {
    // Lists and optionals keep their element description, because ValueWriter needs items[0] to
    // know how to write what they hold.
    zero.items = shape.items;
  }
  return zero;
}

// --- The reference of a freshly constructed record ------------------------------------------------------------

class Describer final : public FieldVisitor {
 public:
  // Describe starts at depth 0 and each record, list or optional adds one, so depth 64 passes and
  // 65 throws. This is also what stops a type that holds a list or optional of itself, which would
  // otherwise be described without end.
  Describer(std::vector<Reference>& out, int depth) : out_(out), depth_(depth) {
    if (depth > kMaxNesting) throw std::runtime_error("record nests too deep to serialise");
  }
  bool Filling() const override { return false; }

  void Visit(std::string_view, bool& v) override { Number(v ? 1 : 0); }
  void Visit(std::string_view, std::int8_t& v) override { Number(BitsOf(v)); }
  void Visit(std::string_view, std::uint8_t& v) override { Number(BitsOf(v)); }
  void Visit(std::string_view, std::int16_t& v) override { Number(BitsOf(v)); }
  void Visit(std::string_view, std::uint16_t& v) override { Number(BitsOf(v)); }
  void Visit(std::string_view, std::int32_t& v) override { Number(BitsOf(v)); }
  void Visit(std::string_view, std::uint32_t& v) override { Number(BitsOf(v)); }
  void Visit(std::string_view, std::int64_t& v) override { Number(BitsOf(v)); }
  void Visit(std::string_view, std::uint64_t& v) override { Number(v); }
  void Visit(std::string_view, float& v) override { Add(Kind::Float).single = v; }
  void Visit(std::string_view, double& v) override { Add(Kind::Double).wide = v; }
  void Visit(std::string_view, std::string& v) override { Add(Kind::Text).text = v; }
  bool VisitEnum(std::string_view, std::int64_t& v) override {
    Add(Kind::Enum).bits = BitsOf(v);
    return true;
  }
  // The node is filled locally and appended when complete, so a nested record takes up exactly one
  // entry in its parent, matching its single mask bit.
  void VisitRecord(std::string_view, RecordAccess& record) override {
    Reference node;
    node.kind = Kind::Record;
    Describer inner(node.items, depth_ + 1);
    record.Fields(inner);
    out_.push_back(std::move(node));
  }
  void VisitList(std::string_view, ListAccess& list) override {
    Reference node;
    node.kind = Kind::List;
    Describer inner(node.items, depth_ + 1);
    if (list.Resizable()) {
      // Emptying the list before growing it to one makes element 0 a newly built one instead of a
      // leftover default entry of the owner.
      list.Resize(0);
      list.Resize(1);
      list.Element(inner, 0);
    } else if (list.Size() > 0) {
      // A fixed-size array is described by its first element as it stands. One of size 0 gets no
      // description, which does no harm since writing a count of 0 stops before needing it.
      list.Element(inner, 0);
    }
    out_.push_back(std::move(node));
  }
  void VisitOptional(std::string_view, OptionalAccess& value) override {
    Reference node;
    node.kind = Kind::Optional;
    // Has to be read before Reset and Emplace below, which overwrite whether the fresh owner held
    // a value. FieldComparer later uses it to decide if an absent value is a difference.
    node.present = value.HasValue();
    value.Reset();
    value.Emplace();
    Describer inner(node.items, depth_ + 1);
    value.Value(inner);
    out_.push_back(std::move(node));
  }
  // A map still gets a node so that the positions of the fields after it stay aligned; the refusal
  // comes when it is written.
  void VisitMap(std::string_view, MapAccess&) override { Add(Kind::Map); }

 private:
  // The returned reference is good until the next node is appended, which may move the vector's
  // storage.
  Reference& Add(Kind kind) {
    out_.emplace_back().kind = kind;
    return out_.back();
  }
  void Number(std::uint64_t bits) { Add(Kind::Number).bits = bits; }

  std::vector<Reference>& out_;
  int depth_;
};

// --- Writing ---------------------------------------------------------------------------------------------------

void WriteVarint(ByteWriter& writer, std::uint64_t value) {
  // Seven bits per byte, lowest group first, with the top bit meaning more follow. For 300 the
  // loop writes 0xAC and leaves 2, which is written as 0x02; 0 takes a single zero byte.
  while (value >= 0x80) {
    writer.Write(static_cast<std::uint8_t>(value | 0x80));
    value >>= 7;
  }
  writer.Write(static_cast<std::uint8_t>(value));
}

// Declared early because these functions and the visitors below call each other for nested
// records.
void WriteBody(ByteWriter& writer, RecordAccess& record, const Reference& reference);
bool RecordEquals(RecordAccess& record, const Reference& reference);

/// Writes the one value it is handed, by its declared type. `shape` describes it: for a record held by
/// value the mask is against zeros, unless `againstShape` (the record inside an optional) asks for `shape`.
class ValueWriter final : public FieldVisitor {
 public:
  // Holds references to the writer and the shape, so both must outlive it.
  ValueWriter(ByteWriter& writer, const Reference& shape, bool againstShape = false)
      : writer_(writer), shape_(shape), againstShape_(againstShape) {}
  bool Filling() const override { return false; }

  void Visit(std::string_view, bool& v) override { writer_.Write<std::uint8_t>(v ? 1 : 0); }
  void Visit(std::string_view, std::int8_t& v) override { writer_.Write(v); }
  void Visit(std::string_view, std::uint8_t& v) override { writer_.Write(v); }
  void Visit(std::string_view, std::int16_t& v) override { writer_.Write(v); }
  void Visit(std::string_view, std::uint16_t& v) override { writer_.Write(v); }
  void Visit(std::string_view, std::int32_t& v) override { writer_.Write(v); }
  void Visit(std::string_view, std::uint32_t& v) override { writer_.Write(v); }
  void Visit(std::string_view, std::int64_t& v) override { writer_.Write(v); }
  void Visit(std::string_view, std::uint64_t& v) override { writer_.Write(v); }
  void Visit(std::string_view, float& v) override { writer_.Write(v); }
  void Visit(std::string_view, double& v) override { writer_.Write(v); }
  void Visit(std::string_view, std::string& v) override {
    WriteVarint(writer_, v.size());
    writer_.WriteBytes({reinterpret_cast<const std::uint8_t*>(v.data()), v.size()});
  }
  bool VisitEnum(std::string_view, std::int64_t& v) override {
    // The wider value is cut to its lowest byte, so an enumerator of 258 is written as 2.
    writer_.Write(static_cast<std::uint8_t>(static_cast<std::uint64_t>(v)));
    return true;
  }
  // Picks one of three forms: the body alone inside an optional, the body alone with a mask
  // against zeros for a value type, or a presence byte of 1 and the body for a record with
  // identity. ValueReader::VisitRecord must choose the same form, or the bytes after it are read
  // out of step.
  void VisitRecord(std::string_view, RecordAccess& record) override {
    if (againstShape_) {  // the record of an optional, whose presence byte is written
      WriteBody(writer_, record, shape_);
    } else if (record.IsValueType()) {
      // With a default of (1, 1, 1) and a value of (1, 0, 1) the mask is 0b101: the first and
      // third fields are written although they equal the default. The temporary from Zero lives
      // until WriteBody returns.
      WriteBody(writer_, record, Zero(shape_));
    } else {
      writer_.Write<std::uint8_t>(1);
      WriteBody(writer_, record, shape_);
    }
  }
  void VisitList(std::string_view name, ListAccess& list) override {
    const std::size_t count = list.Size();
    if (count >= kMaxCount) throw std::runtime_error("Array length ouf of limit : 65535");
    writer_.Write(static_cast<std::uint16_t>(count));
    if (count == 0) return;
    if (shape_.items.empty()) Unsupported("list without an element description", name);
    // One writer serves the whole list, so each element is compared with the same description and
    // never with the element before it.
    ValueWriter element(writer_, shape_.items[0]);
    for (std::size_t i = 0; i < count; ++i) list.Element(element, i);
  }
  // The described element, not the current value, decides the form, so an absent value can still
  // be written properly. A record gets a presence byte; a list has none and uses its count
  // instead, so an absent list and an empty one give the same two zero bytes.
  void VisitOptional(std::string_view name, OptionalAccess& value) override {
    if (shape_.items.empty()) Unsupported("optional value", name);
    const Reference& inner = shape_.items[0];
    if (inner.kind == Kind::Record) {
      writer_.Write<std::uint8_t>(value.HasValue() ? 1 : 0);
      if (!value.HasValue()) return;
      // The last argument says the presence byte is already out. Without it a record with identity
      // would write a second one.
      ValueWriter body(writer_, inner, true);
      value.Value(body);
    } else if (inner.kind == Kind::List) {
      if (!value.HasValue()) {
        writer_.Write<std::uint16_t>(0);
        return;
      }
      ValueWriter list(writer_, inner);
      value.Value(list);
    } else {
      Unsupported("optional plain value", name);
    }
  }
  void VisitMap(std::string_view name, MapAccess&) override { Unsupported("text-keyed map", name); }

 private:
  ByteWriter& writer_;
  const Reference& shape_;
  bool againstShape_;
};

/// Tells whether each field differs from its reference, in field order.
class FieldComparer : public FieldVisitor {
 public:
  // Keeps a reference to the node list, which has to stay alive and unchanged during the visit.
  explicit FieldComparer(const std::vector<Reference>& items) : items_(items) {}
  bool Filling() const override { return false; }

  void Visit(std::string_view n, bool& v) override { Field(n, Next().bits != BitsOf(v ? 1 : 0), v); }
  void Visit(std::string_view n, std::int8_t& v) override { Field(n, Next().bits != BitsOf(v), v); }
  void Visit(std::string_view n, std::uint8_t& v) override { Field(n, Next().bits != BitsOf(v), v); }
  void Visit(std::string_view n, std::int16_t& v) override { Field(n, Next().bits != BitsOf(v), v); }
  void Visit(std::string_view n, std::uint16_t& v) override { Field(n, Next().bits != BitsOf(v), v); }
  void Visit(std::string_view n, std::int32_t& v) override { Field(n, Next().bits != BitsOf(v), v); }
  void Visit(std::string_view n, std::uint32_t& v) override { Field(n, Next().bits != BitsOf(v), v); }
  void Visit(std::string_view n, std::int64_t& v) override { Field(n, Next().bits != BitsOf(v), v); }
  void Visit(std::string_view n, std::uint64_t& v) override { Field(n, Next().bits != v, v); }
  void Visit(std::string_view n, float& v) override {
    const float r = Next().single;
    // Two NaNs count as equal, where a plain comparison would find them different and write the
    // field each time. Zero and negative zero also compare equal, so a -0.0 against a default of
    // 0.0 is not written.
    Field(n, !(v == r || (std::isnan(v) && std::isnan(r))), v);
  }
  void Visit(std::string_view n, double& v) override {
    const double r = Next().wide;
    Field(n, !(v == r || (std::isnan(v) && std::isnan(r))), v);
  }
  void Visit(std::string_view n, std::string& v) override { Field(n, Next().text != v, v); }
  bool VisitEnum(std::string_view n, std::int64_t& v) override {
    const bool differs = Next().bits != BitsOf(v);
    OnEnum(n, differs, v);
    return true;
  }
  // A value type is compared here with the owner's default for that field, which decides whether
  // it is written at all; only then does ValueWriter take its inner mask against zeros. The test
  // for identity comes first, so RecordEquals runs for value types alone.
  void VisitRecord(std::string_view n, RecordAccess& record) override {
    const Reference& r = Next();
    // Records with identity are compared by it: one held in a field is never the reference's own.
    OnRecord(n, !record.IsValueType() || !RecordEquals(record, r), record);
  }
  void VisitList(std::string_view n, ListAccess& list) override {
    // The node is taken even though its content is not looked at; skipping it would pair the
    // following fields with the wrong nodes. A list counts as different whatever it holds, so a
    // value type containing one never equals its reference.
    Next();
    OnList(n, true, list);
  }
  void VisitOptional(std::string_view n, OptionalAccess& value) override {
    const Reference& r = Next();
    // Equal only if both sides are absent. When the default holds a value and the record does not,
    // the field counts as different, so that its absence gets written.
    OnOptional(n, value.HasValue() || r.present, value);
  }
  void VisitMap(std::string_view n, MapAccess& map) override {
    Next();
    OnMap(n, true, map);
  }

  bool anyDiffers = false;
  // Number of fields visited so far. Next raises it before the On... hooks run, so inside a hook
  // the current field's index is visited - 1.
  std::size_t visited = 0;

 protected:
  // Valid only after Next has run at least once; before that the index would wrap around.
  const Reference& Current() const { return items_[visited - 1]; }
  // Records the difference and then calls the hook for the type. Next has already run by then, as
  // it is evaluated in the argument list.
  template <class T>
  void Field(std::string_view name, bool differs, T& value) {
    if (differs) anyDiffers = true;
    OnValue(name, differs, value);
  }
  // Empty by default, since Field has already noted the difference. The hooks for enums, records,
  // lists, optionals and maps note it themselves.
  virtual void OnValue(std::string_view, bool, bool&) {}
  virtual void OnValue(std::string_view, bool, std::int8_t&) {}
  virtual void OnValue(std::string_view, bool, std::uint8_t&) {}
  virtual void OnValue(std::string_view, bool, std::int16_t&) {}
  virtual void OnValue(std::string_view, bool, std::uint16_t&) {}
  virtual void OnValue(std::string_view, bool, std::int32_t&) {}
  virtual void OnValue(std::string_view, bool, std::uint32_t&) {}
  virtual void OnValue(std::string_view, bool, std::int64_t&) {}
  virtual void OnValue(std::string_view, bool, std::uint64_t&) {}
  virtual void OnValue(std::string_view, bool, float&) {}
  virtual void OnValue(std::string_view, bool, double&) {}
  virtual void OnValue(std::string_view, bool, std::string&) {}
  // FieldWriter overrides these five without setting anyDiffers, so that flag is complete in a
  // plain FieldComparer and should not be read from a FieldWriter.
  virtual void OnEnum(std::string_view, bool differs, std::int64_t&) { anyDiffers |= differs; }
  virtual void OnRecord(std::string_view, bool differs, RecordAccess&) { anyDiffers |= differs; }
  virtual void OnList(std::string_view, bool differs, ListAccess&) { anyDiffers |= differs; }
  virtual void OnOptional(std::string_view, bool differs, OptionalAccess&) { anyDiffers |= differs; }
  virtual void OnMap(std::string_view, bool differs, MapAccess&) { anyDiffers |= differs; }

 private:
  const Reference& Next() {
    // Catches a record that visits more fields than were described, before reading past the nodes.
    if (visited >= items_.size()) throw std::runtime_error("record fields differ from their description");
    return items_[visited++];
  }
  const std::vector<Reference>& items_;
};

// Visits the whole record without stopping at the first difference. Nested value types come back
// here through FieldComparer::VisitRecord.
bool RecordEquals(RecordAccess& record, const Reference& reference) {
  FieldComparer comparer(reference.items);
  record.Fields(comparer);
  return !comparer.anyDiffers;
}

/// Writes each differing field and collects the mask.
class FieldWriter final : public FieldComparer {
 public:
  FieldWriter(ByteWriter& writer, const std::vector<Reference>& items) : FieldComparer(items), writer_(writer) {}
  // Bit i stands for the field at index i. WriteBody stores it once the visit is over.
  std::uint32_t mask = 0;

 private:
  // Writes a differing field and sets its bit: for the third field visited is 3, so the mask gains
  // 1 << 2 = 4. Bit and bytes must go together, as a reader has nothing else to tell it which
  // field comes next.
  template <class T>
  void Write(std::string_view name, bool differs, T& value) {
    if (!differs) return;
    mask |= 1u << (visited - 1);
    ValueWriter out(writer_, Current());
    out.Visit(name, value);
  }
  void OnValue(std::string_view n, bool d, bool& v) override { Write(n, d, v); }
  void OnValue(std::string_view n, bool d, std::int8_t& v) override { Write(n, d, v); }
  void OnValue(std::string_view n, bool d, std::uint8_t& v) override { Write(n, d, v); }
  void OnValue(std::string_view n, bool d, std::int16_t& v) override { Write(n, d, v); }
  void OnValue(std::string_view n, bool d, std::uint16_t& v) override { Write(n, d, v); }
  void OnValue(std::string_view n, bool d, std::int32_t& v) override { Write(n, d, v); }
  void OnValue(std::string_view n, bool d, std::uint32_t& v) override { Write(n, d, v); }
  void OnValue(std::string_view n, bool d, std::int64_t& v) override { Write(n, d, v); }
  void OnValue(std::string_view n, bool d, std::uint64_t& v) override { Write(n, d, v); }
  void OnValue(std::string_view n, bool d, float& v) override { Write(n, d, v); }
  void OnValue(std::string_view n, bool d, double& v) override { Write(n, d, v); }
  void OnValue(std::string_view n, bool d, std::string& v) override { Write(n, d, v); }
  void OnEnum(std::string_view n, bool d, std::int64_t& v) override {
    if (!d) return;
    mask |= 1u << (visited - 1);
    ValueWriter(writer_, Current()).VisitEnum(n, v);
  }
  void OnRecord(std::string_view n, bool d, RecordAccess& record) override {
    if (!d) return;
    mask |= 1u << (visited - 1);
    ValueWriter(writer_, Current()).VisitRecord(n, record);
  }
  // The difference flag is ignored, so even an empty list sets its bit and writes its count.
  void OnList(std::string_view n, bool, ListAccess& list) override {
    mask |= 1u << (visited - 1);
    ValueWriter(writer_, Current()).VisitList(n, list);
  }
  void OnOptional(std::string_view n, bool d, OptionalAccess& value) override {
    // A value absent on both sides ends here. An optional plain value therefore reaches the
    // refusal in ValueWriter only when it, or its default, is present.
    if (!d) return;
    mask |= 1u << (visited - 1);
    ValueWriter(writer_, Current()).VisitOptional(n, value);
  }
  // Throws for a map field whatever it contains, so no mask bit is needed.
  void OnMap(std::string_view n, bool, MapAccess& map) override { ValueWriter(writer_, Current()).VisitMap(n, map); }

  ByteWriter& writer_;
};

// Writes a mask and the fields it names. The mask goes in front but is known only after the fields
// are compared, so zero bytes hold its place and are patched afterwards; a single pass then both
// compares and writes.
void WriteBody(ByteWriter& writer, RecordAccess& record, const Reference& reference) {
  const std::size_t fields = reference.items.size();
  const int width = MaskWidth(fields);
  const std::size_t maskAt = writer.Position();
  for (int i = 0; i < width; ++i) writer.Write<std::uint8_t>(0);
  if (fields == 0) Log::Warning("record has not fields to be encoded!");
  FieldWriter out(writer, reference.items);
  record.Fields(out);
  std::uint8_t mask[4];
  // Lowest byte first: with 10 fields, a mask of 0x0201 is stored as 0x01 0x02 and names fields 0
  // and 9.
  for (int i = 0; i < width; ++i) mask[i] = static_cast<std::uint8_t>(out.mask >> (8 * i));
  writer.Patch(maskAt, std::span(mask, static_cast<std::size_t>(width)));
}

// --- Reading ---------------------------------------------------------------------------------------------------

class FieldCounter final : public FieldVisitor {
 public:
  bool Filling() const override { return false; }
  void Visit(std::string_view, bool&) override { ++count; }
  void Visit(std::string_view, std::int8_t&) override { ++count; }
  void Visit(std::string_view, std::uint8_t&) override { ++count; }
  void Visit(std::string_view, std::int16_t&) override { ++count; }
  void Visit(std::string_view, std::uint16_t&) override { ++count; }
  void Visit(std::string_view, std::int32_t&) override { ++count; }
  void Visit(std::string_view, std::uint32_t&) override { ++count; }
  void Visit(std::string_view, std::int64_t&) override { ++count; }
  void Visit(std::string_view, std::uint64_t&) override { ++count; }
  void Visit(std::string_view, float&) override { ++count; }
  void Visit(std::string_view, double&) override { ++count; }
  void Visit(std::string_view, std::string&) override { ++count; }
  bool VisitEnum(std::string_view, std::int64_t&) override {
    ++count;
    return true;
  }
  void VisitRecord(std::string_view, RecordAccess&) override { ++count; }
  void VisitList(std::string_view, ListAccess&) override { ++count; }
  void VisitOptional(std::string_view, OptionalAccess&) override { ++count; }
  void VisitMap(std::string_view, MapAccess&) override { ++count; }
  // Counts the fields of one record without entering them, so a nested record or list adds 1, just
  // as it takes one mask bit.
  std::size_t count = 0;
};

/// Which visit an optional's value takes, without touching it.
class KindProbe final : public FieldVisitor {
 public:
  bool Filling() const override { return false; }
  void Visit(std::string_view, bool&) override {}
  void Visit(std::string_view, std::int8_t&) override {}
  void Visit(std::string_view, std::uint8_t&) override {}
  void Visit(std::string_view, std::int16_t&) override {}
  void Visit(std::string_view, std::uint16_t&) override {}
  void Visit(std::string_view, std::int32_t&) override {}
  void Visit(std::string_view, std::uint32_t&) override {}
  void Visit(std::string_view, std::int64_t&) override {}
  void Visit(std::string_view, std::uint64_t&) override {}
  void Visit(std::string_view, float&) override {}
  void Visit(std::string_view, double&) override {}
  void Visit(std::string_view, std::string&) override {}
  void VisitRecord(std::string_view, RecordAccess&) override { kind = Kind::Record; }
  void VisitList(std::string_view, ListAccess&) override { kind = Kind::List; }
  void VisitOptional(std::string_view, OptionalAccess&) override { kind = Kind::Optional; }
  void VisitMap(std::string_view, MapAccess&) override { kind = Kind::Map; }
  // Stays Number for the plain visits above, which ValueReader::VisitOptional takes as a kind it
  // cannot read.
  Kind kind = Kind::Number;
};

void ReadBody(ByteReader& reader, RecordAccess& record, int depth);

// Undoes WriteVarint: 0xAC 0x02 gives 44 + (2 << 7) = 300. Shifts run from 0 to 28, so at most
// five bytes are read; if the fifth still has its top bit set, the length is refused.
std::uint64_t ReadVarint(ByteReader& reader) {
  std::uint64_t value = 0;
  for (int shift = 0; shift < 35; shift += 7) {
    const auto byte = reader.Read<std::uint8_t>();
    value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
    if (!(byte & 0x80)) return value;
  }
  throw std::runtime_error("serialised text length is damaged");
}

/// Reads the one value it is handed, by its declared type.
class ValueReader final : public FieldVisitor {
 public:
  // The depth comes from how far the reader has recursed, so the bytes cannot drive the recursion
  // beyond the limit.
  ValueReader(ByteReader& reader, int depth) : reader_(reader), depth_(depth) {
    if (depth > kMaxNesting) throw std::runtime_error("serialised record nests too deep");
  }
  bool Filling() const override { return true; }

  void Visit(std::string_view, bool& v) override { v = reader_.Read<std::uint8_t>() != 0; }
  void Visit(std::string_view, std::int8_t& v) override { v = reader_.Read<std::int8_t>(); }
  void Visit(std::string_view, std::uint8_t& v) override { v = reader_.Read<std::uint8_t>(); }
  void Visit(std::string_view, std::int16_t& v) override { v = reader_.Read<std::int16_t>(); }
  void Visit(std::string_view, std::uint16_t& v) override { v = reader_.Read<std::uint16_t>(); }
  void Visit(std::string_view, std::int32_t& v) override { v = reader_.Read<std::int32_t>(); }
  void Visit(std::string_view, std::uint32_t& v) override { v = reader_.Read<std::uint32_t>(); }
  void Visit(std::string_view, std::int64_t& v) override { v = reader_.Read<std::int64_t>(); }
  void Visit(std::string_view, std::uint64_t& v) override { v = reader_.Read<std::uint64_t>(); }
  void Visit(std::string_view, float& v) override { v = reader_.Read<float>(); }
  void Visit(std::string_view, double& v) override { v = reader_.Read<double>(); }
  void Visit(std::string_view, std::string& v) override {
    const std::uint64_t length = ReadVarint(reader_);
    // Checked before the text is assigned, so a damaged length fails here and not in a huge
    // allocation.
    reader_.Need(length, "a text");
    const auto bytes = reader_.ReadBytes(length);
    v.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  bool VisitEnum(std::string_view, std::int64_t& v) override {
    // Read as unsigned, so a stored 255 arrives as 255 and not as -1.
    v = reader_.Read<std::uint8_t>();
    return true;
  }
  // The presence byte is read only for a record with identity outside an optional. The order of
  // the conditions matters, because the read moves the reader on: reading it for a value type
  // would swallow the first byte of its mask.
  void VisitRecord(std::string_view, RecordAccess& record) override {
    // A record with identity held by value cannot be absent: written as absent, it keeps its defaults.
    if (!record.IsValueType() && !bodyOnly_ && reader_.Read<std::uint8_t>() == 0) return;
    ReadBody(reader_, record, depth_ + 1);
  }
  void VisitList(std::string_view, ListAccess& list) override {
    // VisitOptional may already have read the count to find out whether the list is absent;
    // reading it again would take two bytes of the first element. It is cleared after use so that
    // it serves one list.
    const std::size_t count = pendingCount_ ? *pendingCount_ : reader_.Read<std::uint16_t>();
    pendingCount_.reset();
    if (count == 0) {
      list.Resize(0);
      return;
    }
    // Every element takes at least one byte: a count beyond what is left is damage, caught before allocating.
    reader_.Need(count, "the elements of a list");
    if (list.Resizable()) {
      list.Resize(count);
    } else if (list.Size() != count) {
      // A fixed-size array cannot adapt, so a non-zero count has to match its size exactly.
      throw std::runtime_error(fmt::format("serialised array holds {} elements, its field {}", count, list.Size()));
    }
    ValueReader element(reader_, depth_ + 1);
    for (std::size_t i = 0; i < count; ++i) list.Element(element, i);
  }
  void VisitOptional(std::string_view name, OptionalAccess& value) override {
    // A value must exist before its type can be probed, so one is made first and removed again if
    // the bytes say it is absent.
    value.Emplace();
    KindProbe probe;
    value.Value(probe);
    if (probe.kind == Kind::Record) {
      if (reader_.Read<std::uint8_t>() == 0) {
        value.Reset();
        return;
      }
      ValueReader inner(reader_, depth_ + 1);
      // The presence byte was consumed just above, so the inner reader must go straight to the
      // mask.
      inner.bodyOnly_ = true;
      value.Value(inner);
    } else if (probe.kind == Kind::List) {
      const auto count = reader_.Read<std::uint16_t>();
      if (count == 0) {
        value.Reset();
        return;
      }
      ValueReader inner(reader_, depth_ + 1);
      // Hands on the count already taken from the input.
      inner.pendingCount_ = count;
      value.Value(inner);
    } else {
      // Removes the value made for probing before the exception leaves, so the field is not left
      // holding an invented default.
      value.Reset();
      UnsupportedDecode(fmt::format("optional plain value {}", name));
    }
  }
  void VisitMap(std::string_view name, MapAccess&) override {
    UnsupportedDecode(fmt::format("text-keyed map {}", name));
  }

 private:
  ByteReader& reader_;
  int depth_;
  std::optional<std::size_t> pendingCount_;
  bool bodyOnly_ = false;
};

/// Reads the fields whose mask bits are set; the others keep their values.
class FieldReader final : public FieldVisitor {
 public:
  // Building the inner ValueReader checks the depth, which is how each nested ReadBody comes under
  // the limit.
  FieldReader(ByteReader& reader, std::uint32_t mask, int depth) : value_(reader, depth), mask_(mask) {}
  bool Filling() const override { return true; }

  void Visit(std::string_view n, bool& v) override { Field(n, v); }
  void Visit(std::string_view n, std::int8_t& v) override { Field(n, v); }
  void Visit(std::string_view n, std::uint8_t& v) override { Field(n, v); }
  void Visit(std::string_view n, std::int16_t& v) override { Field(n, v); }
  void Visit(std::string_view n, std::uint16_t& v) override { Field(n, v); }
  void Visit(std::string_view n, std::int32_t& v) override { Field(n, v); }
  void Visit(std::string_view n, std::uint32_t& v) override { Field(n, v); }
  void Visit(std::string_view n, std::int64_t& v) override { Field(n, v); }
  void Visit(std::string_view n, std::uint64_t& v) override { Field(n, v); }
  void Visit(std::string_view n, float& v) override { Field(n, v); }
  void Visit(std::string_view n, double& v) override { Field(n, v); }
  void Visit(std::string_view n, std::string& v) override { Field(n, v); }
  bool VisitEnum(std::string_view n, std::int64_t& v) override {
    if (Written()) value_.VisitEnum(n, v);
    return true;
  }
  void VisitRecord(std::string_view n, RecordAccess& record) override {
    if (Written()) value_.VisitRecord(n, record);
  }
  void VisitList(std::string_view n, ListAccess& list) override {
    if (Written()) value_.VisitList(n, list);
  }
  void VisitOptional(std::string_view n, OptionalAccess& value) override {
    if (Written()) value_.VisitOptional(n, value);
  }
  void VisitMap(std::string_view n, MapAccess& map) override {
    if (Written()) value_.VisitMap(n, map);
  }

 private:
  // Tells whether the next field is in the bytes and moves to the following bit. It must run
  // exactly once per visited field, skipped ones included. A mask of 0x05 reads fields 0 and 2 and
  // leaves field 1 alone.
  bool Written() { return (mask_ >> index_++) & 1u; }
  template <class T>
  void Field(std::string_view name, T& value) {
    if (Written()) value_.Visit(name, value);
  }

  ValueReader value_;
  std::uint32_t mask_;
  int index_ = 0;
};

// Walks the fields twice, first to count them and then to read them, as the mask's width has to be
// known before the first field. Mask bits beyond the last field are never looked at. The record is
// filled in place, so if the input runs out midway, earlier fields may already have changed.
void ReadBody(ByteReader& reader, RecordAccess& record, int depth) {
  FieldCounter counter;
  record.Fields(counter);
  const int width = MaskWidth(counter.count);
  std::uint32_t mask = 0;
  for (int i = 0; i < width; ++i) mask |= static_cast<std::uint32_t>(reader.Read<std::uint8_t>()) << (8 * i);
  FieldReader fields(reader, mask, depth);
  record.Fields(fields);
}

}  // namespace

// Leaves the instance altered, with its lists resized and its optionals refilled, so callers
// should pass a scratch object and not one still in use.
Reference Describe(RecordAccess& fresh) {
  Reference reference;
  reference.kind = Kind::Record;
  Describer describer(reference.items, 0);
  fresh.Fields(describer);
  return reference;
}

// A null record becomes a single 0 byte and the reference is not used.
void WriteRecord(ByteWriter& writer, RecordAccess* record, const Reference& reference) {
  writer.Write<std::uint8_t>(record ? 1 : 0);
  if (record) WriteBody(writer, *record, reference);
}

// When it returns false, one byte has been consumed and the record is untouched.
bool ReadRecord(ByteReader& reader, RecordAccess& record) {
  if (reader.Read<std::uint8_t>() == 0) return false;
  ReadBody(reader, record, 0);
  return true;
}

// Hands the holder's field straight to ValueWriter, passing by FieldWriter, so no mask is written
// and a value equal to its default is still stored. The holder must visit exactly one field, since
// items[0] is the only description used.
void WriteOnly(ByteWriter& writer, RecordAccess& holder, const Reference& holderReference) {
  ValueWriter out(writer, holderReference.items.at(0));
  holder.Fields(out);
}

// Mirrors WriteOnly: with no mask in the bytes, the field is read unconditionally.
void ReadOnly(ByteReader& reader, RecordAccess& holder) {
  ValueReader in(reader, 0);
  holder.Fields(in);
}

// With a length header, the caller must have written two placeholder bytes first; they are filled
// in here and not counted in the length. The high byte comes first, unlike the field masks: 300
// bytes of content give 0x01 0x2C. A length of 65535 or more throws, so 65534 is the largest
// allowed.
std::vector<std::uint8_t> Finish(ByteWriter& writer, bool includeLengthHeader) {
  if (includeLengthHeader) {
    const std::size_t length = writer.Position() - 2;
    if (length >= 65535) throw std::runtime_error(fmt::format("Out of length bounds(max-65534) : {}", length));
    const std::uint8_t header[2] = {static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length)};
    writer.Patch(0, header);
  }
  return writer.Take();
}

}  // namespace cs::Pelnet::nano_detail
