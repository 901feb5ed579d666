/*
 * Keeps one table that ties names to the addresses of StaticThings' static variables, and drives
 * lookup, checking, writing and dumping from it. A caller finds a field by name, has a JSON value
 * checked against the pointer type the field holds, and only then sets it, since the setter
 * repeats none of the checks. The dump walks the same table, so its keys and their order are the
 * table's. Reads and writes go straight to the live statics.
 */
#include "app/SharedStateFields.h"

#include <cmath>
#include <limits>

#include "engine/storage/JsonRecord.h"
#include "state/StaticThings.h"

namespace tovarin::app {
namespace {

// Keeps a quoted value within 40 bytes: a dump of 60 is cut to its first 37 plus three dots.
// Strings keep their JSON quotes, so "5" can be told from 5 in a message.
std::string Shown(const nlohmann::json& value) {
    std::string text = value.dump();
    return text.size() > 40 ? text.substr(0, 37) + "..." : text;
}

// A number written 1.0 is a float to the JSON library, so it is refused although its value is
// whole. The range is tested in 64 bits before anything narrows to int: 3000000000 is refused
// here.
bool IsInt(const nlohmann::json& v) {
    if (v.is_number_integer()) {
        auto i = v.get<std::int64_t>();
        return i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max();
    }
    if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= std::numeric_limits<int>::max();
    return false;
}

}  // namespace

const std::vector<SharedStateField>& SharedStateFields() {
    using S = StaticThings;
    // Built on the first call and never changed after, so the pointers FindSharedStateField hands
    // out stay valid.
    static const std::vector<SharedStateField> fields = {
        {"ChosenMemory", &S::ChosenMemory},
        {"ChosenPlotMemo", &S::ChosenPlotMemo},
        {"ChosenChapterMemo", &S::ChosenChapterMemo},
        {"CharaSkin", &S::CharaSkin},
        {"chartDisplayName", &S::chartDisplayName},
        {"choosedChart", &S::choosedChart},
        {"displayName", &S::displayName},
        {"difficulty", &S::difficulty},
        {"speed", &S::speed},
        {"isAutoPlay", &S::isAutoPlay},
        {"isSE", &S::isSE},
        {"isADNS", &S::isADNS},
        {"offset", &S::offset},
        {"shownotesoffset", &S::shownotesoffset},
        {"backgroundLight", &S::backgroundLight},
        {"tempoLineLight", &S::tempoLineLight},
        {"chosenChapterID", &S::chosenChapterID},
        {"chosenSongID", &S::chosenSongID},
        {"songLevel", &S::songLevel},
        {"noteDistance", &S::noteDistance},
        {"SceneNum", &S::SceneNum},
        {"isPlotMode", &S::isPlotMode},
        {"ToScene", &S::ToScene},
        {"SongToUnlock", &S::SongToUnlock},
        {"showJudgeText", &S::showJudgeText},
        {"showAccuracy", &S::showAccuracy},
        {"showErrorBar", &S::showErrorBar},
    };
    return fields;
}

const SharedStateField* FindSharedStateField(std::string_view name) {
    for (const auto& f : SharedStateFields())
        if (f.name == name) return &f;
    return nullptr;
}

// The visitor takes the field's pointer only to select the overload for its type and never goes
// through it, so a failed check leaves the state as it was.
std::string CheckSharedStateValue(const SharedStateField& field, const nlohmann::json& value) {
    struct Visitor {
        const nlohmann::json& v;
        std::string operator()(int*) const { return IsInt(v) ? "" : "expected an integer, got " + Shown(v); }
        std::string operator()(bool*) const { return v.is_boolean() ? "" : "expected true or false, got " + Shown(v); }
        std::string operator()(float*) const {
            if (!v.is_number()) return "expected a number, got " + Shown(v);
            double d = v.get<double>();
            // Keeps the later cast to float in range: 1e39 is a fine double but exceeds the
            // largest float, about 3.4e38.
            return std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max()
                       ? ""
                       : "the number " + Shown(v) + " is out of range";
        }
        std::string operator()(std::string*) const { return v.is_string() ? "" : "expected a string, got " + Shown(v); }
        std::string operator()(std::vector<int>*) const {
            if (!v.is_array()) return "expected an array of integers, got " + Shown(v);
            for (const auto& e : v)
                if (!IsInt(e)) return "expected an array of integers, found " + Shown(e);
            return "";
        }
    };
    std::string problem = std::visit(Visitor{value}, field.value);
    // The difficulty picks one of five chart files; anything else has no chart.
    if (problem.empty() && field.name == "difficulty" && (value.get<int>() < 0 || value.get<int>() > 4))
        problem = "a difficulty is 0 (EASY) to 4 (NEO), not " + Shown(value);
    return problem;
}

void SetSharedStateValue(const SharedStateField& field, const nlohmann::json& value) {
    std::visit(
        [&](auto* target) {
            using T = std::remove_pointer_t<decltype(target)>;
            // Floats are read as double and then narrowed, the same reading the range check used.
            if constexpr (std::is_same_v<T, float>) {
                *target = static_cast<float>(value.get<double>());
            } else {
                *target = value.get<T>();
            }
        },
        field.value);
}

nlohmann::ordered_json SharedStateToJson() {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const auto& f : SharedStateFields())
        std::visit(
            [&](auto* target) {
                if constexpr (std::is_same_v<decltype(target), float*>) {
                    out[std::string(f.name)] = engine::records::FloatToJson(*target, nullptr);
                } else {
                    out[std::string(f.name)] = *target;
                }
            },
            f.value);
    return out;
}

}  // namespace tovarin::app
