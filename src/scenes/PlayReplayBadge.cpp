#include "scenes/PlayReplayBadge.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Text.h"
#include "scenes/Palette.h"
#include "scenes/PlayingHud.h"
#include "scenes/ScreenKit.h"
#include "scenes/SongChooseArt.h"

namespace tovarin::scenes {

ReplayBadgePlan PlanReplayBadge() {
    // Below the combo counter when wide, below the hit-error bar's band when tall: the same
    // corner box serves both shapes.
    return {.badge = Pinned(Anchor::BottomLeft, {44, 150}, {150, 56}), .stop = Pinned(Anchor::BottomLeft, {44, 44}, {300, 88})};
}

void AddReplayBadge(engine::Scene& s) {
    const auto art = SongChooseArt::Make();
    const ReplayBadgePlan plan = PlanReplayBadge();
    ShapeLayout& layout = ScreenCanvas(s, "ReplayCanvas", 1, kPlayingReference);
    engine::Transform& c = layout.transform();

    engine::GameObject& badge = UIObject(s, "ReplayBadge", c, plan.badge);
    Picture(badge, art->segment, palette::kTeal.WithAlpha(0.9f));
    Label(UIObject(s, "Label", badge.transform(), Fill()), "回放", 30, engine::TextAnchor::MiddleCenter, palette::kInk).bold = true;
    layout.Place(badge, plan.badge, plan.badge);

    engine::GameObject& stop = UIObject(s, "ReplayStop", c, plan.stop);
    Picture(stop, art->segment, engine::Color{1, 1, 1, 0.16f});
    Picture(UIObject(s, "Icon", stop.transform(), Pinned(Anchor::Left, {34, 0}, {26, 26})), nullptr, palette::kRose);
    Label(UIObject(s, "Label", stop.transform(), Fill().InsetX(72, 16)), "结束回放", 34, engine::TextAnchor::MiddleLeft).bold = true;
    layout.Place(stop, plan.stop, plan.stop);
    layout.Apply();

    // The pause control's icon goes: the player's presses do nothing during a watch but stop it.
    // Its hit area stays, so that the recording's own presses on it pause as the play did.
    if (engine::GameObject* pause = s.FindIncludingInactive("OnPause"))
        if (engine::Transform* icon = pause->transform().Find("Pause")) icon->gameObject().SetActive(false);
}

}  // namespace tovarin::scenes
