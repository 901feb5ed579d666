/*
 * Keeps the text of an entry field, filters what goes into it and mirrors it in a text component
 * and a placeholder. Code-set text is rebuilt through Replace and typed text is appended through
 * Type; both ask Accepts about one code point at a time. Selection starts an edit by saving the
 * text, OnUpdateSelected applies the frame's input to it, and EndEdit closes the edit and reports
 * the result. SyncDisplay has to follow a change of the text, or the screen shows the old one.
 */
#include "engine/ui/InputField.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIEventSystem.h"
#include "engine/ui/Utf8.h"

namespace engine {

// Judges a code point against the text accepted so far, since it would be appended there: '-'
// passes only while that text is empty, '.' only while it holds none.
bool InputField::Accepts(const std::string& current, char32_t cp) const {
    if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0)) return false;
    if (limit_ > 0 && utf8::Length(current) >= static_cast<std::size_t>(limit_)) return false;
    bool digit = cp >= '0' && cp <= '9';
    switch (contentType_) {
        case InputContentType::Standard: return true;
        case InputContentType::IntegerNumber: return digit || (cp == '-' && current.empty());
        case InputContentType::DecimalNumber:
            return digit || (cp == '-' && current.empty()) ||
                   (cp == '.' && current.find('.') == std::string::npos);
    }
    return false;
}

// Filters into a fresh string, so the limit and the number rules count kept characters. As a
// DecimalNumber, "1.2.3" becomes "1.23".
void InputField::Replace(std::string_view value, bool notify) {
    std::string filtered;
    for (std::size_t pos = 0; pos < value.size();) {
        char32_t cp = utf8::Next(value, pos);
        if (Accepts(filtered, cp)) utf8::Append(filtered, cp);
    }
    if (filtered == text_) return;
    text_ = std::move(filtered);
    SyncDisplay();
    if (notify) onValueChanged.Invoke(text_);
}

void InputField::SetContentType(InputContentType t) {
    contentType_ = t;
    Replace(std::string(text_), true);
}

void InputField::SetCharacterLimit(int limit) {
    limit_ = limit > 0 ? limit : 0;
    Replace(std::string(text_), true);
}

bool InputField::Type(std::string_view typed) {
    std::string before = text_;
    for (std::size_t pos = 0; pos < typed.size();) {
        char32_t cp = utf8::Next(typed, pos);
        if (Accepts(text_, cp)) utf8::Append(text_, cp);
    }
    if (text_ == before) return false;
    SyncDisplay();
    return true;
}

bool InputField::Backspace() {
    if (!utf8::PopBack(text_)) return false;
    SyncDisplay();
    return true;
}

void InputField::OnEnable() {
    Selectable::OnEnable();
    if (Text* t = textComponent.Get()) t->richText = false;
    SyncDisplay();
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    if (focused_) EndEdit();
}

void InputField::ActivateInputField() {
    if (!IsInteractable()) return;
    if (auto* es = UIEventSystem::current()) {
        es->SetSelectedGameObject(&gameObject());
    } else {
        Log::WarningOnce("InputField.noEventSystem", "InputField \"" + gameObject().name +
                                                         "\" activated without a UIEventSystem: typing will not reach it");
        // Focus begins even so, and DeactivateInputField can still end it through its focused_
        // branch.
        OnSelect();
    }
}

void InputField::DeactivateInputField() {
    auto* es = UIEventSystem::current();
    if (es && es->currentSelectedGameObject() == &gameObject())
        es->SetSelectedGameObject(nullptr);  // deselects, which ends editing
    else if (focused_)
        EndEdit();
}

void InputField::OnSelect() {
    // A repeated select during an edit must not overwrite textAtFocus_, which Escape restores.
    if (!IsInteractable() || focused_) return;
    focused_ = true;
    textAtFocus_ = text_;
}

void InputField::OnDeselect() {
    if (focused_) EndEdit();
}

void InputField::EndEdit() {
    // Cleared before the event, so a listener that deactivates the field does not end the edit a
    // second time.
    focused_ = false;
    onEndEdit.Invoke(text_);
}

void InputField::OnUpdateSelected() {
    if (!focused_ || !Engine::HasCurrent()) return;
    const InputState& in = Engine::Current().input();
    std::string before = text_;
    bool submit = false, sawBackspace = false;
    if (!readOnly) {
        // Backends that report Backspace as a character keep its place among typed text.
        const std::string& typed = in.inputString();
        // Stops at the first line break: "ab\ncd" types "ab" and drops the rest.
        for (std::size_t pos = 0; pos < typed.size() && !submit;) {
            std::size_t start = pos;
            char32_t cp = utf8::Next(typed, pos);
            if (cp == '\b') {
                sawBackspace = true;
                utf8::PopBack(text_);
            } else if (cp == '\n' || cp == '\r') {
                submit = true;
            } else {
                Type(std::string_view(typed).substr(start, pos - start));
            }
        }
        // Skipped when the typed text already held a backspace, or one key press would remove two
        // characters.
        if (!sawBackspace && in.GetKeyDown(KeyCode::Backspace)) utf8::PopBack(text_);
    }
    // Compares the net result, so several characters in a frame give one event, and typing then
    // erasing one gives none.
    if (text_ != before) {
        SyncDisplay();
        onValueChanged.Invoke(text_);
    }
    if (in.GetKeyDown(KeyCode::Escape)) {
        // Restored before deactivating, so onEndEdit receives the old text.
        if (text_ != textAtFocus_) {
            text_ = textAtFocus_;
            SyncDisplay();
            onValueChanged.Invoke(text_);
        }
        DeactivateInputField();
        return;
    }
    if (submit || in.GetKeyDown(KeyCode::Return)) DeactivateInputField();
}

void InputField::SyncDisplay() {
    if (Text* t = textComponent.Get()) {
        t->richText = false;
        t->SetText(text_);
    }
    if (Graphic* p = placeholder.Get(); p && p->enabled() != text_.empty()) p->SetEnabled(text_.empty());
}

void InputField::OnPointerClick(PointerEventData& /*e*/) {}

}  // namespace engine
