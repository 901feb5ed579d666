/*
 * Keeps the song selection screen in step with the shared choice. Start finds the screen's objects
 * by name, restores the difficulty and wheel position and plays the focused song's preview. Update
 * then takes the difficulty from DifficulttiesSegments, writes the focus back to StaticThings
 * while CanStore is set, and derives the lock, labels and rank picture from the song table,
 * profile and save. Much of the state is static and outlives the component, so ResetStatics has to
 * clear it.
 */
#include "select/Chosen.h"

#include <algorithm>
#include <functional>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/storage/ContentStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "select/ChosenTriangle.h"
#include "select/DifficulttiesSegments.h"
#include "select/ReadChartList.h"
#include "select/SongData.h"
#include "state/FreshRecords.h"
#include "state/ReplayWatch.h"
#include "state/StaticThings.h"

namespace {

// Gives null for a missing object as well as for a missing component, so a scene may leave parts
// out and callers test the result.
template <class T>
T* FindComponent(engine::Scene& s, std::string_view nameOrPath) {
    engine::GameObject* g = s.FindIncludingInactive(nameOrPath);
    return g ? g->GetComponent<T>() : nullptr;
}

void SetText(engine::Text* label, std::string text) {
    if (label) label->SetText(std::move(text));
}

// A difficulty outside the table gives hue 0 instead of reading past its end.
int HueOf(const std::array<int, 5>& table, int difficulty) {
    return difficulty >= 0 && difficulty < static_cast<int>(table.size()) ? table[static_cast<std::size_t>(difficulty)] : 0;
}

}  // namespace

void Chosen::Awake() { chosen = this; }

// Cleared only while it still points here, so that destroying an old instance cannot wipe out a
// newer one that has already registered in Awake.
void Chosen::OnDestroy() {
    if (chosen == this) chosen = nullptr;
}

void Chosen::FindObjects() {
    engine::Scene& s = scene();
    // The component type is deduced from the field's own pointer type, and a field that is already
    // set keeps its object.
    auto find = [&s](auto*& field, std::string_view name) {
        using T = std::remove_pointer_t<std::remove_reference_t<decltype(field)>>;
        if (!field) field = FindComponent<T>(s, name);
    };
    find(diffText, "DiffiText");
    find(difClass, "DifClass");
    find(songText, "SongName");
    find(composerText, "SongMusicians");
    find(ChartText, "Mapper");
    if (!Left) Left = s.FindIncludingInactive("Left");
    if (!Right) Right = s.FindIncludingInactive("Right");
    if (!Unlocking) Unlocking = s.FindIncludingInactive("Locked");
    if (!Purse) Purse = s.FindIncludingInactive("Purse");
    find(PanelTitle, "Canvas/Panel/TitleOfSong");
    find(PanelIlluster, "Canvas/Panel/Illuster");
    find(LockText, "3dUI/backPanel/Mask/Illustration/Locked/ToUnlockIt");
    find(ToPlay, "ToPlay");
    find(ScoreHis, "ScoreText");
    find(accHis, "AccText");
    find(Diff, "Difficulty");
    find(dSeg, "3dUI/backPanel/DifficultyPanel/Difficulties");
    if (Rating && !RatingTrans)
        if (engine::GameObject* parent = Rating->gameObject().ParentObject())
            RatingTrans = parent->GetComponent<engine::RectTransform>();
}

