/*
 * Edits text held as code points, with the caret and the selection anchor as indices into it.
 * Typing, deleting, cutting and pasting meet in Replace, which filters the input through Accepts,
 * swaps out the selection and calls Changed to refresh the view and tell listeners. Caret moves
 * end in Select. Line moves and pointer positions are resolved against the text view's layout,
 * whose character boxes are indexed like the text. FieldMarks reads the same state to draw the
 * selection and the caret.
 */
#include "engine/ui/input_field.h"

#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/element.h"
#include "engine/ui/font_library.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/utf8.h"

#include <algorithm>
#include <cmath>

namespace cs::ui {
namespace {

constexpr char32_t kMaskCharacter = U'\u2022';
constexpr float kBlinkPeriod = 1.0f;  // s
constexpr float kCaretWidth = 2;      // canvas units

bool IsDigit(char32_t c) {
  return c >= '0' && c <= '9';
}
bool IsAsciiLetter(char32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

std::string InputField::GetText() const {
  return EncodeUtf8(text_);
}

void InputField::SetText(const std::string& text) {
  // Compared after validation, so input that filters down to the text already there fires no
  // signal.
  const auto before = text_;
  SetTextWithoutNotify(text);
  if (text_ != before) onValueChanged.Fire(GetText());
}

void InputField::SetTextWithoutNotify(const std::string& text) {
  text_.clear();
  caret_ = anchor_ = 0;
  std::u32string accepted;
  for (const char32_t c : DecodeUtf8(text)) {
    // Characters are judged against those accepted before them: "-12.5.3" in a decimal field
    // becomes "-12.53", because the second point is refused.
    if ((limit_ == 0 || static_cast<int>(accepted.size()) < limit_) && Accepts(c, accepted)) accepted.push_back(c);
  }
  text_ = std::move(accepted);
  caret_ = anchor_ = static_cast<int>(text_.size());
  Changed(false);
}

// Lowering the limit cuts the end off longer text, pulls caret and anchor back inside it and
// notifies listeners. Negative limits count as 0, meaning no limit.
void InputField::SetCharacterLimit(int limit) {
  limit_ = std::max(0, limit);
  if (limit_ > 0 && static_cast<int>(text_.size()) > limit_) {
    text_.resize(limit_);
    caret_ = std::min(caret_, limit_);
    anchor_ = std::min(anchor_, limit_);
    Changed(true);
  }
}

// Decides on one character, given the text in front of it. Position matters for '-' and earlier
// content for '.'.
bool InputField::Accepts(char32_t c, const std::u32string& before) const {
  const std::size_t at = before.size();
  // Newlines are settled first, because the control character test below would refuse them.
  if (c == '\n') return multiLine_ && type_ == ContentType::Standard;
  if (c < 0x20 || c == 0x7F) return false;
  switch (type_) {
    case ContentType::Standard:
    case ContentType::Password:
      return true;
    case ContentType::Integer:
      return IsDigit(c) || (c == '-' && at == 0);
    case ContentType::Decimal:
      return IsDigit(c) || (c == '-' && at == 0) || (c == '.' && before.find('.') == std::u32string::npos);
    case ContentType::Alphanumeric:
      return IsDigit(c) || IsAsciiLetter(c);
    case ContentType::Email:
      // Printable ASCII without the space; the shape of an address is not checked.
      return c != ' ' && c < 0x7F;
    case ContentType::Pin:
      return IsDigit(c);
  }
  return false;
}

// Clamping lets callers step past either end: Left at 0 asks for -1 and stays at 0. Restarting the
// blink makes the caret visible straight after a move.
void InputField::Select(int anchor, int caret) {
  const int size = static_cast<int>(text_.size());
  anchor_ = std::clamp(anchor, 0, size);
  caret_ = std::clamp(caret, 0, size);
  blink_ = 0;
}

std::string InputField::SelectedText() const {
  // The anchor may lie on either side of the caret, so the range is put in order first.
  const int from = std::min(anchor_, caret_), to = std::max(anchor_, caret_);
  return EncodeUtf8(text_.substr(from, to - from));
}

// Puts the accepted part of the input in place of the selection, or at the caret when nothing is
// selected. Empty input deletes the selection.
void InputField::Replace(const std::u32string& with) {
  const int from = std::min(anchor_, caret_), to = std::max(anchor_, caret_);
  std::u32string accepted;
  // Selected characters are about to go, so they count as free room: limit 10 with 9 characters, 2
  // of them selected, leaves 10 - (9 - 2) = 3.
  const int room = limit_ > 0 ? limit_ - (static_cast<int>(text_.size()) - (to - from)) : 1 << 30;
  std::u32string trial = text_.substr(0, from);
  for (const char32_t c : with) {
    if (static_cast<int>(accepted.size()) >= room) break;
    char32_t ch = c;
    // Dropping '\r' turns pasted "\r\n" line ends into plain newlines; a single line then drops
    // those too.
    if (ch == '\r') continue;
    if (ch == '\n' && !multiLine_) continue;
    if (ch == '\t') ch = ' ';
    // Validation sees the text before the insertion point, so '-' is allowed only first and '.' only once.
    if (!Accepts(ch, trial)) continue;
    accepted.push_back(ch);
    trial.push_back(ch);
  }
  // Nothing to insert and nothing to remove, so listeners hear nothing.
  if (accepted.empty() && from == to) return;
  text_.replace(from, to - from, accepted);
  caret_ = anchor_ = from + static_cast<int>(accepted.size());
  Changed(true);
}

// Must follow a change of text_. The view and placeholder are updated before the signal, so
// listeners find them current.
void InputField::Changed(bool notify) {
  blink_ = 0;
  if (auto* view = view_.TryGet()) view->SetText(Shown());
  if (auto* placeholder = placeholder_.TryGet()) placeholder->GetNode().SetActive(text_.empty());
  if (notify) {
    const std::string text = GetText();
    onValueChanged.Fire(text);
  }
}

std::string InputField::Shown() const {
  // One mask character per code point keeps caret indices valid in the masked layout.
  if (type_ == ContentType::Password || type_ == ContentType::Pin)
    return EncodeUtf8(std::u32string(text_.size(), kMaskCharacter));
  return EncodeUtf8(text_);
}

void InputField::InsertText(const std::string& utf8) {
  if (!Interactable()) return;
  Replace(DecodeUtf8(utf8));
}

void InputField::HandleKey(EditKey key) {
  const int size = static_cast<int>(text_.size());
  const int from = std::min(anchor_, caret_), to = std::max(anchor_, caret_);
  auto* system = UiSystem::Of(GetWorld());
  switch (key) {
    case EditKey::Left:
      // With a selection, Left and Right collapse it to its near end on that side instead of
      // stepping by one.
      Select(from != to ? from : caret_ - 1, from != to ? from : caret_ - 1);
      break;
    case EditKey::Right:
      Select(from != to ? to : caret_ + 1, from != to ? to : caret_ + 1);
      break;
    case EditKey::Home:
      Select(0, 0);
      break;
    case EditKey::End:
      Select(size, size);
      break;
    case EditKey::Up:
      MoveLine(-1, false);
      break;
    case EditKey::Down:
      MoveLine(1, false);
      break;
    case EditKey::SelectAll:
      Select(0, size);
      break;
    case EditKey::Backspace:
      // Selects the character before the caret and lets Replace delete it: at caret 3 the anchor
      // becomes 2 and the range 2 to 3 goes. At 0 the range stays empty and nothing changes.
      // Delete does the same with the character after.
      if (from == to && from > 0) anchor_ = from - 1;
      Replace({});
      break;
    case EditKey::Delete:
      if (from == to && to < size) anchor_ = to + 1;
      Replace({});
      break;
    case EditKey::Enter:
      if (multiLine_) {
        Replace(U"\n");
      } else if (system) {
        system->Focus(nullptr);
      }
      break;
    case EditKey::Escape:
      if (system) system->Focus(nullptr);
      break;
    case EditKey::Copy:
    case EditKey::Cut:
      // A password never leaves its field.
      if (from != to && type_ != ContentType::Password && system && system->writeClipboard)
        system->writeClipboard(SelectedText());
      if (key == EditKey::Cut && type_ != ContentType::Password) Replace({});
      break;
    case EditKey::Paste:
      // Pasted text passes the same filter and limit as typing.
      if (system && system->readClipboard) Replace(DecodeUtf8(system->readClipboard()));
      break;
  }
}

// Moves the caret to the place on the neighbouring line closest to its present x. Beyond the first
// or last line it goes to the start or end of the text. With `extend` the anchor stays, so the
// selection grows.
void InputField::MoveLine(int direction, bool extend) {
  if (!view_.Live()) return;
  const TextLayout& layout = view_->Layout();
  if (layout.chars.empty() || layout.lines.empty()) return;
  // A caret after the last character has no box of its own: the last box supplies its line, and
  // that box's right edge its x.
  const int at = std::clamp(caret_, 0, static_cast<int>(layout.chars.size()) - 1);
  const int line = layout.chars[at].line + direction;
  if (line < 0 || line >= static_cast<int>(layout.lines.size())) {
    const int end = direction < 0 ? 0 : static_cast<int>(text_.size());
    Select(extend ? anchor_ : end, end);
    return;
  }
  const float x =
      caret_ < static_cast<int>(layout.chars.size()) ? layout.chars[caret_].left : layout.chars.back().right;
  int best = layout.lines[line].firstChar;
  float distance = 1e30f;
  for (int i = layout.lines[line].firstChar;
       i <= layout.lines[line].endChar && i <= static_cast<int>(layout.chars.size()); ++i) {
    const float cx = i < static_cast<int>(layout.chars.size()) ? layout.chars[i].left : layout.chars.back().right;
    if (std::abs(cx - x) < distance) distance = std::abs(cx - x), best = i;
  }
  Select(extend ? anchor_ : best, best);
}

void InputField::OnFocusChanged(bool focused) {
  // Repeated calls with the same state stop here, so onEndEdit fires once per loss of focus.
  if (focused_ == focused) return;
  focused_ = focused;
  blink_ = 0;
  if (!focused) onEndEdit.Fire(GetText());
}

std::uint32_t InputField::HandledPointerEvents() const {
  return Selectable::HandledPointerEvents() | kDragBegin | kDrag | kDragEnd;
}

// Turns a pixel position into a caret index: the height picks the line, then the nearest character
// edge in it wins. Without a live view, laid out characters or a local position, the answer is the
// end of the text.
int InputField::CaretAt(Vec2 pixels) {
  if (!view_.Live()) return static_cast<int>(text_.size());
  Text& view = *view_;
  const auto local = ElementOf(view.GetNode()).ScreenToLocal(pixels);
  const TextLayout& layout = view.Layout();
  if (!local || layout.chars.empty()) return static_cast<int>(text_.size());
  const Rect rect = ElementOf(view.GetNode()).LocalRect();
  const Vec2 p = *local - rect.Min();
  int line = 0;
  for (int l = 0; l < static_cast<int>(layout.lines.size()); ++l)
    if (p.y <= layout.lines[l].top) line = l;
  int best = static_cast<int>(text_.size());
  float distance = 1e30f;
  // The extra step past the last box stands for the caret behind the final character.
  for (int i = 0; i <= static_cast<int>(layout.chars.size()); ++i) {
    const bool end = i == static_cast<int>(layout.chars.size());
    const CharBox box =
        end ? CharBox{layout.chars.back().line, layout.chars.back().right, layout.chars.back().right} : layout.chars[i];
    if (box.line != line) continue;
    if (std::abs(box.left - p.x) < distance) distance = std::abs(box.left - p.x), best = i;
  }
  return std::min(best, static_cast<int>(text_.size()));
}

void InputField::OnPointerDown(PointerEvent& event) {
  Selectable::OnPointerDown(event);
  if (!Interactable()) return;
  if (auto* system = UiSystem::Of(GetWorld())) system->Focus(this);
  const int at = CaretAt(event.position);
  // Anchor and caret start together; OnDrag then moves the caret alone, stretching the selection
  // from this anchor.
  Select(at, at);
}

void InputField::OnDrag(PointerEvent& event) {
  if (focused_) Select(anchor_, CaretAt(event.position));
}

void InputField::OnCreate() {
  Node& marks = GetNode().AddChild("Marks");
  ElementOf(marks).Fill();
  marks.Add<FieldMarks>().field = Ref<InputField>(*this);
}

void InputField::LateUpdate() {
  Selectable::LateUpdate();
  SetSelected(focused_);
  blink_ += GetWorld().Time().realDelta;
  // Changed looks at the text alone; this also hides the placeholder while an empty field has
  // focus.
  if (auto* placeholder = placeholder_.TryGet()) placeholder->GetNode().SetActive(text_.empty() && !focused_);
}

void FieldMarks::Populate(DrawContext& context) {
  InputField* owner = field.TryGet();
  if (!owner || !owner->focused_ || !owner->view_.Live()) return;
  Text& view = *owner->view_;
  const TextLayout& layout = view.Layout();
  Element& viewElement = ElementOf(view.GetNode());
  // The layout's boxes are relative to the text view's rectangle, so its matrix is used and not
  // that of the marks' own node.
  const Mat4 toPixels = view.GetNode().LocalToWorld();
  const Rect rect = viewElement.LocalRect();
  const float lineHeight = view.FontSize() * 1.2f;
  auto lineSpan = [&](int line) {
    if (line >= 0 && line < static_cast<int>(layout.lines.size()))
      return Vec2{layout.lines[line].bottom, layout.lines[line].top};
    // An empty layout has no lines to ask, so one of 1.2 times the font size is centred in the
    // rectangle.
    const float top = rect.height * 0.5f + lineHeight * 0.5f;
    return Vec2{top - lineHeight, top};
  };
  auto quad = [&](float x0, float x1, Vec2 span, Vec4 colour) {
    const Vec2 o = rect.Min();
    const std::array<Vec3, 4> corners{
        Vec3(toPixels * Vec4(o.x + x0, o.y + span.x, 0, 1)), Vec3(toPixels * Vec4(o.x + x0, o.y + span.y, 0, 1)),
        Vec3(toPixels * Vec4(o.x + x1, o.y + span.y, 0, 1)), Vec3(toPixels * Vec4(o.x + x1, o.y + span.x, 0, 1))};
    const Rect white = [&] {
      const AtlasGlyph patch = context.fonts.Atlas().WhitePatch();
      const float size = static_cast<float>(context.fonts.Atlas().Size());
      // A rectangle without size, one texel into the white patch: four equal texture coordinates
      // give a plainly coloured quad.
      return Rect{(patch.x + 1) / size, (patch.y + 1) / size, 0, 0};
    }();
    const std::array<Vec2, 4> uvs{white.Min(), white.Min(), white.Min(), white.Min()};
    colour.a *= context.alpha;
    context.list.AddQuad(nullptr, corners, uvs, colour);
  };
  const int count = static_cast<int>(layout.chars.size());
  auto boxAt = [&](int i) {
    if (count == 0) {
      // In an empty field the caret stands where text would be aligned: at 100 for centred text in
      // a rectangle 200 wide.
      float x = 0;
      if (view.Settings().horizontal == HorizontalAlign::Centre) x = rect.width * 0.5f;
      if (view.Settings().horizontal == HorizontalAlign::Right) x = rect.width;
      return CharBox{0, x, x};
    }
    if (i < count) return layout.chars[i];
    return CharBox{layout.chars.back().line, layout.chars.back().right, layout.chars.back().right};
  };
  const int from = std::min(owner->anchor_, owner->caret_), to = std::max(owner->anchor_, owner->caret_);
  for (int i = from; i < to && i < count; ++i)
    quad(layout.chars[i].left, layout.chars[i].right, lineSpan(layout.chars[i].line), selectionColour);
  // Visible for the first half of the period: shown 0.3 s after a reset, hidden at 0.7 s, shown
  // again at 1.2 s.
  if (std::fmod(owner->blink_, kBlinkPeriod) < kBlinkPeriod * 0.5f) {
    const CharBox box = boxAt(owner->caret_);
    quad(box.left - kCaretWidth * 0.5f, box.left + kCaretWidth * 0.5f, lineSpan(box.line), caretColour);
  }
}

}  // namespace cs::ui
