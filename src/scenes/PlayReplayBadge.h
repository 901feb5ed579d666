#pragma once
// What the play screen shows while a replay is watched (ReplayWatch::active): the badge
// "ReplayBadge" ("回放") and the stop control "ReplayStop" ("结束回放"), in the lower left
// corner, clear of the play field, the HUD and the hit-error bar in both shapes.
//
// The stop control takes no UI hits: the recorded touches play as they did live, and the
// player's own press on it is seen by the program that drives the watch (which drops every
// other touch of the player's). For the same reason the pause control's icon is hidden while
// its hit area stays for the recorded presses: stopping is the only thing a player can do.

#include "scenes/UiBuild.h"

namespace engine {
class Scene;
}

namespace tovarin::scenes {

struct ReplayBadgePlan {
    UIBox badge, stop;
};
/// On the play screen's canvas (kPlayingReference, swapped when tall).
[[nodiscard]] ReplayBadgePlan PlanReplayBadge();

void AddReplayBadge(engine::Scene& s);

}  // namespace tovarin::scenes
