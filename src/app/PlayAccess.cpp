#include "app/PlayAccess.h"

// The play components (chart loader, triangles, counters, judgment log) are not part of this
// build yet: no chart plays, so there is no play clock, no triangle and no judgment to read.

namespace tovarin::app {

std::optional<float> UpcomingRunTime(engine::Scene&) { return std::nullopt; }
std::optional<float> CurrentRunTime(engine::Scene&) { return std::nullopt; }

std::optional<engine::Vector2> LaneScreenPoint(engine::Scene&, const TouchPlace& place, std::string& why) {
    why = "triangle " + std::to_string(place.triangle) + " is not in the scene (no chart is playing)";
    return std::nullopt;
}

ProbeEntry ProbeTriangle(engine::Scene&, int triangle) {
    ProbeEntry p;
    p.triangle = triangle;
    return p;
}

nlohmann::ordered_json PlayCountersJson() { return nlohmann::ordered_json::object(); }
int TotalNotes() { return 0; }

JudgmentSubscription::JudgmentSubscription(std::function<void(const JudgmentEntry&)>) {}
JudgmentSubscription::~JudgmentSubscription() = default;

}  // namespace tovarin::app
