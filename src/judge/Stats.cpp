/*
 * Runs the play scene's display and turns the shared counters into the play's result. Start looks
 * up the HUD objects and clears the previous result; from then on Update does the work in a fixed
 * order: highest combo, progress, result, labels, pause state, one-frame signals. The highest
 * combo comes first because the result saved later in the same frame copies it. Pause requests
 * from the app or the Escape key go through the "OnPause" toggle, and Update derives isOnPause
 * from that toggle.
 */
#include "judge/Stats.h"

#include <charconv>
#include <cmath>

#include "chart/ChartLoader.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/DataPaths.h"
#include "engine/ui/Image.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "judge/PlayData.h"
#include "state/SelectionRules.h"
#include "state/StaticThings.h"

namespace {

// Gives an empty handle when the object or its component is missing, which callers test before
// use. Inactive objects are searched too, so a hidden HUD part is still found.
template <class T>
engine::Handle<T> FindComponent(engine::Scene& scene, std::string_view name) {
    engine::GameObject* g = scene.FindIncludingInactive(name);
    return engine::Handle<T>(g ? g->GetComponent<T>() : nullptr);
}

/// Shows `value` in `text` when it changed (no string is built for an unchanged value).
void ShowNumber(engine::Text* text, int value) {
    if (!text) return;
    // The longest int, "-2147483648", takes 11 characters, so the conversion cannot run out of
    // room and ec needs no check.
    char buffer[16];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    const std::string_view shown(buffer, static_cast<std::size_t>(end - buffer));
    if (text->text() != shown) text->SetText(std::string(shown));
}

}  // namespace

void Stats::ResetStatics() {
    isAutoPlay = false;
    isSE = false;
    isOnPause = false;
    playingStatus.clear();
    onPlay = 0;
    combo = maxCombo = score = perfect = purePerfect = good = bad = miss = 0;
}

namespace {
/// Writes `score` with leading zeros up to eight characters into `out`, reusing its buffer.
void AssignScoreText(std::string& out, int score) {
    char buffer[16];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, score);
    const auto n = static_cast<std::size_t>(end - buffer);
    // 1234 gets four zeros and becomes "00001234"; a score of nine digits gets none and is not
    // cut.
    out.assign(n < 8 ? 8 - n : 0, '0');
    out.append(buffer, n);
}
}  // namespace

std::string Stats::ScoreText(int value) {
    std::string s;
    AssignScoreText(s, value);
    return s;
}

std::string Stats::LevelText(float songLevel) {
    const float whole = std::trunc(songLevel);
    std::string s = std::to_string(static_cast<long long>(whole));
    // 12.7 gives "12+", while exactly 12.5 stays "12".
    if (songLevel - whole > 0.5f) s += "+";
    return s;
}

void Stats::Start() {
    engine::Scene& s = scene();
    SongInfo = FindComponent<engine::Text>(s, "SongInfo");
    DifficultyInfo = FindComponent<engine::Text>(s, "DifficultyInfo");
    DifficultyNumber = FindComponent<engine::Text>(s, "DifficultyNumber");
    jindutiao = FindComponent<engine::Scrollbar>(s, "jindutiao");
    ToggleOnPause = FindComponent<engine::Toggle>(s, "OnPause");
    TogglePauseImage = FindComponent<engine::Image>(s, "Pause");
    TextScore = FindComponent<engine::Text>(s, "Score");
    TextCombo = FindComponent<engine::Text>(s, "ComboCount");
    PausePanel = s.FindIncludingInactive("PausePanel");
    loader_ = FindComponent<ChartLoader>(s, "ChartLoader");
    pauseAsked_ = false;

    if (ToggleOnPause) ToggleOnPause->SetIsOn(false);
    diffText = {"EASY", "NORMAL", "ULTRA", "EXTREME", "NEO"};
    combo = 0;
    maxCombo = 0;
    // The old result is dropped here, so a play left before its end does not hand on the result of
    // the one before.
    PlayData::LM = LastMark{};
    // Forgetting what was written makes this play's first result go to the file even if it equals
    // an earlier one.
    written_.reset();

    if (SongInfo) SongInfo->SetText(StaticThings::chartDisplayName);
    // A display name serves one play: it is cleared once shown, so the next play falls back to its
    // difficulty and level unless a new name is set.
    if (!StaticThings::displayName.empty()) {
        if (DifficultyInfo) DifficultyInfo->SetText(StaticThings::displayName);
        StaticThings::displayName.clear();
        if (DifficultyNumber) DifficultyNumber->SetText("?");
    } else {
        const int d = StaticThings::difficulty;
        if (DifficultyInfo && d >= 0 && d < static_cast<int>(diffText.size()))
            DifficultyInfo->SetText(diffText[static_cast<std::size_t>(d)]);
        if (DifficultyNumber) DifficultyNumber->SetText(LevelText(StaticThings::songLevel));
    }
}

