#pragma once
// A single-line text entry.
//
// Focus: the field is focused while it is the event system's selected object (a press on it
// selects it; a press elsewhere, ActivateInputField/DeactivateInputField, or disabling it
// change that). While focused it takes, once per frame, the text typed this frame
// (Input::inputString(), UTF-8) and the Backspace key, which removes the last character
// (a whole UTF-8 sequence). Return (or a line break in the typed text) ends editing; Escape
// ends it and restores the text it had when editing began. The caret is always at the end.
//
// Every change goes through the same filter, typed or set from code: control characters are
// dropped, the content type rejects characters that would make the text invalid, and the
// text never holds more than characterLimit code points (0: no limit). Rejected characters are
// skipped quietly, as a keyboard does. onValueChanged runs whenever the text changed: once per
// frame for what was typed in it, and once per SetText. onEndEdit runs when editing ends,
// with the final text.

#include <string>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Graphic;
class Text;

enum class InputContentType {
    Standard,       ///< any printable text
    IntegerNumber,  ///< digits, with an optional leading '-'
    DecimalNumber,  ///< digits with at most one '.', and an optional leading '-'
};

class InputField : public Selectable, public IUpdateSelectedHandler, public IPointerClickHandler {
public:
    UIEvent<const std::string&> onValueChanged;
    UIEvent<const std::string&> onEndEdit;
    /// Shows the text (its rich text is turned off, so typed tags show as typed).
    Handle<Text> textComponent;
    /// Shown (enabled) only while the text is empty.
    Handle<Graphic> placeholder;
    /// No typing or backspace while true (focus still works).
    bool readOnly = false;

    void OnEnable() override;
    void OnDisable() override;

    [[nodiscard]] const std::string& text() const { return text_; }
    /// Replaces the text, filtered (see above); onValueChanged runs when it changed.
    void SetText(std::string_view value) { Replace(value, true); }
    void SetTextWithoutNotify(std::string_view value) { Replace(value, false); }

    [[nodiscard]] InputContentType contentType() const { return contentType_; }
    /// Re-filters the current text.
    void SetContentType(InputContentType t);
    [[nodiscard]] int characterLimit() const { return limit_; }
    /// Values <= 0 mean no limit; the text is cut to a smaller limit at once.
    void SetCharacterLimit(int limit);

    [[nodiscard]] bool isFocused() const { return focused_; }
    /// Gives the field focus (selects it in the UI event system).
    void ActivateInputField();
    /// Ends editing (runs onEndEdit) and gives up the selection.
    void DeactivateInputField();

    /// Types `utf8` at the end, as if entered on a keyboard (the filter applies; line breaks
    /// are skipped); returns whether the text changed. Works with or without focus.
    bool Type(std::string_view utf8);
    /// Removes the last character; false when the text was empty.
    bool Backspace();

    void OnSelect() override;
    void OnDeselect() override;
    void OnUpdateSelected() override;
    /// A tap on the field is its own: it focuses it (at the press) and reaches no control
    /// the field lies on.
    void OnPointerClick(PointerEventData& e) override;

private:
    bool Accepts(const std::string& current, char32_t cp) const;
    void Replace(std::string_view value, bool notify);
    void EndEdit();
    void SyncDisplay();
    std::string text_;
    std::string textAtFocus_;
    InputContentType contentType_ = InputContentType::Standard;
    int limit_ = 0;
    bool focused_ = false;
};

}  // namespace engine
