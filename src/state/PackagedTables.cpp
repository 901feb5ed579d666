/*
 * Loads packaged JSON tables and turns what is wrong with them into a single error. LoadTable does
 * the reading and parsing for all three loaders; the song and story loaders then run a validator
 * that returns a list of messages, and Problems folds a list that is not empty into the error. The
 * language list is only parsed.
 */
#include "state/PackagedTables.h"

#include "engine/storage/ContentStore.h"
#include "engine/storage/JsonRecord.h"
#include "state/PlotCatalogue.h"

namespace tovarin {
namespace {

std::string Named(std::string_view table) { return "packaged table \"" + std::string(table) + "\""; }

// The problems as one message: the first few, then how many more.
engine::Error Problems(std::string_view table, const std::vector<std::string>& problems) {
    // Five problems give the first three, joined by "; ", and then " (and 2 more)"; three or fewer
    // get no such ending.
    constexpr std::size_t kShown = 3;
    std::string message = Named(table) + " refers to missing entries: ";
    for (std::size_t i = 0; i < problems.size() && i < kShown; ++i) message += (i ? "; " : "") + problems[i];
    if (problems.size() > kShown) message += " (and " + std::to_string(problems.size() - kShown) + " more)";
    return engine::Error{std::move(message)};
}

// A text that is absent and one that does not parse give different messages, both naming the
// table.
template <class T>
engine::Result<T> LoadTable(std::string_view table) {
    std::optional<std::string> text = engine::Resources::LoadText(table);
    if (!text) return engine::Error{Named(table) + " is missing"};
    engine::Result<T> parsed = engine::ParseRecord<T>(*text, table);
    if (!parsed) return engine::Error{Named(table) + " cannot be read: " + parsed.error()};
    return parsed;
}

}  // namespace

std::vector<std::string> ValidateSonglist(const Tovarin::SongList::Songlist& songs) {
    std::vector<std::string> problems;
    // ChapterNum may be smaller than the list: 3 offered of 5 listed passes, 6 of 5 does not.
    if (songs.ChapterNum < 0 || static_cast<std::size_t>(songs.ChapterNum) > songs.Chapters.size()) {
        problems.push_back("ChapterNum: " + std::to_string(songs.ChapterNum) + " chapters offered, " +
                           std::to_string(songs.Chapters.size()) + " listed");
    }
    // Goes through all listed chapters, including those beyond ChapterNum, and collects each bad
    // id instead of stopping at the first.
    for (std::size_t c = 0; c < songs.Chapters.size(); ++c) {
        const auto& ids = songs.Chapters[c].SongIDs;
        for (std::size_t i = 0; i < ids.size(); ++i) {
            // Song ids are positions in SongInfos, so with 10 songs 0 to 9 pass and 10 is
            // reported.
            if (ids[i] < 0 || static_cast<std::size_t>(ids[i]) >= songs.SongInfos.size()) {
                problems.push_back("Chapters[" + std::to_string(c) + "].SongIDs[" + std::to_string(i) + "]: " +
                                   std::to_string(ids[i]) + " is not a song (" +
                                   std::to_string(songs.SongInfos.size()) + " songs)");
            }
        }
    }
    return problems;
}

engine::Result<Tovarin::Language::LanguageJson> LoadLanguageList() {
    return LoadTable<Tovarin::Language::LanguageJson>(kLanguagesTable);
}

engine::Result<Tovarin::SongList::Songlist> LoadSongCatalogue() {
    auto songs = LoadTable<Tovarin::SongList::Songlist>(kSongCatalogueTable);
    if (!songs) return songs;
    if (auto problems = ValidateSonglist(*songs); !problems.empty()) return Problems(kSongCatalogueTable, problems);
    return songs;
}

engine::Result<Tovarin::PlotClass::PlotRoot> LoadPlotCatalogue(std::string_view language, int songCount) {
    // The path depends on the language and also serves as the table's name in error messages.
    const std::string table = Tovarin::PlotClass::PlotCataloguePath(language);
    auto plots = LoadTable<Tovarin::PlotClass::PlotRoot>(table);
    if (!plots) return plots;
    if (auto problems = Tovarin::PlotClass::ValidatePlotRoot(*plots, songCount); !problems.empty()) {
        return Problems(table, problems);
    }
    return plots;
}

}  // namespace tovarin
