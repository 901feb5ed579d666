#pragma once
// What a scenario run found: the frames run and the final scene, the play counters, the last
// result, the shared state, every judgment in order, the probes of triangles and interface
// objects and the toasts shown. Its JSON form is a contract that tests, tools and replays
// read; the key names do not change.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/ScenarioObjects.h"
#include "judge/JudgmentLog.h"
#include "engine/core/Vector.h"

namespace tovarin::app {

struct ReportedJudgment {
    std::int64_t frame = 0;
    float runTime = 0;
    int triangle = 0;
    int noteID = 0;
    std::string noteType;
    std::string judgment;  ///< "purePerfect", "perfect", "good", "bad" or "miss"
    float leftTime = 0;
    std::optional<HoldHead> head;  ///< a hold's head press; none for other notes
};

struct ProbeEntry {
    double at = 0;
    float runTime = 0;
    int triangle = 0;
    bool found = false;  ///< the triangle existed when the probe was taken
    engine::Vector3 localPosition, localEulerAngles, localScale;
    float alpha = 0;     ///< opacity of the triangle's picture
    int order = 0;       ///< place among all probes taken (triangles and objects)
};

struct ReportedObjectProbe {
    std::optional<double> at;  ///< the probe's play-clock time, when it gave one
    ObjectProbeEntry entry;
    int order = 0;             ///< place among all probes taken
};

struct ReportedToast {
    std::int64_t frame = 0;
    std::string scene;
    std::string text;
    float seconds = 0;
};

struct ScenarioReport {
    std::int64_t frames = 0;
    std::string scene;
    int totalNotes = 0;
    nlohmann::ordered_json stats = nlohmann::ordered_json::object();
    nlohmann::ordered_json lastMark;  ///< null when no result was written during the run
    nlohmann::ordered_json state = nlohmann::ordered_json::object();
    std::vector<ReportedJudgment> judgments;
    std::vector<ProbeEntry> probes;                 ///< triangle probes
    std::vector<ReportedObjectProbe> objectProbes;  ///< reported in "probes" with the triangles, in order taken
    std::vector<ReportedToast> toasts;              ///< every toast shown, in order
    /// Why the run ended: "until", "quit", "frameLimit" or "error".
    std::string stopped;
    std::string message;                ///< the error or the frame-limit notice; empty otherwise
    std::vector<int> unfiredEvents;     ///< indices of events whose time never came
    std::vector<std::string> warnings;  ///< clicks that reached no control and the like

    [[nodiscard]] nlohmann::ordered_json ToJson() const;
};

}  // namespace tovarin::app
