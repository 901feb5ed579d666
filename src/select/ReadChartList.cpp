/*
 * Loads the song catalogue, copies the chosen chapter's entries into a list indexed by wheel
 * position, spawns a tile for each from the template, and then turns touches into a focused
 * position on every update. Awake has to come first: it sets ChoosenSongNumber, the bound that
 * InWheel clamps against, and fills chosenChapters, which EntryAt reads. Detection derives the
 * position from OriginNum plus the current drag. ListA and ChoosenSongNumber are static, so they
 * keep their values after the component is gone, until ResetStatics or the next Awake.
 */
#include "select/ReadChartList.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/storage/ContentStore.h"
#include "engine/storage/JsonRecord.h"
#include "select/Chosen.h"
#include "select/ChosenTriangle.h"
#include "state/FreshRecords.h"
#include "state/StaticThings.h"

namespace {

/// The catalogue entry a hidden song stands in for until it is unlocked.
constexpr int kHiddenStandIn = 13;

}  // namespace

void ReadChartList::Awake() {
    const Profile profile = ReadFreshProfile();
    ChoosenSongNumber = 0;
    textA = engine::Resources::LoadText("ChapterList").value_or("");
    engine::Result<Tovarin::SongList::Songlist> parsed = engine::ParseRecord<Tovarin::SongList::Songlist>(textA, "ChapterList");
    if (parsed) {
        ListA = std::move(*parsed);
    } else {
        engine::Log::Error("the song wheel cannot read \"ChapterList\" (" + parsed.error() +
                           "); using the catalogue of the start-up load");
        ListA = StaticThings::ChapterList;
    }
    ListB = *ListA;

    const int chapter = StaticThings::chosenChapterID;
    SongID_List.clear();
    // The sign test has to come first, because a negative chapter cast to std::size_t would become
    // a huge index.
    if (chapter >= 0 && static_cast<std::size_t>(chapter) < ListA->Chapters.size()) {
        SongID_List = ListA->Chapters[static_cast<std::size_t>(chapter)].SongIDs;
    } else {
        engine::Log::Warning("song-list chapter " + std::to_string(chapter) + " is not in the catalogue; the wheel is empty");
    }

    chosenChapters.clear();
    ChosenTriangles.clear();
    chosenChapters.reserve(SongID_List.size());
    ChosenTriangles.reserve(SongID_List.size());
    // Fills the place of an id without an entry, so chosenChapters keeps the length and order of
    // SongID_List.
    static const Tovarin::SongList::ClassSongInfo kMissing;
    for (std::size_t i = 0; i < SongID_List.size(); ++i) {
        const int id = SongID_List[i];
        const Tovarin::SongList::ClassSongInfo* entry = Song(id);
        int standsFor = id;
        // With ids {4, 20} and song 20 hidden at unlock level 0, position 1 gets the entry and
        // triangleID of 13, while SongID_List still holds 20. If the catalogue has no entry 13,
        // the hidden song's own entry is used.
        if (entry && entry->Hidden && UnlockLevel(profile, id) == 0 && Song(kHiddenStandIn)) {
            standsFor = kHiddenStandIn;
            entry = Song(kHiddenStandIn);
        }
        chosenChapters.push_back(entry ? *entry : kMissing);
        if (!Triangle) continue;
        engine::GameObject& tile = scene().Instantiate(*Triangle);
        // Tiles hang one unit apart downwards: position 0 at y = 0, position 3 at y = -3.
        tile.transform().SetPosition({0, -static_cast<float>(i), 0});
        tile.transform().SetLocalEulerAngles({});
        auto* triangle = tile.GetComponent<ChosenTriangle>();
        // A tile without this component stays in the scene but is left out of ChosenTriangles, so
        // an index there can differ from the wheel position; triangleNumber holds the real one.
        if (!triangle) continue;
        triangle->triangleID = standsFor;
        triangle->Csi = chosenChapters.back();
        triangle->Object = &tile;
        triangle->triangleNumber = static_cast<int>(i);
        ChosenTriangles.push_back(triangle);
    }
    if (!Triangle && !SongID_List.empty()) engine::Log::Error("the song wheel has no tile template");
    // Must precede the InWheel call below, which would clamp every remembered position to 0 while
    // the count is still 0.
    ChoosenSongNumber = static_cast<int>(SongID_List.size());

    const auto& memory = StaticThings::ChosenMemory;
    OriginNum = InWheel(chapter >= 0 && static_cast<std::size_t>(chapter) < memory.size() ? memory[static_cast<std::size_t>(chapter)] : 0);
}