void Chosen::Start() {
    CanStore = true;
    engine::Application::SetTargetFrameRate(60);
    FindObjects();
    // Back from a watched replay: the difficulty in focus before it, which the file may not hold.
    difficulty = ReplayWatch::selectionDifficulty.value_or(ReadSettingsChart());
    Hue = HueOf(kHues, difficulty);

    // Each chapter has its own remembered position; a chapter beyond the memory starts from 0, and
    // InWheel then brings the value into range.
    const int chapter = StaticThings::chosenChapterID;
    const auto& memory = StaticThings::ChosenMemory;
    chosenNumber = ReadChartList::InWheel(
        chapter >= 0 && static_cast<std::size_t>(chapter) < memory.size() ? memory[static_cast<std::size_t>(chapter)] : 0);

    // The focused song's preview; none for a hidden song not yet unlocked, or an empty wheel.
    SongSelected = nullptr;
    if (ReadChartList::ListA && chapter >= 0 && static_cast<std::size_t>(chapter) < ReadChartList::ListA->Chapters.size()) {
        const std::vector<int>& ids = ReadChartList::ListA->Chapters[static_cast<std::size_t>(chapter)].SongIDs;
        if (!ids.empty()) {
            // The position is clamped to this chapter's own list before it is used as an index:
            // position 9 in a list of 4 reads entry 3. The list is known not to be empty here,
            // which the clamp's upper bound needs.
            const int id = ids[static_cast<std::size_t>(std::clamp(chosenNumber, 0, static_cast<int>(ids.size()) - 1))];
            const auto& song = SongOrEmpty(id);
            if (!(UnlockLevel(StaticThings::profile, id) == 0 && song.Hidden)) SongSelected = LoadPreview(song.FilePath);
        }
    }
    // Called even when no preview was chosen, since that is what silences the previous clip.
    ChangePlayingMusic();

    disLang = StringTable::Load(StaticThings::profile.Language).lines();
    Ranking();
    CheckDiff();
}

