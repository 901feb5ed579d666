#pragma once
// The play scene's statistics and heads-up display, and (as statics) the play counters that
// the judgment and the note pass change, the loader scores from, and every per-frame part of
// the play obeys (`isOnPause`).
//
// Each frame it shows combo, score and progress, follows the highest combo, turns the
// "OnPause" toggle into the pause flag, and from the end of the music (progress 0.995) keeps
// the play's result in PlayData::LM and "LastMark.json" up to date. An all-perfect (score of
// 50,000,000 or more) or full-combo (no bad, no miss) play is announced once.
//
// Scene set-up: the HUD objects are looked up by name when the component starts: "SongInfo"
// (Text), "DifficultyInfo" (Text), "DifficultyNumber" (Text), "jindutiao" (Scrollbar),
// "OnPause" (Toggle), "Pause" (Image), "Score" (Text), "ComboCount" (Text), "PausePanel"
// (object), "Canvas" (holds the banners). Any of them may be missing; what it shows is then
// skipped. The sprites, banner templates and clips are public fields.
//
// Escape (which a phone's back button sends) works the pause button: it pauses, and while
// paused it continues.
//
// A pause asked for by the app (focus loss, return from suspension) during the loader's wait,
// before the chart has loaded, is remembered and applied in the frame the chart has loaded,
// if that chart may be paused.
//
// "LastMark.json" is written atomically into DataPaths::persistentDataPath(), and only when
// the record differs from the one last written: the file always holds the current record
// without rewriting (and syncing) an unchanged file every frame.

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Template.h"
#include "engine/render/Sprite.h"
#include "judge/LastMark.h"

namespace engine {
class Text;
class Slider;
class Scrollbar;
class Toggle;
class Image;
class GameObject;
}  // namespace engine
class ChartLoader;

class Stats : public engine::Component {
public:
    // The play counters (process-wide; false, 0 or empty when the process starts).
    inline static bool isAutoPlay = false;  ///< not read by play (StaticThings::isAutoPlay is)
    inline static bool isSE = false;        ///< not read by play (StaticThings::isSE is)
    inline static bool isOnPause = false;   ///< play is paused; written every frame here
    inline static std::string playingStatus;
    inline static int onPlay = 0;           ///< one-frame flag, reset from 1 to 0 here
    inline static int combo = 0;
    inline static int maxCombo = 0;
    inline static int score = 0;            ///< computed every frame by the ChartLoader
    inline static int perfect = 0;          ///< pure perfects included
    inline static int purePerfect = 0;
    inline static int good = 0;
    inline static int bad = 0;
    inline static int miss = 0;

    /// Progress at which the music counts as ended.
    static constexpr float kEndProgress = 0.995f;

    // Instance values, in declaration order.
    std::string scoretext;  ///< the score as shown: eight digits
    std::shared_ptr<const engine::Sprite> Pause_ToPause;          ///< pause button while playing
    std::shared_ptr<const engine::Sprite> Pause_ContinuePlaying;  ///< pause button while paused
    bool isEnded = false;                                         ///< the end was announced
    std::shared_ptr<const engine::Template> AP;                   ///< all-perfect banner
    std::shared_ptr<const engine::Template> FC;                   ///< full-combo banner
    engine::ClipPtr APClip;
    engine::ClipPtr FCClip;
    std::array<std::string, 5> diffText;
    engine::Handle<engine::Text> SongInfo;
    engine::Handle<engine::Text> DifficultyInfo;
    engine::Handle<engine::Text> DifficultyNumber;
    engine::Handle<engine::Text> TextScore;
    engine::Handle<engine::Text> TextCombo;
    engine::Handle<engine::Slider> Slider;        ///< not used by play
    engine::Handle<engine::Scrollbar> jindutiao;  ///< the progress bar (its size)
    engine::Handle<engine::Text> TextMs;          ///< not used by play
    engine::Handle<engine::Toggle> ToggleOnPause;
    engine::Handle<engine::Toggle> AutoPlay;      ///< not used by play
    engine::Handle<engine::Toggle> SE;            ///< not used by play
    engine::Handle<engine::Image> TogglePauseImage;
    engine::Handle<engine::GameObject> PausePanel;

    /// Builds the record from the counters, keeps it in PlayData::LM and writes "LastMark.json".
    void SaveLastMark();

    /// The level as the HUD shows it: whole part, then "+" when the fraction exceeds 0.5.
    [[nodiscard]] static std::string LevelText(float songLevel);
    /// `score` in decimal with leading zeros up to eight characters.
    [[nodiscard]] static std::string ScoreText(int score);

    void Start() override;
    void Update() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationPause(bool paused) override;

    static void ResetStatics();

private:
    void RequestPause();
    engine::Handle<ChartLoader> loader_;  // the play's loader, to know when its chart has loaded
    bool pauseAsked_ = false;             // a pause asked for before the chart had loaded
    std::optional<LastMark> written_;  // what "LastMark.json" holds, as far as this component wrote it
};
