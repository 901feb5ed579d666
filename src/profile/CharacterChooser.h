#pragma once
// The companion characters: the chooser that shows the selected character with its name, first
// line, placement and skin and cycles its skins; one pick button per character; and the
// character shown elsewhere (the main menu) with its skin.
//
// The selection is the profile's SelectedCharacters, stored under "Profile" when a button
// picks; the skin is StaticThings::CharaSkin, which reaches "Settings.json" with the next
// SaveSettings. A stored character or skin the list no longer has shows character 0, skin 0,
// and the shared state takes those values, so the next write stores them.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "profile/CharacterRecords.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

/// Shows the selected character on the component's own object and image.
class CharacterChooser : public engine::Component {
public:
    engine::Handle<engine::Text> text1;    ///< "Character_Name_Text": the name
    engine::Handle<engine::Text> text2;    ///< "talking-contain": the name
    engine::Handle<engine::Text> contain;  ///< "talking-containing": the first line
    TmpClassCharacter cct;                 ///< the loaded list
    ClassCharacter sc;                     ///< the selected character
    engine::Handle<engine::Button> ChangeSkin;  ///< set in the scene; may be absent

    void Start() override;
    /// Shows the selected character (read afresh from the stored profile).
    void LoadCharater();
    /// Bound to the skin button: the next skin of the character, after the last the first.
    void CharacterChangeSkin();
};

/// One character's pick button.
class CharacterButton : public engine::Component {
public:
    int id = 0;  ///< set in the scene: the character this button picks
    engine::Handle<engine::GameObject> cc, sp_on, sp_off;  ///< set in the scene; not read
    engine::Handle<engine::Image> ima;  ///< its own image, found at start

    void Start() override;
    /// Bound to the button: picks character `id` with skin 0 and stores the profile (not
    /// flushed). The chooser's display is not refreshed by this.
    void ChooseCharacter();
};

/// The selected character with its skin, shown by the component's own object and image.
class LoadCharacter : public engine::Component {
public:
    TmpClassCharacter cct;  ///< the loaded list
    ClassCharacter sc;      ///< the selected character

    void Start() override;
    void EnableCharacter();
};
