// The game's own readers accept the generated content: charts, song catalogue, plot catalogue
// and dialogue threads parse and pass the game's checks.

#include <gtest/gtest.h>

#include "ContentFiles.h"
#include "chart/ChartCheck.h"
#include "engine/storage/JsonRecord.h"
#include "state/PackagedTables.h"
#include "state/PlotCatalogue.h"
#include "state/Songlist.h"
#include "story/ThreadFile.h"

using namespace contenttest;

namespace {

// Walks the catalogue rather than the folders, so a chart that a song lists but that has no file
// fails in ReadText. Failures are collected, not fatal, so one run reports every bad chart.
TEST(GameReaders, ChartsPassTheChartCheck) {
    const Json list = ReadJson("ChapterList");
    int charts = 0;
    for (const auto& s : list["SongInfos"])
        for (std::size_t d = 0; d < s["Diff"].size(); ++d) {
            // The position in Diff is the difficulty number, which picks the file name: entry 3
            // reads "Extreme". A song can therefore have at most the five difficulties that
            // kDifficultyFiles names.
            const std::string path = "Charts/" + s["FilePath"].get<std::string>() + "/" + kDifficultyFiles[d];
            const auto parsed = tovarin::ParseChart(ReadText(path), path);
            EXPECT_TRUE(parsed.ok()) << parsed.error();
            ++charts;
        }
    // Keeps the test from passing on an empty or shortened catalogue, where the loops above would
    // check little or nothing.
    EXPECT_GT(charts, 90);
}

TEST(GameReaders, CataloguesAndThreadsPassTheirChecks) {
    const auto songs = engine::ParseRecord<Tovarin::SongList::Songlist>(ReadText("ChapterList"), "ChapterList");
    // Fatal, because the song list is dereferenced here and its size is used again for the plot
    // check.
    ASSERT_TRUE(songs.ok()) << songs.error();
    EXPECT_TRUE(tovarin::ValidateSonglist(*songs).empty());

    const auto plots = Tovarin::PlotClass::ParsePlotRoot(ReadText("Languages/zh_hans/Plots/PlotInfo"), "PlotInfo");
    ASSERT_TRUE(plots.ok()) << plots.error();
    for (const auto& problem : Tovarin::PlotClass::ValidatePlotRoot(*plots, static_cast<int>(songs->SongInfos.size())))
        ADD_FAILURE() << problem;
    for (const auto& p : plots->Plots) {
        // A plot without a FilePath has no thread to parse.
        if (!p.FilePath) continue;
        const std::string path = Tovarin::Dialogue::ThreadPath(*p.FilePath);
        const auto thread = Tovarin::Dialogue::ParseThread(ReadText(path), path);
        ASSERT_TRUE(thread.ok()) << thread.error();
        for (const auto& problem : Tovarin::Dialogue::ValidateThread(*thread)) ADD_FAILURE() << path << ": " << problem;
    }
}

}  // namespace
