/*
 * Puts a control on the selection screen that asks to watch the best stored replay of the chart in
 * focus. AddBestReplayControl builds the picture, label and opacity group and attaches a component
 * whose LateUpdate follows the chart and difficulty in StaticThings, looks the file up and decides
 * whether the control shows. A tap repeats the lookup and, if a file is found, leaves a request in
 * ReplayWatch.
 */
#include "scenes/SongChooseReplay.h"

#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/storage/DataPaths.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "scenes/Palette.h"
#include "scenes/ScreenKit.h"
#include "scenes/SongChooseArt.h"
#include "state/ReplayFiles.h"
#include "state/ReplayWatch.h"
#include "state/SelectionRules.h"
#include "state/StaticThings.h"

namespace tovarin::scenes {
namespace {

constexpr float kGoneToastSeconds = 3;

/// Looks the best replay up when the chart or the difficulty in focus changes, and again at a
/// tap (a replay stored since then may have pruned it or bettered it), and shows the control
/// (through its opacity group, so that it keeps running) only while there is one.
class BestReplay final : public engine::Component {
public:
    engine::Handle<engine::Button> play, button;
    engine::Handle<engine::CanvasGroup> group;
    engine::Handle<engine::Text> label;

    void Ask() {
        if (!best_ || !shown_) return;
        Look();
        if (!best_) {  // the control hides in this frame's LateUpdate
            if (engine::GameObject* g = scene().Find("GameController"))
                if (auto* state = g->GetComponent<StaticThings>()) state->SendMessage("无法播放回放：回放已不存在", kGoneToastSeconds);
            return;
        }
        // Passes the chart and difficulty the lookup used, not the current ones in StaticThings,
        // so the request's path and focus belong together.
        ReplayWatch::request = ReplayWatch::Request{best_->path, "SongChoose", chart_, difficulty_};
    }

    void LateUpdate() override {
        // looked_ forces the first lookup: an empty chart at difficulty 0 equals the fields'
        // initial values and would otherwise pass as unchanged.
        if (!looked_ || StaticThings::choosedChart != chart_ || StaticThings::difficulty != difficulty_) {
            looked_ = true;
            chart_ = StaticThings::choosedChart;
            difficulty_ = StaticThings::difficulty;
            Look();
        }
        const auto* p = play.Get();
        // Read each frame, so the control follows the play button's state without a new lookup.
        const bool show = best_ && p && p->IsInteractable();
        if (show == shown_ && group) return;
        shown_ = show;
        if (auto* g = group.Get()) {
            g->alpha = show ? 1.0f : 0.0f;
            g->blocksRaycasts = show;
            g->interactable = show;
        }
    }

private:
    void Look() {
        const std::string folder = engine::DataPaths::persistentDataPath();
        best_ = folder.empty() ? std::nullopt
                               : replays::BestOf(std::filesystem::path(folder) / replays::kFolderName, chart_, difficulty_);
        // With no replay the old text stays, unseen because the control is hidden then.
        if (auto* l = label.Get(); l && best_) l->SetText("最佳回放  " + EightDigitScore(best_->score));
    }

    bool looked_ = false, shown_ = false;
    std::string chart_;
    int difficulty_ = 0;
    std::optional<replays::ReplayFile> best_;
};

}  // namespace

engine::GameObject& AddBestReplayControl(engine::Scene& s, engine::GameObject& canvas, engine::Button& play) {
    const auto art = SongChooseArt::Make();
    engine::GameObject& control = UIObject(s, "BestReplay", canvas.transform(), At({}, kBestReplaySize));
    Picture(control, art->segment, palette::kTeal.WithAlpha(0.92f), Hits::Take);
    Picture(UIObject(s, "Icon", control.transform(), Pinned(Anchor::Left, {12, 0}, {24, 24})), art->playIcon, palette::kInk);
    auto& label = Label(UIObject(s, "Label", control.transform(), Fill().InsetX(40, 10)), "", 19, engine::TextAnchor::MiddleLeft,
                        palette::kInk);
    label.bold = true;
    auto& best = control.AddComponent<BestReplay>();
    best.play = &play;
    best.label = &label;
    best.group = &control.AddComponent<engine::CanvasGroup>();
    // Matches shown_, which starts false: LateUpdate returns early while nothing changes, so a
    // chart without a replay would otherwise leave the group at its default opacity.
    best.group->alpha = 0;
    auto& button = control.AddComponent<engine::Button>();
    best.button = &button;
    engine::Handle<BestReplay> h = &best;
    button.onClick.AddListener([h] {
        if (h) h->Ask();
    });
    return control;
}

}  // namespace tovarin::scenes
