/*
 * Shows the character chosen in the profile and lets the player change it or its skin. Both
 * display components go through LoadSelected, which reads the stored profile and its language's
 * list, corrects a choice the list lacks and copies the character into the component, then through
 * Show, which places it and sets its picture. The skin index is taken from StaticThings, while the
 * character id comes from the stored profile, so a pick appears once it is stored and the
 * character is loaded again.
 */
#include "profile/CharacterChooser.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/storage/ContentStore.h"
#include "engine/storage/JsonRecord.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "state/FreshRecords.h"
#include "state/StaticThings.h"

namespace {

engine::Text* FindText(engine::Scene& scene, const char* name) {
    engine::GameObject* g = scene.FindIncludingInactive(name);
    return g ? g->GetComponent<engine::Text>() : nullptr;
}

// Reads the stored profile and the list of its language, and brings the choice into the list
// (see the top of the header). Returns null for an empty list.
const ClassCharacter* LoadSelected(TmpClassCharacter& cct, ClassCharacter& sc) {
    const Profile fresh = ReadFreshProfile();
    cct = LoadCharacterList(fresh.Language);
    // The result points into cct's own list, so cct must be filled first, and the pointer holds
    // only until cct is next assigned.
    const CharacterChoice choice = ResolveCharacter(cct, fresh.SelectedCharacters, StaticThings::CharaSkin);
    if (!choice.character) return nullptr;
    // The shared id changes only when the stored one was replaced: with 3 characters a stored 5
    // becomes 0, while a stored 2 leaves it alone.
    if (choice.id != fresh.SelectedCharacters) StaticThings::profile.SelectedCharacters = choice.id;
    StaticThings::CharaSkin = choice.skin;
    sc = *choice.character;
    return choice.character;
}

// Places and scales the object as the character asks and shows skin `skin` on its image.
void Show(engine::Component& owner, const ClassCharacter& c, int skin) {
    engine::Transform& t = owner.transform();
    const engine::Vector3 p = t.localPosition();
    if (auto* rect = engine::FindRectTransform(owner.gameObject())) {
        // A UI object's layout owns its local x and y: move its anchored position by as much.
        rect->SetAnchoredPosition(rect->anchoredPosition() + engine::Vector2{0, c.p_y - p.y});
    } else {
        t.SetLocalPosition({p.x, c.p_y, p.z});
    }
    t.SetLocalScale({c.scale, c.scale, 1});
    auto* image = owner.GetComponent<engine::Image>();
    // Position and scale are already applied, so a character without skins is still placed; its
    // image keeps the sprite it had.
    if (!image || skin < 0 || static_cast<std::size_t>(skin) >= c.skins.size()) return;
    if (auto sprite = engine::Resources::Load<engine::Sprite>(c.skins[static_cast<std::size_t>(skin)]))
        image->sprite = *sprite;
    else
        engine::Log::Warning("no skin picture \"" + c.skins[static_cast<std::size_t>(skin)] + "\"");
}

}  // namespace

void CharacterChooser::Start() {
    text1 = FindText(scene(), "Character_Name_Text");
    text2 = FindText(scene(), "talking-contain");
    contain = FindText(scene(), "talking-containing");
    LoadCharater();
}

void CharacterChooser::LoadCharater() {
    // With an empty list the texts, the picture and the button stay as they were.
    if (!LoadSelected(cct, sc)) return;
    if (text1) text1->SetText(sc.name);
    if (text2) text2->SetText(sc.name);
    // A character without lines clears the text, since front() must not be called on an empty
    // vector.
    if (contain) contain->SetText(sc.dialog.empty() ? std::string() : sc.dialog.front());
    Show(*this, sc, StaticThings::CharaSkin);
    if (ChangeSkin) ChangeSkin->SetInteractable(sc.skins.size() > 1);
}

// Steps the shared index and redraws from sc, the copy LoadCharater made, without reading the list
// again. With 3 skins, index 2 becomes 3 and wraps to 0.
void CharacterChooser::CharacterChangeSkin() {
    if (sc.skins.empty()) return;
    StaticThings::CharaSkin += 1;
    if (StaticThings::CharaSkin >= static_cast<int>(sc.skins.size())) StaticThings::CharaSkin = 0;
    Show(*this, sc, StaticThings::CharaSkin);
}

void CharacterButton::Start() { ima = GetComponent<engine::Image>(); }

void CharacterButton::ChooseCharacter() {
    StaticThings::profile.SelectedCharacters = id;
    StaticThings::CharaSkin = 0;
    // The pick is already in the shared state here; after a start-up load error only the write is
    // skipped.
    if (!StaticThings::contentError.empty()) return;
    engine::PlayerPrefs::SetString("Profile", engine::ToJson(StaticThings::profile));
}

void LoadCharacter::Start() { EnableCharacter(); }

void LoadCharacter::EnableCharacter() {
    if (LoadSelected(cct, sc)) Show(*this, sc, StaticThings::CharaSkin);
}
