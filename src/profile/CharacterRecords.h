#pragma once
// The packaged character list, "Languages/<language>/CharacterList": one document per
// language whose `Clist` holds the companion characters; a character's index is its id.

#include <string>
#include <string_view>
#include <vector>

#include "engine/storage/JsonRecord.h"

struct ClassCharacter {
    std::string name;                ///< display name
    std::string path;                ///< carried, not read
    std::vector<std::string> skins;  ///< packaged sprite paths, one per skin
    float scale = 0;                 ///< uniform scale of the picture (x and y; z stays 1)
    float p_y = 0;                   ///< vertical local position of the picture
    std::vector<std::string> dialog; ///< lines the character says; the chooser shows the first

    TOVARIN_RECORD(ClassCharacter, name, path, skins, scale, p_y, dialog)
};

struct TmpClassCharacter {
    std::vector<ClassCharacter> Clist;

    TOVARIN_RECORD(TmpClassCharacter, Clist)
};

/// The character list of `language`; an empty list (logged) when it is missing or unreadable.
[[nodiscard]] TmpClassCharacter LoadCharacterList(std::string_view language);

/// The character the stored choice names, and the skin, both brought back into the list: a
/// `SelectedCharacters` or `CharaSkin` that the content no longer has gives character 0 and
/// skin 0 (the stored values can outlive a content change). Null for an empty list.
struct CharacterChoice {
    const ClassCharacter* character = nullptr;
    int id = 0;
    int skin = 0;
};
[[nodiscard]] CharacterChoice ResolveCharacter(const TmpClassCharacter& list, int selected, int skin);