void Chosen::Update() {
    const int songId = StaticThings::chosenSongID;
    const Tovarin::SongList::ClassSongInfo& song = SongOrEmpty(songId);

    // 1, 2: follow the segments; write the focus while storing.
    if (difficulty != DifficulttiesSegments::diffNum) {
        // The segments' number wins over this class's own copy, so code that changes the
        // difficulty must set diffNum too or the change is undone here.
        difficulty = DifficulttiesSegments::diffNum;
        ChangeColor();
    }
    // 3: the position in range before it is remembered: a position beyond the chapter would
    // leave no song in focus when the screen opens again.
    chosenNumber = ReadChartList::InWheel(chosenNumber);
    if (CanStore) {
        StaticThings::difficulty = difficulty;
        const int chapter = StaticThings::chosenChapterID;
        if (chapter >= 0 && static_cast<std::size_t>(chapter) < StaticThings::ChosenMemory.size())
            StaticThings::ChosenMemory[static_cast<std::size_t>(chapter)] = chosenNumber;
        if (StaticThings::chartDisplayName != song.Name) StaticThings::chartDisplayName = song.Name;
    }

    // 4: the markers that more songs lie before or after the focus.
    if (Left) Left->SetActive(chosenNumber != 0);
    if (Right) Right->SetActive(chosenNumber != ReadChartList::ChoosenSongNumber - 1);

    // 5: the badge's colour.
    if (Diff) {
        const HueRgb c = HueToRgb(static_cast<float>(Hue));
        // Only the hue changes; the badge keeps the opacity it already has.
        Diff->color = {c.r, c.g, c.b, Diff->color.a};
    }

    // 6: the level (below, with the other labels).
    const Tovarin::SongList::ClassDiff* chart = DiffOf(song, difficulty);
    if (CanStore) StaticThings::songLevel = chart ? chart->Fixed : 0;

    // 7, 8: a stored list without the chosen difficulty falls back to ULTRA once, then grows
    // to the song's difficulties.
    std::vector<Score>* stored = StoredList(StaticThings::save, songId);
    // A song id past the end of the save gets room first: id 22 needs 23 entries. The list is
    // looked up again afterwards because resizing may move the entries.
    if (!stored && songId >= 0) {
        StaticThings::save.Scores.resize(static_cast<std::size_t>(songId) + 1);
        stored = StoredList(StaticThings::save, songId);
    }
    // With three stored entries and difficulty 3, 3 < 4 raises the change event and presses the
    // third button. The resize below then makes four entries for a song of four difficulties, so
    // the test does not hold again on the next frame.
    if (stored && static_cast<int>(stored->size()) < difficulty + 1) {
        MsgDiff();
        if (dSeg && dSeg->ButtonList.size() > 2 && dSeg->ButtonList[2])
            if (auto* third = dSeg->ButtonList[2]->GetComponent<engine::Button>()) third->onClick.Invoke();
    }
    if (stored && stored->size() < song.Diff.size()) stored->resize(song.Diff.size());

    // 9: whether the difficulty may be played.
    const int level = UnlockLevel(StaticThings::profile, songId);
    // The level acts as a count of open difficulties: level 3 allows 0, 1 and 2, and level 0
    // allows none.
    const bool playable = difficulty < level;
    if (Purse) Purse->SetActive(level == 0 && song.cost != 0);
    if (Unlocking) Unlocking->SetActive(!playable);
    if (ToPlay) ToPlay->SetInteractable(playable);

    // 6, 9 to 15: the labels. They follow from what is shown below, so they are only made
    // again when that changes (setting a label to its own text changes nothing).
    const Score best = StoredScore(StaticThings::save, songId, difficulty);
    // Holds the values that the labels depend on. A label that comes to depend on something else
    // needs that value in here, or it keeps its old text. CanStore is included because some labels
    // are written only while it is set.
    const Shown now{songId, difficulty, level, best.score, best.maxCombo, CanStore};
    if (now != shown_) {
        shown_ = now;
        if (CanStore) {
            SetText(diffText, chart ? "Lv. " + LevelText(chart->Fixed) : std::string());
            SetText(difClass, difficulty >= 0 && static_cast<std::size_t>(difficulty) < diffName.size()
                                  ? diffName[static_cast<std::size_t>(difficulty)]
                                  : std::string());
            SetText(PanelTitle, song.Name);
            SetText(PanelIlluster, "Illust: " + song.Painter);
        }
        if (!playable) {
            if (level != 0) SetText(LockText, Line(song.Diff.size() == 4 && difficulty == 3 ? 6 : 0));
            else SetText(LockText, Line(song.cost != 0 ? 2 : 1));
        }
        SetText(songText, song.Name);
        SetText(composerText, song.Composer);
        SetText(ChartText, "Chart : " + (chart ? chart->Mapper : std::string()));
        SetText(ScoreHis, EightDigitScore(best.score));
        SetText(accHis, AccuracyText(best.score));
    }
    // Stays outside the comparison above because the picture's size is followed as well, and that
    // can change while the score does not.
    ShowRank(best);
}

// The picture is replaced only when the rank differs from the last one shown; a rank without a
// picture clears the image rather than leaving the previous rank's.
void Chosen::ShowRank(const Score& stored) {
    const RankPicture rank = RankFor(stored.score, stored.maxCombo);
    if (Rating && shownRank_ != rank) {
        const SpritePtr& sprite = SpriteFor(rank);
        if (sprite) Rating->sprite = *sprite;
        else Rating->sprite.reset();
        shownRank_ = rank;
    }
    // The parent takes the picture's size with the axes crossed.
    if (Rating && RatingTrans) {
        // A picture 80 wide and 40 high gives the parent a size of 40 × 80. The size is written
        // only when it differs, which spares needless layout changes.
        const engine::Rect r = Rating->rectTransform().rect();
        const engine::Vector2 crossed{r.height, r.width};
        if (RatingTrans->sizeDelta() != crossed) RatingTrans->SetSizeDelta(crossed);
    }
}

const Chosen::SpritePtr& Chosen::SpriteFor(RankPicture rank) const {
    switch (rank) {
        case RankPicture::D: return D;
        case RankPicture::C: return C;
        case RankPicture::B: return B;
        case RankPicture::A: return A;
        case RankPicture::Gamma: return Gamma;
        case RankPicture::Sigma: return Sigma;
        case RankPicture::C_Sigma: return C_Sigma;
    }
    // Reached only by a value outside the enumerators; the function returns a reference, so it
    // must still name a member.
    return D;
}

