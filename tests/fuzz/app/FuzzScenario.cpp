// Feeds arbitrary bytes to the scenario reader. Besides crashes, hangs and sanitizer reports it
// checks what the runner relies on in every scenario it accepts: each event has exactly one
// time (a play-clock "at" or a frame number), its index is its place in the file, touch ids
// are in range, no touch is "Stationary", a finger that begins has a place, and every
// shared-state value names a settable field.

#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "app/Scenario.h"
#include "app/SharedStateFields.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto scenario = tovarin::app::ParseScenario(tovarin::fuzz::Input(data, size), "fuzz.json");
    if (!scenario.ok()) {
        if (scenario.error().rfind("fuzz.json: ", 0) != 0) tovarin::fuzz::Fail("error without the file name", scenario.error());
        return 0;
    }
    int index = 0;
    for (const auto& e : scenario->events) {
        if (e.index != index++) tovarin::fuzz::Fail("event index out of order", e.Describe());
        if (e.at.has_value() == e.frame.has_value()) tovarin::fuzz::Fail("event without exactly one time", e.Describe());
        if (e.kind != tovarin::app::ScenarioEvent::Kind::Touch) continue;
        if (e.touchId < 0 || e.touchId > 9999) tovarin::fuzz::Fail("touch id out of range", e.Describe());
        if (e.phase == engine::TouchPhase::Stationary) tovarin::fuzz::Fail("stationary touch accepted", e.Describe());
        if (e.phase == engine::TouchPhase::Began && e.place.kind == tovarin::app::TouchPlace::Kind::Keep)
            tovarin::fuzz::Fail("a finger began nowhere", e.Describe());
        if (e.place.kind == tovarin::app::TouchPlace::Kind::Lane && (e.place.side < 0 || e.place.side > 2))
            tovarin::fuzz::Fail("lane side out of range", e.Describe());
    }
    for (const auto& [name, value] : scenario->state)
        if (!tovarin::app::FindSharedStateField(name)) tovarin::fuzz::Fail("unknown state value accepted", name);
    if (scenario->maxFrames < 1) tovarin::fuzz::Fail("no frame limit", std::to_string(scenario->maxFrames));
    return 0;
}
