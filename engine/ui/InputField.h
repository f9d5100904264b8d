#pragma once
// A one-line text field. A press focuses it (the caret goes to the end); typed text and the
// editing keys then change it, one code point at a time, never splitting a character.
// Enter, or a press anywhere else, ends the edit: onEndEdit gets the text. Every change calls
// onValueChanged with the new text. Both pass the text as their string argument.
#include <string>
#include <string_view>

#include "engine/scene/Event.h"
#include "engine/ui/Pressable.h"
#include "engine/ui/Text.h"

namespace engine {

enum class UiKey { Backspace, Delete, Enter, Left, Right, Home, End };

class InputField : public Pressable {
public:
    int characterLimit = 0;  // in code points; 0 is no limit
    Ref<Text> textComponent;  // shows the text
    Ref<Text> placeholder;    // enabled while the text is empty
    EventList onValueChanged;
    EventList onEndEdit;

    const std::string& text() const { return text_; }
    // Replaces the text (cut to the limit, made valid UTF-8); reports a change.
    void SetText(std::string s);
    void SetTextWithoutNotify(std::string s);
    // The caret in code points from the start.
    int caretPosition() const;
    void SetCaretPosition(int codePoints);
    // The text's length in code points.
    int Length() const { return int(length_); }
    bool isFocused() const { return focused_; }

    void ActivateInputField();
    // Ends the edit (onEndEdit) when focused.
    void DeactivateInputField();

    // Input while focused; the UI system routes keyboard input here.
    void TypeText(std::string_view utf8);
    void PressKey(UiKey key);

    void OnSelect() override { ActivateInputField(); }
    void OnDeselect() override { DeactivateInputField(); }
    void OnPointerDown(PointerEvent& e) override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnCreate() override;
    static void Reflect(TypeBuilder<InputField>& t);

private:
    void Assign(std::string s, bool notify);
    void Changed();
    void Show();
    std::string text_;
    size_t caret_ = 0;   // byte offset, always on a code point boundary
    size_t length_ = 0;  // code points
    bool focused_ = false;
};

}  // namespace engine
