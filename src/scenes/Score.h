#pragma once
// The results scene "Score" (build index 7): the chart's picture, dimmed and frosted, behind a
// card with the chart's picture, title, difficulty and level, and a panel with the score, the
// "New Score" line, the rank picture and badge, the accuracy, the coin reward and the counts;
// the return control "Back" and the transition cover "Load".
//
// Objects the components find by name: "GameController" (created first, so the start-up load
// runs before the results are read), the labels "Pure Perfect", "Perfect", "Good", "Bad",
// "Miss", "Combo", "Score", "New Score", "SongName", "Level", "Acc", "NewCoin", the images "Pingji"
// and "AllPerfect" (transparent until a badge is earned), the canvas group "Best" (transparent
// until the record is reached) and "Load" with its ToScene. After a play, "TimingButton" opens
// the timing analysis on a canvas of its own (scenes/ScoreTiming.h), and once its replay is
// kept, "ReplayButton" watches it (scenes/ScoreReplay.h).
//
// Wide screens put the card left of the panel; tall screens stack them, the return control
// centred below.

#include "engine/core/Vector.h"

namespace engine {
class Scene;
}

namespace tovarin::scenes {

inline constexpr const char* kScoreScene = "Score";

/// The canvas reference: a wide screen's canvas is 720 units high, a tall one's 1280 wide.
inline constexpr engine::Vector2 kScoreReference{1280, 720};
/// Design sizes of the card, the panel and the return control (canvas units at scale 1), and
/// the margin kept from the canvas's edges.
inline constexpr engine::Vector2 kScoreCardSize{560, 480};
inline constexpr engine::Vector2 kScorePanelSize{660, 520};
inline constexpr engine::Vector2 kScoreBackSize{200, 64};
inline constexpr float kScoreMargin = 32;

/// Where the card, the panel and the return control sit on a screen of width × height pixels:
/// centres from the canvas's lower left corner and scales of their design sizes.
struct ScorePlan {
    struct Place {
        engine::Vector2 centre;
        float scale = 1;
    };
    engine::Vector2 canvas;           ///< the canvas's size in units
    float matchWidthOrHeight = 1;     ///< the canvas scaler's: 1 on wide screens, 0 on tall ones
    Place card, panel, back;
};
[[nodiscard]] ScorePlan PlanScore(int width, int height);

void BuildScore(engine::Scene& scene);

}  // namespace tovarin::scenes
