/*
 * Turns the JSON text of a scenario into a Scenario, or into a single error that names the source
 * and the key path. ParseScenario owns the error string and hands a Reader a pointer to it. The
 * Read helpers and the Reader's typed methods check a value, write it through an out-parameter and
 * return false at the first problem, which their callers pass straight up. A failed call can leave
 * its out-parameter partly filled, so the whole Scenario is dropped then. An absent optional key
 * leaves the struct's default. Scenes, objects and triangles are checked for form only, not for
 * existence.
 */
#include "app/Scenario.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <limits>

#include "app/SharedStateFields.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/JsonRecord.h"

namespace tovarin::app {
namespace {

using nlohmann::json;

/// Finger ids a scenario may use; clicks press fingers above this range.
constexpr int kMaxTouchId = 9999;

// Renders a value for an error message. Text over 40 bytes is cut to 37 plus "...", so a huge
// array in the wrong place cannot flood the message.
std::string Shown(const json& value) {
    std::string text = value.dump();
    return text.size() > 40 ? text.substr(0, 37) + "..." : text;
}

/// Reads one JSON object at a key path; the first problem found is kept and ends the parse.
class Reader {
public:
    Reader(std::string source, std::string* error) : source_(std::move(source)), error_(error) {}

    [[nodiscard]] bool failed() const { return !error_->empty(); }

    // Returns false whatever happens, so that a check can end with `return Fail(...)`. Only the
    // first message is stored, since a later one would name a consequence rather than the cause.
    // An empty path stands for the document's root and is left out of the text.
    bool Fail(const std::string& path, const std::string& what) {
        if (error_->empty()) *error_ = source_ + ": " + (path.empty() ? "" : path + ": ") + what;
        return false;
    }

    // Refuses unknown keys, so a misspelt optional key is an error instead of being silently
    // ignored. A missing key is not noticed here: the caller has to test for the ones it requires.
    bool Object(const json& v, const std::string& path, std::initializer_list<std::string_view> keys) {
        if (!v.is_object()) return Fail(path, "expected an object, got " + Shown(v));
        for (const auto& [key, value] : v.items()) {
            bool known = false;
            for (auto k : keys) known = known || k == key;
            if (!known) {
                std::string list;
                for (auto k : keys) list += (list.empty() ? "" : ", ") + std::string(k);
                return Fail(Join(path, key), "unknown key (expected one of: " + list + ")");
            }
        }
        return true;
    }

    // The limit of 1e12 in either direction also keeps Float's narrowing cast within the range of
    // a float. `out` is already overwritten when the range check fails.
    bool Number(const json& v, const std::string& path, double& out) {
        if (!v.is_number()) return Fail(path, "expected a number, got " + Shown(v));
        out = v.get<double>();
        if (!std::isfinite(out) || std::fabs(out) > 1e12) return Fail(path, "the number " + Shown(v) + " is out of range");
        return true;
    }

    bool Float(const json& v, const std::string& path, float& out) {
        double d = 0;
        if (!Number(v, path, d)) return false;
        out = static_cast<float>(d);
        return true;
    }

    // Judges the value, not its spelling: 3 and 3.0 both pass, 3.5 does not. Both bounds are
    // inclusive.
    bool Integer(const json& v, const std::string& path, std::int64_t low, std::int64_t high, std::int64_t& out) {
        bool integral = v.is_number_integer() || v.is_number_unsigned() ||
                        (v.is_number_float() && std::isfinite(v.get<double>()) &&
                         std::trunc(v.get<double>()) == v.get<double>());
        if (!integral) return Fail(path, "expected a whole number, got " + Shown(v));
        double d = v.get<double>();
        // The range is tested as a double before any conversion to int64, so an input such as
        // 1e300 or a huge unsigned number is refused here and never reaches a cast that could not
        // hold it. The bounds must be exactly representable as doubles, as those passed in this
        // file are.
        if (d < static_cast<double>(low) || d > static_cast<double>(high))
            return Fail(path, Shown(v) + " is outside " + std::to_string(low) + ".." + std::to_string(high));
        // The unsigned test has to come first, because nlohmann's is_number_integer is true for
        // unsigned values too.
        out = v.is_number_unsigned() ? static_cast<std::int64_t>(v.get<std::uint64_t>())
              : v.is_number_integer() ? v.get<std::int64_t>()
                                      : static_cast<std::int64_t>(d);
        return true;
    }