void Stats::Update() {
    // 1. Pausing only where the chart allows it.
    if (ToggleOnPause) ToggleOnPause->SetInteractable(ChartLoader::CanPause);
    // 2.
    if (combo > maxCombo) maxCombo = combo;
    // 3. The progress bar holds the progress clamped to 0..1.
    float progress = std::isfinite(ChartLoader::jindutiao) ? std::clamp(ChartLoader::jindutiao, 0.0f, 1.0f) : 0.0f;
    // Progress that is not finite became 0 above, because std::clamp would let NaN through. The
    // end test below uses the size the bar holds, or the clamped value when there is no bar.
    if (engine::Scrollbar* bar = jindutiao.Get()) {
        bar->SetSize(progress);
        progress = bar->size();
    }
    // 4. From the end of the music on, the result follows every judgment still made.
    if (progress >= kEndProgress) {
        // Stays outside the isEnded test, so a note judged after the announcement still reaches
        // the result.
        SaveLastMark();
        if (!isEnded) {
            const auto announce = [this](const engine::ClipPtr& clip, const std::shared_ptr<const engine::Template>& banner) {
                if (clip) engine::AudioSource::PlayClipAtPoint(clip, {0, 0, -10});
                if (banner) {
                    engine::GameObject* canvas = scene().Find("Canvas");
                    scene().Instantiate(*banner, canvas ? &canvas->transform() : nullptr);
                }
            };
            // Tested first, so an all-perfect play does not get the full-combo banner as well.
            if (score >= kAllPerfectScore) {
                announce(APClip, AP);
            } else if (bad + miss == 0) {
                announce(FCClip, FC);
            }
            // Set even when nothing was announced, so later changes to the counters cannot bring
            // up a banner.
            isEnded = true;
        }
    }
    // 5, 6.
    ShowNumber(TextCombo.Get(), combo);
    // Refreshed even without a score label, because SaveLastMark copies this text into the record.
    AssignScoreText(scoretext, score);
    if (engine::Text* t = TextScore.Get(); t && t->text() != scoretext) t->SetText(scoretext);
    // 7. The toggle is the pause state, with a pause asked for while the chart was loading.
    // Escape (a phone's back button) works the pause button: it pauses, and on the pause
    // panel it continues.
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape) && ToggleOnPause && ToggleOnPause->IsInteractable())
        ToggleOnPause->SetIsOn(!ToggleOnPause->isOn());
    // Handled before the toggle is read below, so a remembered pause takes effect in this same
    // frame.
    if (pauseAsked_ && loader_ && loader_->chartLoaded()) {
        pauseAsked_ = false;
        RequestPause();
    }
    const bool paused = ToggleOnPause && ToggleOnPause->isOn();
    // Overwritten every frame, so code that wants to pause must switch the toggle; setting this
    // flag alone lasts until the next Update.
    isOnPause = paused;
    if (engine::GameObject* panel = PausePanel.Get(); panel && panel->activeSelf() != paused) panel->SetActive(paused);
    if (engine::Image* image = TogglePauseImage.Get()) {
        const auto& sprite = paused ? Pause_ContinuePlaying : Pause_ToPause;
        // The image holds its own copy of the sprite, so texture and rectangle are compared
        // instead of pointers.
        if (sprite && (!image->sprite || image->sprite->texture != sprite->texture || image->sprite->rect != sprite->rect))
            image->sprite = *sprite;
    }
    // 8. One-frame signals.
    if (onPlay == 1) onPlay = 0;
    if (ChartLoader::onStop) ChartLoader::onStop = false;
}

void Stats::SaveLastMark() {
    LastMark m;
    m.lastScore = scoretext;
    m.scoreint = score;
    m.maxCombo = maxCombo;
    m.perfect = perfect;
    m.purePerfect = purePerfect;
    m.good = good;
    // Two bads and three misses are stored as miss 5 and bad 2, so the plain misses are miss minus
    // bad.
    m.miss = bad + miss;
    m.bad = bad;
    // Comes before the early returns, so the results screen has the record even when no file is
    // written.
    PlayData::LM = m;
    if (written_ && *written_ == m) return;
    if (ChartLoader::replayClock) return;  // a replay being watched leaves the last result as it is
    const std::string folder = engine::DataPaths::persistentDataPath();
    if (folder.empty()) return;  // no data folder installed (logged by DataPaths)
    const std::filesystem::path path = std::filesystem::path(folder) / "LastMark.json";
    // After a failure written_ keeps its old value, so the next call tries again.
    if (engine::Status status = engine::WriteFileAtomically(path, engine::ToJson(m)); !status.ok()) {
        engine::Log::Error("cannot store the last result: " + status.error());
        return;
    }
    written_ = m;
}

void Stats::RequestPause() {
    if (loader_ && !loader_->chartLoaded()) {
        pauseAsked_ = true;  // CanPause is not known yet
        return;
    }
    // Switches the toggle on but not off, so a second request cannot resume a paused play.
    if (!isOnPause && ChartLoader::CanPause && ToggleOnPause) ToggleOnPause->SetIsOn(true);
}

void Stats::OnApplicationFocus(bool hasFocus) {
    if (!hasFocus) RequestPause();
}

// Acts when the app comes back (paused is false), so the player returns to a paused chart. A focus
// loss that already paused the play does no harm.
void Stats::OnApplicationPause(bool paused) {
    if (!paused) RequestPause();
}
