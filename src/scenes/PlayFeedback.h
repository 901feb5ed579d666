#pragma once
// The play screen's hit feedback, drawn from the judgment log (judge/HitFeedback.h has the
// rules): the judgment's caption rising and fading at the judged note, with "EARLY" or "LATE"
// under it for a timed hit (a tap, a hold's head) outside the pure perfect window; the running
// accuracy beside the score; and the hit-error bar under the play field, with the judgment
// windows as coloured bands, a tick per timed hit at its offset fading over kTickSeconds, and a
// marker at the mean of the latest 20 hits. A hold shows its caption and tick when its head is
// pressed, and a caption at its end only when it is missed. A new caption takes the place of
// those its texts would overlap (notes judged together close by), so captions never pile up
// unreadably. Each part has its switch in the shared state (showJudgeText, showAccuracy,
// showErrorBar), read every frame.
//
// Nothing here changes play: the component only listens. Every object is made when the screen
// is built (a ring of kCaptions captions, kTicks ticks), so a frame allocates nothing; a text is
// set (and laid out again) only when what it shows changes.

#include <array>
#include <cstddef>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Rect.h"
#include "judge/HitFeedback.h"
#include "judge/JudgmentLog.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
class Scene;
class Text;
class Transform;
}  // namespace engine

namespace tovarin::scenes {

/// The colour a judgment's caption and its band on the error bar take.
[[nodiscard]] engine::Color JudgmentColor(Judgment judgment);
/// The scale of a judgment's caption: the better the judgment, the larger.
[[nodiscard]] float JudgmentCaptionScale(Judgment judgment);

class PlayFeedback final : public engine::Component {
public:
    static constexpr std::size_t kCaptions = 8;
    static constexpr std::size_t kTicks = 48;
    static constexpr float kCaptionSeconds = 0.55f;
    static constexpr float kTickSeconds = 3.0f;
    /// Canvas units a caption sits above its note, and rises over its life.
    static constexpr float kCaptionLift = 70, kCaptionRise = 36;

    struct Caption {
        engine::Handle<engine::GameObject> root;
        engine::Handle<engine::RectTransform> rect;
        engine::Handle<engine::Text> label, mark;
        float age = kCaptionSeconds;
        float scale = 1;
        engine::Vector2 at;
        engine::Rect box;  ///< the drawn texts' extent around `at` at `scale`, canvas units
    };
    struct Tick {
        engine::Handle<engine::Image> image;
        engine::Handle<engine::RectTransform> rect;
        float age = kTickSeconds;
    };

    engine::Handle<engine::RectTransform> captionArea;  ///< the captions' parent, filling the canvas
    std::array<Caption, kCaptions> captions;
    engine::Handle<engine::GameObject> accuracyObject;
    engine::Handle<engine::Text> accuracy;
    engine::Handle<engine::GameObject> errorBar;
    std::array<Tick, kTicks> ticks;
    engine::Handle<engine::RectTransform> meanMarker;

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    /// Takes one judgment as the log hands it over (public for tests).
    void Take(const JudgmentEntry& entry);
    /// Takes one pressed hold head as the log hands it over.
    void TakeHoldHead(const JudgmentEntry& entry);
    /// Whether caption `c` shows now.
    [[nodiscard]] static bool Showing(const Caption& c) { return c.age < kCaptionSeconds; }
    /// Where caption `c` is drawn now (it rises over its life), at its settled scale.
    [[nodiscard]] static engine::Rect DrawnRect(const Caption& c);
    [[nodiscard]] const RecentOffsets& recent() const { return recent_; }

private:
    void ShowCaption(const JudgmentEntry& entry);
    void AddTick(float offset);
    void ShowAccuracy();

    JudgmentLog::ListenerId listener_ = 0, headListener_ = 0;
    RecentOffsets recent_;
    std::size_t nextTick_ = 0;
    int shownAccuracy_ = -1;
    bool judged_ = false;  // a judgment of this play was heard: the counters are this play's
};

/// Builds the feedback under the play screen's canvas `canvas`: the captions' layer, the
/// accuracy label "Accuracy" in `accuracyBox` and the bar "HitErrorBar" in `barBox` (placed
/// again per shape by the caller's layout), and the component that drives them.
PlayFeedback& AddPlayFeedback(engine::Scene& s, engine::Transform& canvas, engine::GameObject& accuracy,
                              engine::GameObject& bar);

/// Font sizes of the feedback's texts.
inline constexpr int kCaptionFont = 58, kTimingMarkFont = 32, kAccuracyFont = 34;

}  // namespace tovarin::scenes
