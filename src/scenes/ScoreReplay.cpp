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

namespace tovarin::scenes {
namespace {

/// Shows the control only when the replay is kept: the recorder stores it once this screen is
/// built, before its first frame.
class ShowWhenKept final : public engine::Component {
public:
    void Start() override { gameObject().SetActive(ReplayWatch::lastPlayReplay.has_value()); }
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
    control.AddComponent<ShowWhenKept>();
}

}  // namespace tovarin::scenes
