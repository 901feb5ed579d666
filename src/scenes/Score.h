#pragma once
// The results scene "Score" (build index 7): the chart's picture, dimmed and frosted, behind a
// card with the chart's picture, title, difficulty and level, and a panel with the score, the
// "New Score" line, the rank picture and badge, the accuracy, the coin reward and the counts;
// the return control "Back" and the transition cover "Load".
//
// Objects the components find by name: "GameController" (created first, so the start-up load
// runs before the results are read), the labels "Pure Perfect", "Perfect", "Good", "Miss",
// "Combo", "Score", "New Score", "SongName", "Level", "Acc", "NewCoin", the images "Pingji"
// and "AllPerfect" (transparent until a badge is earned), the canvas group "Best" (transparent
// until the record is reached) and "Load" with its ToScene.
//
// Wide screens put the card left of the panel; tall screens stack them, the return control
// centred below.

namespace engine {
class Scene;
}

namespace tovarin::scenes {

inline constexpr const char* kScoreScene = "Score";

void BuildScore(engine::Scene& scene);

}  // namespace tovarin::scenes
