/*
 * Reads the play in progress out of the scene as plain values: times, screen points, probe
 * entries, counters and judgments. The scene queries find the object named "ChartLoader" afresh on
 * each call, so no component pointer is kept between frames. A missing loader or triangle is an
 * ordinary answer, not a failure. The counters are process-wide statics and need no scene, while
 * judgments are pushed to the sink by a JudgmentLog listener that lives as long as its
 * subscription.
 */
#include "app/PlayAccess.h"

#include "chart/ChartLoader.h"
#include "chart/StopwatchTimer.h"
#include "chart/TriangleLoader.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "judge/JudgmentLog.h"
#include "judge/Stats.h"
#include "state/StaticThings.h"

namespace tovarin::app {
namespace {

ChartLoader* LoaderOf(engine::Scene& scene) {
    engine::GameObject* g = scene.Find("ChartLoader");
    return g ? g->GetComponent<ChartLoader>() : nullptr;
}

/// True once the loader has loaded a chart and left its start-up wait.
bool Playing(const ChartLoader& loader, int frameOffset) {
    // The offset is 1 for the frame about to run, which the loader has not counted yet, and 0 for
    // the one just finished. With timer at kLoadFrame, 1 passes and 0 does not: the next frame has
    // a play time, the last one had none.
    return loader.timer + frameOffset > ChartLoader::kLoadFrame && loader.loadError.empty() && loader.chart != nullptr;
}

std::vector<TriangleLoader*> Triangles(engine::Scene& scene) {
    ChartLoader* loader = LoaderOf(scene);
    if (!loader) return {};
    return loader->gameObject().GetComponentsInChildren<TriangleLoader>(true);
}

// The first match that is built and not yet asked to be destroyed wins, so nullptr also covers a
// triangle still waiting to be built and one on its way out.
TriangleLoader* FindTriangle(engine::Scene& scene, int number) {
    for (TriangleLoader* t : Triangles(scene))
        if (t->triangleNumber == number && t->isBuilt() && !t->gameObject().IsDestroyRequested()) return t;
    return nullptr;
}

}  // namespace

std::optional<float> UpcomingRunTime(engine::Scene& scene) {
    ChartLoader* loader = LoaderOf(scene);
    // The loader counts this frame first; the chart loads in frame kLoadFrame and the play
    // clock runs from the next one.
    if (!loader || !Playing(*loader, 1)) return std::nullopt;
    // A paused play keeps its time, so the stored runTime is the answer.
    if (Stats::isOnPause || !loader->sw) return ChartLoader::runTime;
    std::int64_t elapsed = loader->PlayClockMilliseconds();
    // Triangles made last frame build before this frame's clock reading, and the last of them
    // restarts the stopwatch.
    for (TriangleLoader* t : Triangles(scene))
        if (!t->isBuilt()) {
            elapsed = 0;
            break;
        }
    // With 5000 ms elapsed and offsets of 100 and 20 this gives 4880. A restarted stopwatch gives
    // minus the two offsets, not zero.
    return static_cast<float>(elapsed - ChartLoader::offset - StaticThings::offset);
}

std::optional<float> CurrentRunTime(engine::Scene& scene) {
    ChartLoader* loader = LoaderOf(scene);
    if (!loader || !Playing(*loader, 0)) return std::nullopt;
    return ChartLoader::runTime;
}

std::optional<engine::Vector2> LaneScreenPoint(engine::Scene& scene, const TouchPlace& place, std::string& why) {
    TriangleLoader* t = FindTriangle(scene, place.triangle);
    // Seven entries cover the side + 1 index below for sides 0 to 5.
    if (!t || t->Sides.size() < 7) {
        why = "triangle " + std::to_string(place.triangle) + " is not in the scene" +
              (LoaderOf(scene) ? "" : " (no chart is playing)");
        return std::nullopt;
    }
    engine::Camera* camera = engine::Camera::main(scene);
    if (!camera) {
        why = "the scene has no camera to find the lane's screen point with";
        return std::nullopt;
    }
    engine::Transform* holder = t->Sides[static_cast<std::size_t>(place.side) + 1];
    // The point is given in the holder's own space, so it follows the triangle as it moves and
    // turns.
    engine::Vector3 screen = camera->WorldToScreenPoint(holder->TransformPoint({2 * place.x, 0, 0}));
    // A point behind the camera still projects to some x and y, so the depth is tested before they
    // are used.
    if (screen.z <= 0) {
        why = "the lane point of triangle " + std::to_string(place.triangle) + " is behind the camera";
        return std::nullopt;
    }
    // dx and dy are added after the projection, so they are screen distances and do not scale with
    // the triangle.
    return engine::Vector2{screen.x + place.dx, screen.y + place.dy};
}

ProbeEntry ProbeTriangle(engine::Scene& scene, int triangle) {
    ProbeEntry p;
    p.triangle = triangle;
    if (TriangleLoader* t = FindTriangle(scene, triangle)) {
        p.found = true;
        p.localPosition = t->transform().localPosition();
        p.localEulerAngles = t->transform().localEulerAngles();
        p.localScale = t->transform().localScale();
        p.alpha = t->TriTexture ? t->TriTexture->color.a : 0.0f;
    }
    return p;
}

// The ordered type keeps the members in the order written here.
nlohmann::ordered_json PlayCountersJson() {
    return nlohmann::ordered_json{{"isAutoPlay", Stats::isAutoPlay}, {"isSE", Stats::isSE},
                                  {"isOnPause", Stats::isOnPause},   {"playingStatus", Stats::playingStatus},
                                  {"onPlay", Stats::onPlay},         {"combo", Stats::combo},
                                  {"maxCombo", Stats::maxCombo},     {"score", Stats::score},
                                  {"perfect", Stats::perfect},       {"purePerfect", Stats::purePerfect},
                                  {"good", Stats::good},             {"bad", Stats::bad},
                                  {"miss", Stats::miss}};
}

int TotalNotes() { return ChartLoader::totalNotes; }

JudgmentSubscription::JudgmentSubscription(std::function<void(const ReportedJudgment&)> sink) {
    id_ = JudgmentLog::AddListener([sink = std::move(sink)](const JudgmentEntry& e) {
        ReportedJudgment j;
        j.frame = e.frame;
        j.runTime = e.runTime;
        j.triangle = e.triangle;
        j.noteID = e.noteID;
        j.noteType = std::string(e.noteType);
        j.judgment = std::string(JudgmentName(e.judgment));
        j.leftTime = e.leftTime;
        // Other note types leave head at the report's default.
        if (e.noteType == "LN") j.head = e.head;
        sink(j);
    });
}

// The listener is removed by id, which is why copying is deleted: a copy's destructor would remove
// the listener the original still relies on.
JudgmentSubscription::~JudgmentSubscription() { JudgmentLog::RemoveListener(id_); }

}  // namespace tovarin::app
