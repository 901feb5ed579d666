#pragma once
// What the scenario runner reads from the play in progress: the play clock, the triangles'
// judgment lines and transforms, the counters and the judgments. Kept in one place so that the
// runner itself knows nothing of the play scene's components.

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "app/Scenario.h"
#include "app/ScenarioReport.h"
#include "engine/core/Scene.h"
#include "engine/core/Vector.h"

namespace tovarin::app {

/// The play clock's runTime that the frame about to run will compute, or none while no chart
/// is playing in `scene` (no chart loader, or still in its start-up wait).
std::optional<float> UpcomingRunTime(engine::Scene& scene);
/// The play clock's runTime as the last frame left it, or none while no chart is playing.
std::optional<float> CurrentRunTime(engine::Scene& scene);

/// The screen point of a lane place (see TouchPlace) as the scene stands now; none, with the
/// reason in `why`, when the triangle is not there.
std::optional<engine::Vector2> LaneScreenPoint(engine::Scene& scene, const TouchPlace& place, std::string& why);

/// The triangle's local transform and picture opacity now.
ProbeEntry ProbeTriangle(engine::Scene& scene, int triangle);

/// The play counters by name, and the play clock's note count.
nlohmann::ordered_json PlayCountersJson();
int TotalNotes();

/// Calls `sink` for every judgment from now until the returned subscription is dropped.
class JudgmentSubscription {
public:
    explicit JudgmentSubscription(std::function<void(const ReportedJudgment&)> sink);
    ~JudgmentSubscription();
    JudgmentSubscription(const JudgmentSubscription&) = delete;
    JudgmentSubscription& operator=(const JudgmentSubscription&) = delete;

private:
    std::uint64_t id_ = 0;
};

}  // namespace tovarin::app
