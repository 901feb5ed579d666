#pragma once
// Language records: the packaged language list "Languages", the reader of bare JSON arrays of
// strings, and the four declared records of localised screen texts (no screen reads those).

#include <string>
#include <string_view>
#include <vector>

#include "engine/storage/JsonRecord.h"

namespace Tovarin::Language {

struct Language {
    std::string id;           ///< language folder name, such as "zh_hans"
    std::string displayname;  ///< name shown to the player

    TOVARIN_RECORD(Language, id, displayname)
};

/// Root of the packaged text "Languages".
struct LanguageJson {
    std::vector<Language> Languages;

    TOVARIN_RECORD(LanguageJson, Languages)
};

/// Holds a document that is a bare JSON array of strings; read it with ReadStringClass.
struct StringClass {
    std::vector<std::string> strings;

    TOVARIN_RECORD(StringClass, strings)
};

/// Reads `text`, a JSON array of strings, as a StringClass. The array is parsed on its own
/// (not spliced into an object's text), so text after the array is an error, not a field.
engine::Result<StringClass> ReadStringClass(std::string_view text, std::string_view sourceName);

struct SongChoose {
    std::string Unlock;

    TOVARIN_RECORD(SongChoose, Unlock)
};

struct Settings {
    std::string NoteDistance;
    std::string Speed;
    std::string Offset;
    std::string NoteOffset;
    std::string BackGround;
    std::string AutoPlay;
    std::string PlaySound;
    std::string ObjectSpeed;

    TOVARIN_RECORD(Settings, NoteDistance, Speed, Offset, NoteOffset, BackGround, AutoPlay, PlaySound, ObjectSpeed)
};

struct MainMenu {
    std::string ChooseChapter;
    std::string PlotyMode;
    std::string Festival;
    std::string Settings;
    std::string Notice;
    std::string No_Notice;

    TOVARIN_RECORD(MainMenu, ChooseChapter, PlotyMode, Festival, Settings, Notice, No_Notice)
};

struct Introduction {
    std::vector<std::string> Intros;

    TOVARIN_RECORD(Introduction, Intros)
};

}  // namespace Tovarin::Language