// Returns a reference, so the empty line for a bad index is a static that outlives the call. A
// language table with too few lines therefore shows blank text.
const std::string& Chosen::Line(int index) const {
    static const std::string kNone;
    if (index < 0 || static_cast<std::size_t>(index) >= disLang.size()) return kNone;
    return disLang[static_cast<std::size_t>(index)];
}

// The old clip is stopped before the swap, and a null selection leaves the source silent with no
// clip.
void Chosen::ChangePlayingMusic() {
    if (!PlayingMusic) return;
    PlayingMusic->Stop();
    PlayingMusic->SetClip(SongSelected);
    if (SongSelected) PlayingMusic->Play();
}

void Chosen::ChangeColor() { Hue = HueOf(kHues, difficulty); }

// Steps to the next difficulty and wraps: with four, 3 goes to 0. A song without difficulties
// counts as having one, so the number stays 0. diffNum is set in the same step because Update
// would otherwise copy the old number back; with the two equal, Update also skips ChangeColor,
// which would replace the hue taken from kStepHues.
void Chosen::SelectDifficulty() {
    const int count = std::max(1, static_cast<int>(SongOrEmpty(StaticThings::chosenSongID).Diff.size()));
    difficulty = difficulty + 1 >= count ? 0 : difficulty + 1;
    Hue = HueOf(kStepHues, difficulty);
    DifficulttiesSegments::diffNum = difficulty;
    if (dSeg) dSeg->Move(difficulty);
}

void Chosen::MsgDiff() { ChosenTriangle::OnDiffChanged.Raise(0); }

// Averages the ten best ranks over all songs and difficulties of a freshly read save. The sum is
// divided by ten even when there are fewer, so three ranks of 15 give 4.5, and an empty save gives
// 0. Only the leading ten need ordering, hence the partial sort.
void Chosen::Ranking() {
    const Save save = ReadFreshSave();
    std::vector<float> ranks;
    for (const SongSave& song : save.Scores)
        for (const Score& s : song.scores) ranks.push_back(s.rank);
    const std::size_t top = std::min<std::size_t>(10, ranks.size());
    std::partial_sort(ranks.begin(), ranks.begin() + static_cast<std::ptrdiff_t>(top), ranks.end(), std::greater<>());
    float sum = 0;
    for (std::size_t i = 0; i < top; ++i) sum += ranks[i];
    Ranks = sum / 10;
}

void Chosen::SendMessage(std::string str, float time) {
    if (auto* state = scene().FindObjectOfType<StaticThings>()) {
        state->SendMessage(std::move(str), time);
    } else {
        // The text is still intact here, as it is moved only in the other branch.
        engine::Log::Warning("no toast without the shared state's component: " + str);
    }
}

// Keeps one clip, the last asked for; another path replaces it. A load that gave null is not
// treated as kept, so the same path is tried again on the next call.
engine::ClipPtr Chosen::LoadPreview(const std::string& filePath) {
    // A held drag asks for the same preview every frame: the last one is kept at hand.
    if (previewClip_ && filePath == previewPath_) return previewClip_;
    previewPath_ = filePath;
    previewClip_ = engine::Resources::Load<engine::AudioClip>("Charts/" + filePath + "/preview");
    return previewClip_;
}

// Returns the static members to their starting values and lets go of the shared clips, which would
// otherwise stay loaded through these references. CanStore goes back to false, so nothing is
// stored until a new Start sets it.
void Chosen::ResetStatics() {
    chosenNumber = 0;
    difficulty = 0;
    CanStore = false;
    chosen = nullptr;
    SongSelected.reset();
    previewPath_.clear();
    previewClip_.reset();
}