    // The narrowing cast cannot lose anything, because Integer has already held the value between
    // two int bounds.
    bool Int(const json& v, const std::string& path, int low, int high, int& out) {
        std::int64_t i = 0;
        if (!Integer(v, path, low, high, i)) return false;
        out = static_cast<int>(i);
        return true;
    }

    bool String(const json& v, const std::string& path, std::string& out) {
        if (!v.is_string() || v.get_ref<const std::string&>().empty())
            return Fail(path, "expected a non-empty string, got " + Shown(v));
        out = v.get<std::string>();
        return true;
    }

    // The JSON type picks the variant's alternative: "Score" becomes a name, 3 a build index. The
    // string "3" is therefore a scene name, not an index.
    bool Scene(const json& v, const std::string& path, SceneRef& out) {
        if (v.is_string()) {
            std::string name;
            if (!String(v, path, name)) return false;
            out = name;
            return true;
        }
        if (v.is_number()) {
            int index = 0;
            if (!Int(v, path, 0, 9999, index)) return false;
            out = index;
            return true;
        }
        return Fail(path, "expected a scene name or build index, got " + Shown(v));
    }

    // Builds the dotted key path for messages: "events[3]" and "touch" give "events[3].touch",
    // while an empty path gives just the key, without a leading dot.
    static std::string Join(const std::string& path, std::string_view key) {
        return path.empty() ? std::string(key) : path + "." + std::string(key);
    }
    static std::string Index(const std::string& path, std::size_t i) { return path + "[" + std::to_string(i) + "]"; }

private:
    std::string source_;
    // Not owned; it must outlive the Reader. An empty string means that no problem has been found
    // yet.
    std::string* error_;
};

// Having neither "screen" nor "lane" is no error: `place` then stays at Kind::Keep, and ReadEvent
// decides whether the phase allows that.
bool ReadPlace(Reader& r, const json& touch, const std::string& path, TouchPlace& place) {
    bool hasScreen = touch.contains("screen"), hasLane = touch.contains("lane");
    if (hasScreen && hasLane) return r.Fail(path, "give either \"screen\" or \"lane\", not both");
    if (hasScreen) {
        const json& s = touch["screen"];
        std::string sp = Reader::Join(path, "screen");
        if (!s.is_array() || s.size() != 2) return r.Fail(sp, "expected [x, y] in pixels, got " + Shown(s));
        if (!r.Float(s[0], Reader::Index(sp, 0), place.screen.x) || !r.Float(s[1], Reader::Index(sp, 1), place.screen.y))
            return false;
        place.kind = TouchPlace::Kind::Screen;
    } else if (hasLane) {
        const json& l = touch["lane"];
        std::string lp = Reader::Join(path, "lane");
        if (!r.Object(l, lp, {"triangle", "side", "x", "dx", "dy"})) return false;
        // These three have no sensible default, whereas an absent "dx" or "dy" leaves that pixel
        // offset at 0.
        for (const char* key : {"triangle", "side", "x"})
            if (!l.contains(key)) return r.Fail(Reader::Join(lp, key), "missing");
        if (!r.Int(l["triangle"], Reader::Join(lp, "triangle"), 0, 9999, place.triangle)) return false;
        if (!r.Int(l["side"], Reader::Join(lp, "side"), 0, 2, place.side)) return false;
        if (!r.Float(l["x"], Reader::Join(lp, "x"), place.x)) return false;
        if (l.contains("dx") && !r.Float(l["dx"], Reader::Join(lp, "dx"), place.dx)) return false;
        if (l.contains("dy") && !r.Float(l["dy"], Reader::Join(lp, "dy"), place.dy)) return false;
        place.kind = TouchPlace::Kind::Lane;
    }
    return true;
}

/// When an event or an object probe is due: exactly one of "at" (play-clock ms) and "frame",
/// and optionally the scene "inScene" whose frames "frame" counts, at its "visit"-th load.
bool ReadWhen(Reader& r, const json& v, const std::string& path, std::optional<double>& at,
              std::optional<std::int64_t>& frame, std::optional<SceneRef>& inScene, int& visit) {
    bool hasAt = v.contains("at"), hasFrame = v.contains("frame");
    // Equal flags cover both mistakes at once: both keys given, or neither. Past this line exactly
    // one of `at` and `frame` gets set, which ScenarioEvent::Describe relies on.
    if (hasAt == hasFrame) return r.Fail(path, "give exactly one of \"at\" (play-clock ms) or \"frame\"");
    if (hasAt) {
        double ms = 0;
        if (!r.Number(v["at"], Reader::Join(path, "at"), ms)) return false;
        at = ms;
    } else {
        std::int64_t n = 0;
        if (!r.Integer(v["frame"], Reader::Join(path, "frame"), 0, std::numeric_limits<std::int32_t>::max(), n)) return false;
        frame = n;
    }
    if (v.contains("inScene")) {
        SceneRef scene;
        if (!r.Scene(v["inScene"], Reader::Join(path, "inScene"), scene)) return false;
        inScene = scene;
    }
    if (v.contains("visit")) {
        // "inScene" is read before this block so that its presence can be tested here. Without
        // "visit" the caller's default of 1 stands.
        if (!inScene) return r.Fail(Reader::Join(path, "visit"), "counts the loads of \"inScene\" and needs it");
        std::int64_t n = 1;
        if (!r.Integer(v["visit"], Reader::Join(path, "visit"), 1, 1'000'000, n)) return false;
        visit = static_cast<int>(n);
    }
    return true;
}

bool ReadScreenSize(Reader& r, const json& v, const std::string& path, int& width, int& height) {
    if (!v.is_array() || v.size() != 2) return r.Fail(path, "expected [width, height] in pixels, got " + Shown(v));
    // The && stops at a bad width, so the message names element [0] and the height is not looked
    // at.
    return r.Int(v[0], Reader::Index(path, 0), 1, 16384, width) && r.Int(v[1], Reader::Index(path, 1), 1, 16384, height);
}

// Checks the key names first, then the time, then the one action the event carries. A new kind
// must be added to both key lists and get its own branch ahead of the final else, which takes
// whatever is left for "focus" or "suspend".
bool ReadEvent(Reader& r, const json& e, const std::string& path, ScenarioEvent& out) {
    if (!r.Object(e, path, {"at", "frame", "inScene", "visit", "touch", "click", "key", "text", "focus", "suspend", "set", "resize"}))
        return false;
    if (!ReadWhen(r, e, path, out.at, out.frame, out.inScene, out.visit)) return false;

    int kinds = 0;
    // Counts the action keys present. Because exactly one must be there, the order of the branches
    // below does not matter.
    for (const char* k : {"touch", "click", "key", "text", "focus", "suspend", "set", "resize"}) kinds += e.contains(k) ? 1 : 0;
    if (kinds != 1)
        return r.Fail(path, "give exactly one of \"touch\", \"click\", \"key\", \"text\", \"focus\", \"suspend\", "
                            "\"set\" or \"resize\"");

    if (e.contains("touch")) {
        out.kind = ScenarioEvent::Kind::Touch;
        const json& t = e["touch"];
        std::string tp = Reader::Join(path, "touch");
        if (!r.Object(t, tp, {"id", "phase", "screen", "lane"})) return false;
        if (!t.contains("id")) return r.Fail(Reader::Join(tp, "id"), "missing");
        if (!t.contains("phase")) return r.Fail(Reader::Join(tp, "phase"), "missing");
        if (!r.Int(t["id"], Reader::Join(tp, "id"), 0, kMaxTouchId, out.touchId)) return false;
        std::string phase;
        if (!r.String(t["phase"], Reader::Join(tp, "phase"), phase)) return false;
        auto parsed = engine::ParseTouchPhase(phase);
        // Stationary is refused even where the name parses: a script can only give a finger's
        // changes, so a resting finger is simply one without an event.
        if (!parsed || *parsed == engine::TouchPhase::Stationary)
            return r.Fail(Reader::Join(tp, "phase"),
                          "expected \"Began\", \"Moved\", \"Ended\" or \"Canceled\", got " + Shown(t["phase"]));
        out.phase = *parsed;
        if (!ReadPlace(r, t, tp, out.place)) return false;
        // Moved, Ended and Canceled may leave the place out and keep the finger where it was;
        // Began has no earlier place of its own to keep.
        if (out.phase == engine::TouchPhase::Began && out.place.kind == TouchPlace::Kind::Keep)
            return r.Fail(tp, "a finger that begins needs a place: \"screen\" or \"lane\"");
    } else if (e.contains("click")) {
        out.kind = ScenarioEvent::Kind::Click;
        if (!r.String(e["click"], Reader::Join(path, "click"), out.click)) return false;
    } else if (e.contains("key")) {
        out.kind = ScenarioEvent::Kind::Key;
        std::string name;
        if (!r.String(e["key"], Reader::Join(path, "key"), name)) return false;
        auto key = engine::ParseKeyCode(name);
        if (!key) return r.Fail(Reader::Join(path, "key"), "no key is named " + Shown(e["key"]) + " (try \"Space\", \"A\", \"Escape\")");
        out.key = *key;
    } else if (e.contains("set")) {
        out.kind = ScenarioEvent::Kind::Set;
        const json& st = e["set"];
        std::string sp = Reader::Join(path, "set");
        if (!r.Object(st, sp, {"object", "value"})) return false;
        if (!st.contains("object")) return r.Fail(Reader::Join(sp, "object"), "missing");
        if (!st.contains("value")) return r.Fail(Reader::Join(sp, "value"), "missing");
        if (!r.String(st["object"], Reader::Join(sp, "object"), out.setObject)) return false;
        const json& v = st["value"];
        if (v.is_number()) {
            double number = 0;
            // Called for its range check only; `number` is thrown away and the JSON value itself
            // is kept below. The parse does not know what kind of object is named, so a number and
            // a boolean are both accepted for any name.
            if (!r.Number(v, Reader::Join(sp, "value"), number)) return false;
        } else if (!v.is_boolean()) {
            return r.Fail(Reader::Join(sp, "value"),
                          "expected a number (slider, scroll bar) or true/false (toggle), got " + Shown(v));
        }
        out.setValue = v;
    } else if (e.contains("resize")) {
        out.kind = ScenarioEvent::Kind::Resize;
        if (!ReadScreenSize(r, e["resize"], Reader::Join(path, "resize"), out.width, out.height)) return false;
    } else if (e.contains("text")) {
        out.kind = ScenarioEvent::Kind::Text;
        if (!r.String(e["text"], Reader::Join(path, "text"), out.text)) return false;
    } else {
        // Only "focus" and "suspend" can reach this branch, so one test is enough to tell them
        // apart, and e[k] is sure to exist.
        const char* k = e.contains("focus") ? "focus" : "suspend";
        out.kind = e.contains("focus") ? ScenarioEvent::Kind::Focus : ScenarioEvent::Kind::Suspend;
        if (!e[k].is_boolean()) return r.Fail(Reader::Join(path, k), "expected true or false, got " + Shown(e[k]));
        out.flag = e[k].get<bool>();
    }
    return true;
}

// Needs exactly one target. A triangle probe accepts only a play-clock time, while an object probe
// may use all the timing keys that ReadWhen knows.
bool ReadProbe(Reader& r, const json& p, const std::string& path, ScenarioProbe& out) {
    if (!r.Object(p, path, {"at", "frame", "inScene", "visit", "triangle", "object"})) return false;
    bool hasTriangle = p.contains("triangle"), hasObject = p.contains("object");
    if (hasTriangle && hasObject) return r.Fail(path, "give either \"triangle\" or \"object\", not both");
    if (!hasTriangle && !hasObject) return r.Fail(Reader::Join(path, "triangle"), "missing (or name an \"object\")");
    if (hasTriangle) {
        if (p.contains("frame") || p.contains("inScene") || p.contains("visit"))
            return r.Fail(path, "a triangle probe is taken at a play-clock time: give \"at\" only");
        // Tested ahead of ReadWhen, whose own message would offer "frame" as a choice, though a
        // triangle probe cannot have one.
        if (!p.contains("at")) return r.Fail(Reader::Join(path, "at"), "missing");
        if (!ReadWhen(r, p, path, out.at, out.frame, out.inScene, out.visit)) return false;
        return r.Int(p["triangle"], Reader::Join(path, "triangle"), 0, 9999, out.triangle);
    }
    std::string object;
    if (!r.String(p["object"], Reader::Join(path, "object"), object)) return false;
    out.object = object;
    return ReadWhen(r, p, path, out.at, out.frame, out.inScene, out.visit);
}

}  // namespace

// Names are put in quotes, so that a scene called "3" can be told from build index 3 in a message.
std::string DescribeScene(const SceneRef& scene) {
    if (const auto* name = std::get_if<std::string>(&scene)) return "\"" + *name + "\"";
    return "build index " + std::to_string(std::get<int>(scene));
}

std::string FormatMilliseconds(double ms) {
    char buffer[32];
    // %g keeps six significant digits, so 1234567 would come out as 1.23457e+06; whole numbers
    // below 1e15 are therefore printed in full. A fraction such as 12.5 goes through %g. Either
    // form fits the buffer.
    if (std::trunc(ms) == ms && std::fabs(ms) < 1e15) std::snprintf(buffer, sizeof buffer, "%.0f", ms);
    else std::snprintf(buffer, sizeof buffer, "%g", ms);
    return buffer;
}

// Requires `at` or `frame` to be set, as ReadWhen ensures; with neither, *frame would read an
// empty optional. Frame 30 in scene Plots at its second load, as event 3, gives: events[3] (frame
// 30 in "Plots" (visit 2)).
std::string ScenarioEvent::Describe() const {
    std::string when = at ? "at " + FormatMilliseconds(*at) : "frame " + std::to_string(*frame);
    if (inScene) when += " in " + DescribeScene(*inScene) + (visit > 1 ? " (visit " + std::to_string(visit) + ")" : "");
    return "events[" + std::to_string(index) + "] (" + when + ")";
}

// Malformed JSON returns with the JSON parser's own error. After that, the top-level keys are read
// one by one, and "scene" is the only one required.
engine::Result<Scenario> ParseScenario(std::string_view text, std::string_view sourceName) {
    auto document = engine::ParseJsonText(text, sourceName);
    if (!document) return engine::Error{document.error()};
    const json& root = *document;

    std::string error;
    Reader r(std::string(sourceName), &error);
    Scenario s;
    s.source = std::string(sourceName);
    // Reads `error` when it is called, not when it is created, so a check must have reported its
    // problem through `r` beforehand.
    auto failed = [&]() -> engine::Result<Scenario> { return engine::Error{error}; };

    if (!r.Object(root, "", {"scene", "screen", "frameRate", "state", "events", "probes", "until", "maxFrames"}))
        return failed();
    if (!root.contains("scene")) {
        r.Fail("scene", "missing (the scene to start in, by name or build index)");
        return failed();
    }
    if (!r.Scene(root["scene"], "scene", s.scene)) return failed();

    if (root.contains("screen")) {
        int w = 0, h = 0;
        if (!ReadScreenSize(r, root["screen"], "screen", w, h)) return failed();
        s.screen = std::pair{w, h};
    }
    if (root.contains("frameRate")) {
        int fps = 0;
        if (!r.Int(root["frameRate"], "frameRate", 1, 1000, fps)) return failed();
        s.frameRate = fps;
    }
    if (root.contains("maxFrames")) {
        // Written straight into the Scenario; without the key kDefaultMaxFrames stays in force.
        if (!r.Integer(root["maxFrames"], "maxFrames", 1, 100'000'000, s.maxFrames)) return failed();
    }
    if (root.contains("state")) {
        const json& st = root["state"];
        if (!st.is_object()) {
            r.Fail("state", "expected an object of shared-state values by name, got " + Shown(st));
            return failed();
        }
        for (const auto& [key, value] : st.items()) {
            const SharedStateField* field = FindSharedStateField(key);
            if (!field) {
                r.Fail("state." + key, "not a shared-state value that a scenario can set");
                return failed();
            }
            // An empty string from the check means that the value is accepted; anything else is
            // the text of the problem.
            if (std::string problem = CheckSharedStateValue(*field, value); !problem.empty()) {
                r.Fail("state." + key, problem);
                return failed();
            }
            s.state.emplace_back(key, value);
        }
    }
    if (root.contains("events")) {
        const json& ev = root["events"];
        if (!ev.is_array()) {
            r.Fail("events", "expected an array, got " + Shown(ev));
            return failed();
        }
        for (std::size_t i = 0; i < ev.size(); ++i) {
            ScenarioEvent e;
            // Set before reading, so the event can later name its place in the file. Events stay
            // in file order here and are not sorted by time.
            e.index = static_cast<int>(i);
            if (!ReadEvent(r, ev[i], Reader::Index("events", i), e)) return failed();
            s.events.push_back(std::move(e));
        }
    }
    if (root.contains("probes")) {
        const json& pr = root["probes"];
        if (!pr.is_array()) {
            r.Fail("probes", "expected an array, got " + Shown(pr));
            return failed();
        }
        for (std::size_t i = 0; i < pr.size(); ++i) {
            ScenarioProbe probe;
            probe.index = static_cast<int>(i);
            if (!ReadProbe(r, pr[i], Reader::Index("probes", i), probe)) return failed();
            s.probes.push_back(std::move(probe));
        }
    }
    if (root.contains("until")) {
        const json& u = root["until"];
        if (!r.Object(u, "until", {"scene", "visit", "at", "frames"})) return failed();
        // `contains` counts as 1 here, so an accompanying "visit" is taken off and one stop
        // condition must remain. {"scene", "visit"} gives 2 - 1 = 1 and passes; {"visit"} alone
        // gives 0 and {"scene", "at"} gives 2, and both are refused. Object has already ruled out
        // other keys.
        if (u.size() - u.contains("visit") != 1) {
            r.Fail("until", "give exactly one of \"scene\", \"at\" or \"frames\"");
            return failed();
        }
        ScenarioUntil until;
        if (u.contains("scene")) {
            until.kind = ScenarioUntil::Kind::Scene;
            if (!r.Scene(u["scene"], "until.scene", until.scene)) return failed();
            std::int64_t visit = 1;
            if (u.contains("visit") && !r.Integer(u["visit"], "until.visit", 1, 1'000'000, visit)) return failed();
            until.visit = static_cast<int>(visit);
        } else if (u.contains("visit")) {
            // Reached by "visit" beside "at" or "frames", which the count above lets through.
            r.Fail("until.visit", "counts the loads of \"scene\" and needs it");
            return failed();
        } else if (u.contains("at")) {
            until.kind = ScenarioUntil::Kind::At;
            if (!r.Number(u["at"], "until.at", until.at)) return failed();
        } else {
            until.kind = ScenarioUntil::Kind::Frames;
            if (!r.Integer(u["frames"], "until.frames", 1, 100'000'000, until.frames)) return failed();
        }
        s.until = until;
    }
    return s;
}

// The path doubles as the source name, so messages about the content begin with the file they
// concern.
engine::Result<Scenario> LoadScenarioFile(const std::string& path) {
    auto text = engine::ReadFile(path);
    if (!text) return engine::Error{"cannot read the scenario: " + text.error()};
    return ParseScenario(*text, path);
}

}  // namespace tovarin::app
