/*
 * Loads a language's character list and fits a stored character and skin to it. A failed load
 * yields an empty list, which ResolveCharacter answers with a null character.
 */
#include "profile/CharacterRecords.h"

#include "engine/core/Log.h"
#include "engine/storage/ContentStore.h"

TmpClassCharacter LoadCharacterList(std::string_view language) {
    const std::string path = "Languages/" + std::string(language) + "/CharacterList";
    std::optional<std::string> text = engine::Resources::LoadText(path);
    if (!text) {
        engine::Log::Error("no character list \"" + path + "\"");
        return {};
    }
    engine::Result<TmpClassCharacter> list = engine::ParseRecord<TmpClassCharacter>(*text, path);
    if (!list) {
        engine::Log::Error("the character list cannot be read: " + list.error());
        return {};
    }
    return std::move(*list);
}

CharacterChoice ResolveCharacter(const TmpClassCharacter& list, int selected, int skin) {
    CharacterChoice c;
    if (list.Clist.empty()) return c;
    // The skin goes back with the character, as it indexed another one's skins: 5 with skin 2
    // gives 0 and 0 in a list of 3.
    if (selected < 0 || static_cast<std::size_t>(selected) >= list.Clist.size()) selected = 0, skin = 0;
    c.id = selected;
    c.character = &list.Clist[static_cast<std::size_t>(selected)];
    // A character without skins also gets 0, so check the size before indexing.
    c.skin = skin >= 0 && static_cast<std::size_t>(skin) < c.character->skins.size() ? skin : 0;
    return c;
}
