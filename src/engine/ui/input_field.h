#pragma once
// Text fields: one line or many, with a caret, a selection, paste, password masking and a character limit.
#include "engine/ui/selectable.h"

#include <string>

namespace cs::ui {

class Text;

/// What a field accepts. Typed or pasted characters that do not fit are dropped.
enum class ContentType { Standard, Integer, Decimal, Alphanumeric, Email, Password, Pin };

/// Focus it with a tap; type through the interface system. Text is UTF-8 outside, code points inside.
class InputField : public Selectable {
 public:
  /// After every change of the text.
  Signal<const std::string&> onValueChanged;
  /// When focus leaves (or Enter on a single line).
  Signal<const std::string&> onEndEdit;

  std::string GetText() const;
  /// Sets the text (validated and limited like typing) and puts the caret at its end.
  void SetText(const std::string& text);
  void SetTextWithoutNotify(const std::string& text);
  /// Code points; 0 means no limit.
  int CharacterLimit() const { return limit_; }
  void SetCharacterLimit(int limit);
  ContentType GetContentType() const { return type_; }
  void SetContentType(ContentType type) { type_ = type; }
  bool MultiLine() const { return multiLine_; }
  void SetMultiLine(bool multiLine) { multiLine_ = multiLine; }

  /// The text the field shows (masked for passwords), and the placeholder shown while it is empty.
  void SetTextView(Ref<Text> view) { view_ = view; }
  void SetPlaceholder(Ref<Text> placeholder) { placeholder_ = placeholder; }
  Ref<Text> TextView() const { return view_; }

  bool Focused() const { return focused_; }
  /// Caret and selection in code points; the selection runs between the anchor and the caret.
  int Caret() const { return caret_; }
  int SelectionAnchor() const { return anchor_; }
  void Select(int anchor, int caret);
  std::string SelectedText() const;

  /// Typing and keys, as the interface system hands them to the focused field.
  void InsertText(const std::string& utf8);
  void HandleKey(EditKey key);
  void OnFocusChanged(bool focused);

  std::uint32_t HandledPointerEvents() const override;
  void OnPointerDown(PointerEvent& event) override;
  void OnDrag(PointerEvent& event) override;

 protected:
  void OnCreate() override;
  void LateUpdate() override;

 private:
  bool Accepts(char32_t c, const std::u32string& before) const;
  void Replace(const std::u32string& with);
  void Changed(bool notify);
  int CaretAt(Vec2 pixels);
  void MoveLine(int direction, bool extend);
  std::string Shown() const;

  std::u32string text_;
  int caret_ = 0, anchor_ = 0;
  int limit_ = 0;
  ContentType type_ = ContentType::Standard;
  bool multiLine_ = false;
  bool focused_ = false;
  float blink_ = 0;
  Ref<Text> view_, placeholder_;
  Ref<Node> caretNode_;
  Ref<Node> selectionNode_;
  friend class FieldMarks;
};

/// Draws a field's selection and blinking caret over its text; made by the field itself.
class FieldMarks : public Graphic {
 public:
  Ref<InputField> field;
  Vec4 caretColour{1, 1, 1, 1};
  Vec4 selectionColour{0.2f, 0.8f, 1, 0.35f};
  FieldMarks() { SetTakesPointer(false); }
  void Populate(DrawContext& context) override;
};

}  // namespace cs::ui
