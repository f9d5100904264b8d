/*
 * Holds one editable line of UTF-8 text and mirrors it into the text component and placeholder.
 * Whole texts enter through Assign, while TypeText and PressKey edit at the caret and do nothing
 * without focus. Each edit must keep three members in step: text_, length_ in code points, and
 * caret_ as a byte offset on a code point boundary. Focus comes with selection in the UiSystem and
 * ends in DeactivateInputField, which reports onEndEdit.
 */
#include "engine/ui/InputField.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/ui/UiSystem.h"
#include "engine/core/Utf8.h"

namespace engine {
namespace {
// Valid UTF-8, or a warning naming the field and the repaired text.
std::string Repaired(std::string_view s, const InputField* f, const char* what) {
    if (utf8::IsValid(s)) return std::string(s);
    size_t bad = 0;
    std::string out = utf8::Sanitize(s, &bad);
    Log::Warning(std::string("InputField on '") + f->name() + "': " + what + " had " + std::to_string(bad) +
                 " byte sequence(s) that are not UTF-8; they were replaced by U+FFFD (pass UTF-8 text)");
    return out;
}

// A one-line field takes no control characters (a pasted newline or tab would be invisible).
void DropControls(std::string& s) {
    // Bytes of multi-byte characters are 0x80 or above, so removing single bytes cannot split one.
    // The cast matters where char is signed: those bytes would be negative and count as below
    // 0x20.
    s.erase(std::remove_if(s.begin(), s.end(), [](char c) { auto u = static_cast<unsigned char>(c); return u < 0x20 || u == 0x7F; }),
            s.end());
}

// The bytes of the first `n` code points of valid UTF-8.
size_t BytesOf(std::string_view s, size_t n) { return utf8::OffsetOf(s, n); }
}  // namespace

void InputField::Assign(std::string s, bool notify) {
    s = Repaired(s, this, "SetText");
    // The limit counts code points but resize takes bytes: three two-byte letters with limit 2 are
    // cut to 4 bytes.
    if (characterLimit > 0 && utf8::Count(s) > size_t(characterLimit)) s.resize(BytesOf(s, size_t(characterLimit)));
    const bool changed = s != text_;
    text_ = std::move(s);
    length_ = utf8::Count(text_);
    // The old offset may lie past the end of the new text or inside a character.
    caret_ = text_.size();
    Show();
    // Fired once all state is set. A listener that sets the same text again causes no further
    // event.
    if (changed && notify) onValueChanged.Fire(Value::String(text_));
}

void InputField::SetText(std::string s) { Assign(std::move(s), true); }
void InputField::SetTextWithoutNotify(std::string s) { Assign(std::move(s), false); }

// With two two-byte letters before it, caret_ is 4 and the result 2.
int InputField::caretPosition() const { return int(utf8::Count(std::string_view(text_).substr(0, caret_))); }

void InputField::SetCaretPosition(int codePoints) {
    caret_ = utf8::OffsetOf(text_, size_t(std::clamp(codePoints, 0, int(length_))));
}

void InputField::ActivateInputField() {
    if (!IsRunning() || !IsInteractable()) return;
    UiSystem& ui = UiSystem::Get();
    if (ui.selected() != this) {
        ui.SetSelected(this);  // comes back here through OnSelect
        return;
    }
    // Pressing a field that is already being edited leaves its caret where it is.
    if (focused_) return;
    focused_ = true;
    caret_ = text_.size();
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before the event, so one edit reports its end once, even if a listener or a later
    // deactivation calls this again.
    focused_ = false;
    onEndEdit.Fire(Value::String(text_));
}

void InputField::TypeText(std::string_view typed) {
    if (!focused_ || typed.empty()) return;
    std::string s = Repaired(typed, this, "typed text");
    DropControls(s);
    if (characterLimit > 0) {
        // Also keeps the unsigned subtraction below from wrapping when the text is already longer
        // than the limit.
        if (length_ >= size_t(characterLimit)) return;
        // With limit 5 and length 3, typing "abcd" inserts only "ab".
        const size_t room = size_t(characterLimit) - length_;
        if (utf8::Count(s) > room) s.resize(BytesOf(s, room));
    }
    // Input made up of control characters alone changes nothing and fires no event.
    if (s.empty()) return;
    text_.insert(caret_, s);
    caret_ += s.size();
    length_ += utf8::Count(s);
    Changed();
}

void InputField::PressKey(UiKey key) {
    if (!focused_) return;
    switch (key) {
        case UiKey::Backspace:
            if (caret_ == 0) return;
            {
                // Steps back a whole code point: a two-byte letter loses both bytes while length_
                // drops by one.
                size_t from = utf8::Prev(text_, caret_);
                text_.erase(from, caret_ - from);
                caret_ = from;
            }
            --length_;
            Changed();
            return;
        case UiKey::Delete:
            if (caret_ >= text_.size()) return;
            text_.erase(caret_, utf8::Next(text_, caret_) - caret_);
            --length_;
            Changed();
            return;
        case UiKey::Left: caret_ = utf8::Prev(text_, caret_); return;
        case UiKey::Right: caret_ = utf8::Next(text_, caret_); return;
        case UiKey::Home: caret_ = 0; return;
        case UiKey::End: caret_ = text_.size(); return;
        // Ends editing but leaves the UiSystem selection alone, which is why OnPointerDown has to
        // activate the field itself.
        case UiKey::Enter: DeactivateInputField(); return;
    }
}

void InputField::Changed() {
    Show();
    onValueChanged.Fire(Value::String(text_));
}

void InputField::Show() {
    if (Text* t = textComponent.Get()) t->text = text_;
    // The placeholder follows the text, not the focus: it stays visible in an empty field being
    // edited.
    if (Text* p = placeholder.Get()) p->SetEnabled(text_.empty());
}

void InputField::OnPointerDown(PointerEvent& e) {
    Pressable::OnPointerDown(e);
    ActivateInputField();  // still selected after Enter: a new press edits again
}

void InputField::OnCreate() {
    Pressable::OnCreate();
    // Loading fills text_ alone; this call also sets length_ and caret_ to match.
    Assign(text_, false);  // a scene's text obeys the same rules as typed text
}

void InputField::OnActivate() {
    Pressable::OnActivate();
    Show();
}

void InputField::OnDeactivate() {
    Pressable::OnDeactivate();
    // An edit cut short by disabling the field still reports onEndEdit.
    DeactivateInputField();
}

void InputField::Reflect(TypeBuilder<InputField>& t) {
    t.Field("text", &InputField::text_);
    t.Field("characterLimit", &InputField::characterLimit);
    t.Field("textComponent", &InputField::textComponent);
    t.Field("placeholder", &InputField::placeholder);
    t.Field("onValueChanged", &InputField::onValueChanged);
    t.Field("onEndEdit", &InputField::onEndEdit);
    t.Method("SetText", &InputField::SetText);
    t.Method("ActivateInputField", &InputField::ActivateInputField);
    t.Method("DeactivateInputField", &InputField::DeactivateInputField);
}

}  // namespace engine
