/*
 * Reads the player's stored records and the story catalogue, and copies a plot's song into the
 * shared StaticThings state. A record that is absent or does not parse yields no value, and
 * LoadStoryCatalogue then falls back on a default language or on the start-up copy.
 */
#include "story/StoryData.h"

#include "engine/core/Log.h"
#include "engine/storage/ContentStore.h"
#include "engine/storage/JsonRecord.h"
#include "engine/storage/PreferenceStore.h"
#include "state/PlotCatalogue.h"
#include "state/StaticThings.h"

namespace tovarin::story {
namespace {

template <class T>
std::optional<T> ReadEntry(const char* key) {
    const std::string text = engine::PlayerPrefs::GetString(key);
    // An empty entry counts as absent and is not logged; only text that is present but does not
    // parse gives a warning.
    if (text.empty()) return std::nullopt;
    auto parsed = engine::ParseRecord<T>(text, key);
    if (!parsed) {
        engine::Log::WarningOnce(std::string("story.read.") + key, parsed.error());
        return std::nullopt;
    }
    return std::move(*parsed);
}

}  // namespace

std::optional<Profile> ReadStoredProfile() { return ReadEntry<Profile>("Profile"); }

std::optional<Save> ReadStoredSave() { return ReadEntry<Save>("save"); }

Tovarin::PlotClass::PlotRoot LoadStoryCatalogue() {
    const std::optional<Profile> stored = ReadStoredProfile();
    const std::string path = Tovarin::PlotClass::PlotCataloguePath(stored ? stored->Language : "zh_hans");
    if (std::optional<std::string> text = engine::Resources::LoadText(path)) {
        if (auto root = Tovarin::PlotClass::ParsePlotRoot(*text, path)) return std::move(*root);
        else engine::Log::WarningOnce("story.catalogue", root.error() + "; the start-up copy is used");
    }
    return StaticThings::PlotList;
}

void SetPlotChart(const Tovarin::PlotClass::Plot& plot) {
    // Set before the song check, so the plot's dialogue can still be played when its song id is
    // refused below.
    StaticThings::PlotToPlay = plot;
    const auto& songs = StaticThings::ChapterList.SongInfos;
    if (plot.SongID < 0 || static_cast<std::size_t>(plot.SongID) >= songs.size()) {
        engine::Log::Error("plot " + std::to_string(plot.id) + ": song " + std::to_string(plot.SongID) +
                           " is not in the song catalogue; its chart is not set");
        return;
    }
    const auto& song = songs[static_cast<std::size_t>(plot.SongID)];
    StaticThings::chartDisplayName = song.Name;
    StaticThings::choosedChart = song.FilePath;
    StaticThings::chosenSongID = plot.SongID;
    if (!song.Diff.empty()) {
        // Clamps the difficulty to the entries the song has: with three, -1 gives 0 and 5 gives 2.
        // The empty check above keeps size() - 1 from wrapping round.
        const std::size_t d = std::min(static_cast<std::size_t>(std::max(StaticThings::difficulty, 0)), song.Diff.size() - 1);
        StaticThings::songLevel = song.Diff[d].Fixed;
    }
    StaticThings::SongToUnlock = plot.SongID;
}

std::optional<Tovarin::PlotClass::Plot> FirstPlotWithDialogue(const Tovarin::PlotClass::PlotRoot& root) {
    for (const auto& plot : root.Plots)
        if (plot.FilePath) return plot;
    return std::nullopt;
}

}  // namespace tovarin::story
