#include "app/ScenarioReport.h"

#include "engine/storage/JsonRecord.h"

namespace tovarin::app {
namespace {

nlohmann::ordered_json Float(float v) { return engine::records::FloatToJson(v, nullptr); }

nlohmann::ordered_json Vector(engine::Vector3 v) {
    return nlohmann::ordered_json::array({Float(v.x), Float(v.y), Float(v.z)});
}

}  // namespace

nlohmann::ordered_json ScenarioReport::ToJson() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    out["frames"] = frames;
    out["scene"] = scene;
    out["totalNotes"] = totalNotes;
    out["stats"] = stats;
    out["lastMark"] = lastMark;
    out["state"] = state;
    auto& js = out["judgments"] = nlohmann::ordered_json::array();
    for (const auto& j : judgments) {
        js.push_back({{"frame", j.frame},
                      {"runTime", Float(j.runTime)},
                      {"triangle", j.triangle},
                      {"noteID", j.noteID},
                      {"noteType", j.noteType},
                      {"judgment", j.judgment},
                      {"leftTime", Float(j.leftTime)}});
    }
    auto& ps = out["probes"] = nlohmann::ordered_json::array();
    for (const auto& p : probes) {
        nlohmann::ordered_json e = {{"at", p.at}, {"runTime", Float(p.runTime)}, {"triangle", p.triangle}, {"found", p.found}};
        if (p.found) {
            e["localPosition"] = Vector(p.localPosition);
            e["localEulerAngles"] = Vector(p.localEulerAngles);
            e["localScale"] = Vector(p.localScale);
            e["alpha"] = Float(p.alpha);
        } else {
            e["localPosition"] = e["localEulerAngles"] = e["localScale"] = e["alpha"] = nullptr;
        }
        ps.push_back(std::move(e));
    }
    out["stopped"] = stopped;
    out["message"] = message;
    out["unfiredEvents"] = unfiredEvents;
    out["warnings"] = warnings;
    return out;
}

}  // namespace tovarin::app
