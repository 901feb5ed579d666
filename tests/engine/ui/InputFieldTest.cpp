/*
 * The tests build one input field in a UIWorld and follow its text through focus, typing,
 * filtering and the end of editing. Typed text and keys go in as engine events, each followed by a
 * frame, and reach the field while it is focused; some tests call the field directly instead.
 * Listeners collect each change and each end of editing, so the tests check how often they fire as
 * well as the resulting text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UITestWorld.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

using namespace engine;
using engine::testing::UIWorld;

namespace {

struct FieldWorld : ::testing::Test {
    // Declared first: editing ends (and is reported here) while the engine shuts down.
    std::vector<std::string> changes, ends;
    UIWorld w;
    InputField* field = nullptr;
    Text* shown = nullptr;
    Image* placeholder = nullptr;
    // The field covers x 100 to 400 and y 100 to 140, so the first point is inside it and the
    // second far outside.
    const Vector2 onField{200, 120}, elsewhere{900, 600};

    void SetUp() override {
        Canvas& canvas = w.AddCanvas("Canvas");
        Image& box = w.AddImage("Name", canvas.transform(), {100, 100, 300, 40});
        field = &box.gameObject().AddComponent<InputField>();
        GameObject& label = CreateUIObject(w.scene(), "Text", &box.transform());
        shown = &label.AddComponent<Text>();
        // The label and the placeholder lie over the box. With their raycasts off, a tap hits the
        // box that carries the field.
        shown->raycastTarget = false;
        placeholder = &w.AddImage("Placeholder", box.transform(), {0, 0, 300, 40});
        placeholder->raycastTarget = false;
        field->textComponent = shown;
        field->placeholder = placeholder;
        field->SetEnabled(false);  // re-enable so it takes the display over
        field->SetEnabled(true);
        // The listeners are added after the field has been switched off and on, so the lists hold
        // nothing from the setup.
        field->onValueChanged.AddListener([this](const std::string& s) { changes.push_back(s); });
        field->onEndEdit.AddListener([this](const std::string& s) { ends.push_back(s); });
        w.Frame();
    }
    // Sends the whole string as a single event, so it normally produces one change notification,
    // however many characters it has.
    void Type(const std::string& text) {
        w.Send(TextEvent{text});
        w.Frame();
    }
    // Press and release get a frame each, so the press is handled before the key goes up.
    void Key(KeyCode k) {
        for (bool down : {true, false}) {
            w.Send(KeyEvent{k, down});
            w.Frame();
        }
    }
};

TEST_F(FieldWorld, TypesOnlyWhileFocusedAndBackspaceRemovesWholeCharacters) {
    Type("ignored");
    EXPECT_EQ(field->text(), "");
    w.Tap(onField);
    ASSERT_TRUE(field->isFocused());
    EXPECT_EQ(w.events.currentSelectedGameObject(), &field->gameObject());
    Type("Li 小明");
    EXPECT_EQ(field->text(), "Li 小明");
    EXPECT_EQ(shown->text(), "Li 小明");
    EXPECT_FALSE(placeholder->enabled());
    Key(KeyCode::Backspace);
    EXPECT_EQ(field->text(), "Li 小");
    // Starting from "Li 小", the two backspaces remove the character and the space, then "<b>" is
    // appended. The change list below shows one entry for all of it.
    Type("\b\b<b>");  // backspace typed as characters keeps its place among the text
    EXPECT_EQ(field->text(), "Li<b>");
    EXPECT_EQ(shown->displayedText(), "Li<b>") << "typed tags are shown, not applied";
    EXPECT_EQ(changes, (std::vector<std::string>{"Li 小明", "Li 小", "Li<b>"}));

    w.Tap(elsewhere);  // focus leaves: editing ends once
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"Li<b>"}));
    Type("more");
    EXPECT_EQ(field->text(), "Li<b>");
    // "Li<b>" has five characters, so five backspaces empty the field and bring the placeholder
    // back.
    for (int i = 0; i < 5; ++i) field->Backspace();
    EXPECT_TRUE(placeholder->enabled());
}

TEST_F(FieldWorld, CharacterLimitCountsCharactersNotBytes) {
    field->SetCharacterLimit(4);
    w.Tap(onField);
    Type("你好世界再见");
    // Six characters are typed and four fit. Each takes three bytes in UTF-8, so a limit counted
    // in bytes would cut after the first.
    EXPECT_EQ(field->text(), "你好世界");
    Key(KeyCode::Backspace);
    // Three characters remain after the backspace, so there is room for "a" but not for "b".
    Type("ab");
    EXPECT_EQ(field->text(), "你好世a");
    field->SetCharacterLimit(2);  // a smaller limit cuts at once
    EXPECT_EQ(field->text(), "你好");
    field->SetText("abcdef");
    EXPECT_EQ(field->text(), "ab");
}

TEST_F(FieldWorld, ContentTypesRejectCharactersThatBreakTheNumber) {
    struct Case {
        InputContentType type;
        std::string typed, expected;
    };
    // A minus is accepted only at the start and a decimal point only once. A rejected character is
    // dropped by itself and the rest goes on: in "-12a3-4.5" the letter, the second minus and the
    // point vanish, leaving -12345.
    const Case cases[] = {
        {InputContentType::Standard, "a-1.5\tx", "a-1.5x"},
        {InputContentType::IntegerNumber, "-12a3-4.5", "-12345"},
        {InputContentType::IntegerNumber, "1-2", "12"},
        {InputContentType::DecimalNumber, "-3.1.4x1", "-3.141"},
        {InputContentType::DecimalNumber, ".5", ".5"},
    };
    for (const Case& c : cases) {
        // Cleared before the type changes, because a new type filters the text already there.
        field->SetText("");
        field->SetContentType(c.type);
        field->Type(c.typed);
        EXPECT_EQ(field->text(), c.expected) << c.typed;
    }
    field->SetContentType(InputContentType::Standard);
    field->SetText("12ab");
    field->SetContentType(InputContentType::IntegerNumber);  // existing text is re-filtered
    EXPECT_EQ(field->text(), "12");
}

TEST_F(FieldWorld, ReturnSubmitsAndEscapeRestores) {
    field->SetText("old");
    w.Tap(onField);
    Type("er");
    Key(KeyCode::Return);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"older"}));
    EXPECT_EQ(w.events.currentSelectedGameObject(), nullptr);

    w.Tap(onField);
    Type("!!!");
    Key(KeyCode::Escape);
    // Escape goes back to the text at the time of focus, which is "older", not the earlier "old".
    // It still reports an end of editing.
    EXPECT_EQ(field->text(), "older");
    EXPECT_EQ(ends, (std::vector<std::string>{"older", "older"}));

    field->ActivateInputField();
    EXPECT_TRUE(field->isFocused());
    Type("x\ny");  // a line break ends editing; what follows it is not typed
    EXPECT_EQ(field->text(), "olderx");
    EXPECT_FALSE(field->isFocused());

    field->readOnly = true;
    w.Tap(onField);
    Type("zzz");
    EXPECT_EQ(field->text(), "olderx");
    field->readOnly = false;
    field->SetInteractable(false);
    w.Tap(onField);
    EXPECT_FALSE(field->isFocused()) << "a disabled field takes no focus";
}

TEST_F(FieldWorld, DisablingAFocusedFieldEndsEditing) {
    w.Tap(onField);
    Type("abc");
    field->gameObject().SetActive(false);
    // The end of editing is reported during SetActive itself, before any frame; the selection is
    // checked after the next one.
    EXPECT_EQ(ends, (std::vector<std::string>{"abc"}));
    w.Frame();
    EXPECT_EQ(w.events.currentSelectedGameObject(), nullptr);
}

}  // namespace
