/*
 * Converts between stored records and the static values of StaticThings. On the way in, a record
 * read from storage or built by a FirstRun function is fitted to the catalogue sizes, and
 * ApplySettings copies settings into the statics; on the way out, SettingsFromState gathers them
 * again. Array fitting goes through StaticThings::UpdateSongs, except for the save record, which
 * only ever grows. The catalogues must be loaded before their counts are passed in.
 */
#include "state/StoredRecords.h"

#include <algorithm>

#include "engine/storage/AtomicFile.h"
#include "engine/storage/TextUtil.h"
#include "state/SettingsRanges.h"
#include "state/StaticThings.h"

namespace tovarin {
namespace {

// Caps the size at 1073741824 so that it fits an int; a larger size could otherwise turn negative
// in the cast.
int Count(std::size_t n) { return static_cast<int>(std::min<std::size_t>(n, 1u << 30)); }

// `slots` must not be negative: the cast to size_t would turn −1 into an enormous size.
SongSave EmptySongSave(int slots) {
    SongSave entry;
    entry.scores.resize(static_cast<std::size_t>(slots));
    return entry;
}

}  // namespace

engine::Result<std::string> ReadStoredDocument(const std::filesystem::path& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // For a missing file file_size sets `ec` and returns the largest possible value, which would
    // look oversized; testing `ec` first leaves that error to ReadFile. A file of exactly 16777216
    // bytes is still read.
    if (!ec && size > kMaxStoredDocumentBytes) {
        return engine::Error{engine::Quoted(path.string()) + " holds " + std::to_string(size) +
                             " bytes, more than a stored document may (" + std::to_string(kMaxStoredDocumentBytes) + ")"};
    }
    return engine::ReadFile(path);
}

// `Plots` is left as Profile creates it; NormaliseProfile sizes it and opens plot 0.
Profile FirstRunProfile(int songCount) {
    Profile p;
    p.HeadImage = 0;
    p.username = "Username";
    p.SelectedCharacters = 0;
    p.coins = 0;
    p.Language = "zh_hans";
    p.Introduction = kFirstRunIntroduction;
    const std::vector<int> none;
    p.Unlocked = StaticThings::UpdateSongs(&none, songCount);
    p.Tags.clear();
    return p;
}

// Reads choosedChart and offset from the statics, so both must hold their intended values before
// the call. The three feedback switches are not set here and keep the defaults of Settings.
Settings FirstRunSettings(int chapterCount) {
    Settings s;
    s.SongSelected = StaticThings::choosedChart;
    s.EachSongID = StaticThings::UpdateSongs(nullptr, chapterCount);
    // The branch count depends on the story chapter, which is unknown here; ApplySettings fills
    // the list with zeros to the right length.
    s.EachPlotID.clear();
    s.EachChapterID = 0;
    s.CharaSkin = 0;
    s.Offset = StaticThings::offset;
    s.ShowNotesOffset = 0;
    s.Speed = 80;
    s.BackGroundLight = 0.2f;
    s.TempoLineLight = 0.5f;
    s.Chart = 0;
    s.NoteDistance = 400;
    s.Auto = false;
    s.SE = true;
    s.ADNS = false;
    return s;
}

Save FirstRunSave(int songCount) {
    Save save;
    // Starting from an empty record, every entry is a new one: 10 songs give 216 entries, 300
    // songs give 300.
    NormaliseSave(save, songCount);
    return save;
}

// Only adds, never cuts, so scores survive a catalogue that shrinks: a record of 250 entries stays
// at 250 when the catalogue has 100 songs.
void NormaliseSave(Save& save, int songCount) {
    const std::size_t entries = static_cast<std::size_t>(std::max(kMinSavedSongs, songCount));
    while (save.Scores.size() < entries) save.Scores.push_back(EmptySongSave(kNewSongScoreSlots));
    for (SongSave& entry : save.Scores) {
        // Entries added above already have 4 slots, so this reaches only stored ones: 1 slot grows
        // to 3, while 3 or 5 stay as they are.
        if (entry.scores.size() < static_cast<std::size_t>(kStoredSongMinScoreSlots)) {
            entry.scores.resize(static_cast<std::size_t>(kStoredSongMinScoreSlots));
        }
    }
}

// Changes the record in place and overwrites whatever language was stored.
void NormaliseProfile(Profile& profile, int songCount, int plotCount) {
    profile.Language = "zh_hans";
    profile.Unlocked = StaticThings::UpdateSongs(&profile.Unlocked, songCount);
    profile.Plots = StaticThings::UpdateSongs(&profile.Plots, plotCount);
    // Must follow the resize: an array longer than the catalogue is reset to zeros there, which
    // would close plot 0 again.
    if (!profile.Plots.empty()) profile.Plots[0] = 1;  // a catalogue without plots has no plot 0
}

// `settings.Chart` is not read here, so the stored difficulty does not reach
// StaticThings::difficulty by this way.
void ApplySettings(const Settings& settings, const Tovarin::SongList::Songlist& songs,
                   const Tovarin::PlotClass::PlotRoot& plots) {
    StaticThings::ChosenMemory = StaticThings::UpdateSongs(&settings.EachSongID, Count(songs.Chapters.size()));
    int chapter = settings.EachChapterID;
    // The sign is tested before the cast to an unsigned type. With 5 chapters a stored 7 or −1
    // becomes 0; with none, 0 is also out of range and stays 0.
    if (chapter < 0 || static_cast<std::size_t>(chapter) >= plots.Chapters.size()) chapter = 0;
    StaticThings::ChosenChapterMemo = chapter;
    // Chapter 0 does not exist in an empty catalogue, so indexing it must be avoided.
    const int branches =
        plots.Chapters.empty() ? 0 : Count(plots.Chapters[static_cast<std::size_t>(chapter)].Branches.size());
    // The positions belong to the branches of one chapter, so the chapter has to be settled first.
    // After a fallback the stored list is fitted to the branches of chapter 0.
    StaticThings::ChosenPlotMemo = StaticThings::UpdateSongs(&settings.EachPlotID, branches);
    StaticThings::CharaSkin = settings.CharaSkin;
    StaticThings::choosedChart = settings.SongSelected;
    StaticThings::offset = SettingsRanges::kOffset.Clamp(settings.Offset);
    StaticThings::shownotesoffset = SettingsRanges::kShowNotesOffset.Clamp(settings.ShowNotesOffset);
    StaticThings::noteDistance = SettingsRanges::kNoteDistance.Clamp(settings.NoteDistance);
    StaticThings::speed = SettingsRanges::kSpeed.Clamp(settings.Speed);
    StaticThings::backgroundLight = SettingsRanges::kBackGroundLight.Clamp(settings.BackGroundLight);
    StaticThings::tempoLineLight = SettingsRanges::kTempoLineLight.Clamp(settings.TempoLineLight);
    StaticThings::isAutoPlay = settings.Auto;
    StaticThings::isSE = settings.SE;
    StaticThings::isADNS = settings.ADNS;
    StaticThings::showJudgeText = settings.JudgeText;
    StaticThings::showAccuracy = settings.ShowAccuracy;
    StaticThings::showErrorBar = settings.HitErrorBar;
}

// Counterpart of ApplySettings: a new setting has to be copied in both, or the next save stores
// the default of Settings instead of the player's choice.
Settings SettingsFromState() {
    Settings s;
    s.SongSelected = StaticThings::choosedChart;
    s.EachSongID = StaticThings::ChosenMemory;
    s.EachPlotID = StaticThings::ChosenPlotMemo;
    s.EachChapterID = StaticThings::ChosenChapterMemo;
    s.CharaSkin = StaticThings::CharaSkin;
    s.Offset = StaticThings::offset;
    s.ShowNotesOffset = StaticThings::shownotesoffset;
    s.Speed = StaticThings::speed;
    s.BackGroundLight = StaticThings::backgroundLight;
    s.TempoLineLight = StaticThings::tempoLineLight;
    // Difficulties 3 and 4 are stored as 2; 0 to 2 are stored unchanged.
    s.Chart = std::min(2, StaticThings::difficulty);
    s.NoteDistance = StaticThings::noteDistance;
    s.Auto = StaticThings::isAutoPlay;
    s.SE = StaticThings::isSE;
    s.ADNS = StaticThings::isADNS;
    s.JudgeText = StaticThings::showJudgeText;
    s.ShowAccuracy = StaticThings::showAccuracy;
    s.HitErrorBar = StaticThings::showErrorBar;
    return s;
}

}  // namespace tovarin
