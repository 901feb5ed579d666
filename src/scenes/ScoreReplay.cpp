#include "scenes/ScoreReplay.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "scenes/Palette.h"
#include "scenes/ScoreTiming.h"
#include "scenes/ScreenKit.h"
#include "scenes/SongChooseArt.h"
#include "state/ReplayWatch.h"
#include "state/StaticThings.h"

namespace tovarin::scenes {
namespace {

constexpr float kFailedToastSeconds = 3;

/// Shows the control once the replay is kept: the recorder's worker stores it while this screen
/// opens, so it may come some frames after the first. A store that failed is told once.
class ShowWhenKept final : public engine::Component {
public:
    engine::Handle<engine::GameObject> control;

    void Start() override { Follow(); }
    void Update() override { Follow(); }

private:
    void Follow() {
        const bool kept = ReplayWatch::lastPlayReplay.has_value();
        if (engine::GameObject* c = control.Get(); c && c->activeSelf() != kept) c->SetActive(kept);
        if (!ReplayWatch::lastPlayStoreFailed || told_) return;
        told_ = true;
        if (engine::GameObject* g = scene().Find("GameController"))
            if (auto* state = g->GetComponent<StaticThings>()) state->SendMessage("本次回放未能保存", kFailedToastSeconds);
    }

    bool told_ = false;
};

}  // namespace

void AddReplayControl(engine::Scene& s, engine::GameObject& canvas, engine::GameObject& results) {
    const auto art = SongChooseArt::Make();
    engine::GameObject& control = UIObject(s, "ReplayButton", canvas.transform(), At({}, kReplayControlSize));
    Picture(control, art->segment, palette::kTeal.WithAlpha(0.9f), Hits::Take);
    Label(UIObject(s, "Label", control.transform(), Fill()), "观看回放  REPLAY", 20, engine::TextAnchor::MiddleCenter).bold = true;
    control.AddComponent<engine::Button>().onClick.AddListener([] {
        if (ReplayWatch::lastPlayReplay) ReplayWatch::request = ReplayWatch::Request{*ReplayWatch::lastPlayReplay, "Score", {}, 0};
    });
    FollowResultsPanel(control, results, kReplayControlAt);
    // On the canvas: a component on the hidden control would not run.
    canvas.AddComponent<ShowWhenKept>().control = &control;
    control.SetActive(ReplayWatch::lastPlayReplay.has_value());
}

}  // namespace tovarin::scenes
