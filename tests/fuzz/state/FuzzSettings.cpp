// The settings document, through the copy into the shared state and back.

#include "fuzz/FuzzSupport.h"
#include "state/SettingsRanges.h"
#include "state/StaticThings.h"
#include "state/StoredRecords.h"

namespace {

// Two song chapters; two story chapters of 3 and 2 branches.
const Tovarin::SongList::Songlist& Songs() {
    // Built on the first call and then shared by all inputs, so it is const.
    static const Tovarin::SongList::Songlist songs = [] {
        Tovarin::SongList::Songlist s;
        s.Chapters.resize(2);
        return s;
    }();
    return songs;
}

// The branch counts differ, so a story memory sized to the wrong chapter is noticed.
const Tovarin::PlotClass::PlotRoot& Plots() {
    static const Tovarin::PlotClass::PlotRoot plots = [] {
        Tovarin::PlotClass::PlotRoot p;
        p.Chapters.resize(2);
        p.Chapters[0].Branches.resize(3);
        p.Chapters[1].Branches.resize(2);
        return p;
    }();
    return plots;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tovarin::fuzz;
    auto settings = engine::ParseRecord<Settings>(Input(data, size), "Settings.json");
    if (!settings) return 0;
    CheckRoundTrip(*settings);

    StaticThings::difficulty = settings->Chart;  // ApplySettings sets every other value read below
    tovarin::ApplySettings(*settings, Songs(), Plots());
    Check(StaticThings::ChosenMemory.size() == 2, "wheel memory not sized to the song chapters");
    const int chapter = StaticThings::ChosenChapterMemo;
    Check(chapter == 0 || chapter == 1, "story chapter outside the catalogue");
    Check(StaticThings::ChosenPlotMemo.size() == Plots().Chapters[static_cast<std::size_t>(chapter)].Branches.size(),
          "story memory not sized to the chapter's branches");

    const Settings back = tovarin::SettingsFromState();
    Check(back.Chart <= 2, "Chart stored above ULTRA");
    // Values outside the settings screen's ranges come back brought into them; the rest as read.
    Check(back.Speed == SettingsRanges::kSpeed.Clamp(settings->Speed) &&
              back.Offset == SettingsRanges::kOffset.Clamp(settings->Offset) &&
              back.NoteDistance == SettingsRanges::kNoteDistance.Clamp(settings->NoteDistance) &&
              back.SE == settings->SE && back.SongSelected == settings->SongSelected,
          "a setting did not survive the shared state");
    CheckRoundTrip(back);
    return 0;
}