// The inner max keeps the upper bound at 0 for an empty wheel; std::clamp requires that it not lie
// below the lower bound.
int ReadChartList::InWheel(int position) { return std::clamp(position, 0, std::max(0, ChoosenSongNumber - 1)); }

int ReadChartList::StepFor(float deltaY, int screenHeight) {
    if (screenHeight <= 0 || !std::isfinite(deltaY)) return 0;
    // deltaY * 6 / height rather than deltaY / height * 6: exact at whole sixths (200 of 1200).
    const float steps = deltaY * 6.0f / static_cast<float>(screenHeight);
    // On a 1200 px screen, 450 px gives 2.25 and so 2 steps, while -199 px gives -0.995 and so 0.
    // The limit of a million keeps the value within int before the cast.
    return static_cast<int>(std::clamp(std::trunc(steps), -1.0e6f, 1.0e6f));
}

// The pointer leads into ListA itself, so it must not be kept across a new Awake or ResetStatics.
const Tovarin::SongList::ClassSongInfo* ReadChartList::Song(int id) {
    if (!ListA || id < 0 || static_cast<std::size_t>(id) >= ListA->SongInfos.size()) return nullptr;
    return &ListA->SongInfos[static_cast<std::size_t>(id)];
}

const Tovarin::SongList::ClassSongInfo* ReadChartList::EntryAt(int position) const {
    if (chosenChapters.empty()) return nullptr;
    position = std::clamp(position, 0, static_cast<int>(chosenChapters.size()) - 1);
    return &chosenChapters[static_cast<std::size_t>(position)];
}

// Without a touch the step is 0 and the position settles on OriginNum, so changing OriginNum is
// enough to move the wheel on the next call.
void ReadChartList::Detection() {
    deltaY = 0;
    const engine::InputState& input = engine::Engine::Current().input();
    const int width = engine::Screen::width();
    const int height = engine::Screen::height();
    if (input.touchCount() > 0) {
        const engine::Touch& touch = input.GetTouch(0);
        const bool right = touch.position.x > static_cast<float>(width / 2);
        if (touch.phase == engine::TouchPhase::Began) touchCounts_ = right;
        if (touchCounts_) {
            if (touch.phase == engine::TouchPhase::Began) {
                OriginNum = Chosen::chosenNumber;
                MousePos = {touch.position.x, touch.position.y, 0};
            }
            if (touch.phase == engine::TouchPhase::Ended) OriginNum = Chosen::chosenNumber;
            deltaY = touch.position.y - MousePos.y;
        }
    }
    const int step = StepFor(deltaY, height);
    // chosenNumber still holds the previous frame's position here. In a drag from 3 to 5, the
    // frame that reaches 5 still compares 3 with 3 and loads nothing; the next one compares 3 with
    // 5 and loads the preview.
    if (OriginNum != Chosen::chosenNumber) {
        if (const auto* entry = EntryAt(OriginNum + step); entry && Chosen::chosen) {
            Chosen::SongSelected = Chosen::LoadPreview(entry->FilePath);
            Chosen::chosen->ChangePlayingMusic();
        }
    }
    // The sum is clamped, not the step: from position 2 of five songs, a step of 7 ends at 4.
    Chosen::chosenNumber = InWheel(OriginNum + step);
    ChosenTriangle::OnTriangleChanged.Raise(0);
    ChosenTriangle::OnDiffChanged.Raise(0);
}

void ReadChartList::ResetStatics() {
    ListA.reset();
    ChoosenSongNumber = 0;
}
