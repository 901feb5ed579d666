// The song catalogue, the language list, string tables and bare string arrays. Besides crashes
// it checks that a catalogue the check accepts can be walked by every song id it lists.

#include "fuzz/FuzzSupport.h"
#include "state/LanguageRecords.h"
#include "state/PackagedTables.h"
#include "state/StringTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tovarin::fuzz;
    const std::string_view text = Input(data, size);

    if (auto songs = engine::ParseRecord<Tovarin::SongList::Songlist>(text, "ChapterList")) {
        CheckRoundTrip(*songs);
        if (tovarin::ValidateSonglist(*songs).empty()) {
            Check(songs->ChapterNum >= 0 && static_cast<std::size_t>(songs->ChapterNum) <= songs->Chapters.size(),
                  "accepted chapter count beyond the chapters");
            for (const auto& chapter : songs->Chapters) {
                for (int id : chapter.SongIDs) (void)songs->SongInfos.at(static_cast<std::size_t>(id)).Name;
            }
        }
    }
    if (auto languages = engine::ParseRecord<Tovarin::Language::LanguageJson>(text, "Languages")) {
        CheckRoundTrip(*languages);
    }
    if (auto strings = Tovarin::Language::ReadStringClass(text, "Text")) CheckRoundTrip(*strings);

    const StringTable table(StringTable::Split(text), "fuzz");
    std::size_t lines = 1;
    for (char c : text) lines += c == '\n';
    Check(static_cast<std::size_t>(table.size()) == lines, "a table has one line more than line feeds");
    (void)table.Line(table.size() - 1);
    (void)table.Line(table.size());  // missing: empty, logged
    return 0;
}
