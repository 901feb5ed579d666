/*
 * Turns a ScenarioReport into its JSON form. ToJson adds the keys in a fixed order, which
 * ordered_json keeps in the output, and leaves each object probe to ObjectProbeJson. Triangle
 * probes and object probes sit in separate lists in the report and are merged here by their order
 * numbers.
 */
#include "app/ScenarioReport.h"

#include <algorithm>
#include <type_traits>
#include <utility>

#include "engine/storage/JsonRecord.h"

namespace tovarin::app {
namespace {

nlohmann::ordered_json Float(float v) { return engine::records::FloatToJson(v, nullptr); }

nlohmann::ordered_json Vector(engine::Vector3 v) {
    return nlohmann::ordered_json::array({Float(v.x), Float(v.y), Float(v.z)});
}

// Floats take the same route as the report's other floats, through Float; text and booleans
// convert directly.
template <class T>
nlohmann::ordered_json OrNull(const std::optional<T>& v) {
    if (!v) return nullptr;
    if constexpr (std::is_same_v<T, float>) return Float(*v);
    else return *v;
}

nlohmann::ordered_json ObjectProbeJson(const ReportedObjectProbe& o) {
    const ObjectProbeEntry& p = o.entry;
    nlohmann::ordered_json e = nlohmann::ordered_json::object();
    // A probe that gave no play-clock time has no "at" key at all, unlike the optional readings
    // below, which become null.
    if (o.at) e["at"] = *o.at;
    e["frame"] = p.frame;
    e["scene"] = p.scene;
    e["object"] = p.object;
    e["found"] = p.found;
    e["active"] = p.active;
    e["text"] = OrNull(p.text);
    e["alpha"] = OrNull(p.alpha);
    e["interactable"] = OrNull(p.interactable);
    if (p.found) {
        e["localPosition"] = Vector(p.localPosition);
        e["localScale"] = Vector(p.localScale);
    } else {
        e["localPosition"] = e["localScale"] = nullptr;
    }
    if (p.screenRect) {
        auto& r = e["screenRect"] = nlohmann::ordered_json::array();
        for (float v : *p.screenRect) r.push_back(Float(v));
    } else {
        e["screenRect"] = nullptr;
    }
    return e;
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
    // ordered_json keeps an object's members in a vector, so adding a key to out can move the
    // values already there. The reference js, like ps and ts below, is therefore used only until
    // the next key goes in.
    auto& js = out["judgments"] = nlohmann::ordered_json::array();
    for (const auto& j : judgments) {
        auto& e = js.emplace_back(nlohmann::ordered_json{{"frame", j.frame},
                                                         {"runTime", Float(j.runTime)},
                                                         {"triangle", j.triangle},
                                                         {"noteID", j.noteID},
                                                         {"noteType", j.noteType},
                                                         {"judgment", j.judgment},
                                                         {"leftTime", Float(j.leftTime)}});
        // A note without a head gets no "head" key. A head that was not pressed has no timing to
        // give, so its leftTime is null.
        if (j.head)
            e["head"] = {{"pressed", j.head->pressed}, {"leftTime", j.head->pressed ? Float(j.head->leftTime) : nullptr}};
    }
    // Triangle and object probes share one list, in the order they were taken.
    std::vector<std::pair<int, nlohmann::ordered_json>> taken;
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
        taken.emplace_back(p.order, std::move(e));
    }
    for (const auto& o : objectProbes) taken.emplace_back(o.order, ObjectProbeJson(o));
    // The order numbers restore the sequence in which the probes were taken. Triangle probes
    // numbered 0 and 2 and an object probe numbered 1 arrive here as 0, 2, 1 and leave as 0, 1, 2.
    std::stable_sort(taken.begin(), taken.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    auto& ps = out["probes"] = nlohmann::ordered_json::array();
    for (auto& [order, e] : taken) ps.push_back(std::move(e));
    auto& ts = out["toasts"] = nlohmann::ordered_json::array();
    for (const auto& t : toasts)
        ts.push_back({{"frame", t.frame}, {"scene", t.scene}, {"text", t.text}, {"seconds", Float(t.seconds)}});
    out["stopped"] = stopped;
    out["message"] = message;
    out["unfiredEvents"] = unfiredEvents;
    out["warnings"] = warnings;
    return out;
}

}  // namespace tovarin::app
