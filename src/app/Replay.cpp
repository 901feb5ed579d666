/*
 * Turns a Replay into text or a gzip file and back. Writing sends the head members through a JSON
 * tree and lets FrameWriter append the frames as text. Reading goes from LoadReplayFile through
 * DecodeReplayFile, which unpacks where needed, to ParseReplay, whose parser callback limits the
 * frame count before ReadReplay checks the tree member by member. The first fault ends the
 * reading. FrameWriter and ReadFrame must agree on the row layout, so a change to one needs the
 * other.
 */
#include "app/Replay.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <variant>

#include "app/SharedStateFields.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/Gzip.h"
#include "engine/storage/JsonRecord.h"
#include "state/SettingsRanges.h"
#include "state/ReplayFiles.h"

namespace tovarin::app {
namespace {

constexpr std::string_view kFormatName = "tovarin-replay";
// The index is the phase's numeric value: the writer looks the letter up by it and ReadFrame casts
// the index back. A new phase needs a letter here and a higher bound in ReadFrame's search.
constexpr char kPhaseCodes[] = {'B', 'M', 'S', 'E', 'C'};  // in TouchPhase order

/// A parse failure at `path`; carried up to ParseReplay, which adds the source name.
struct Bad {
    // path is a place in the document such as "state.speed" or "frames[12][3][0]"; it is empty
    // when the document itself is at fault. The readers return optional<Bad>, where an empty
    // optional means success, the reverse of the bool helpers.
    std::string path, what;
};

// A number written with a fraction, such as 3.0, is refused even though its value is whole,
// because the parser stores it as floating point.
bool Int64(const nlohmann::json& v, std::int64_t& out) {
    if (v.is_number_integer()) {
        out = v.get<std::int64_t>();
        return true;
    }
    if (v.is_number_unsigned() && v.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        out = static_cast<std::int64_t>(v.get<std::uint64_t>());
        return true;
    }
    return false;
}

// The range is tested on the wide value before narrowing, so 3000000000 is refused instead of
// wrapping to a negative int. out is untouched on failure.
bool Int(const nlohmann::json& v, int& out) {
    std::int64_t wide = 0;
    if (!Int64(v, wide) || wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(wide);
    return true;
}

// The null that FrameWriter prints for a value that is not finite is no JSON number, so it is
// refused here.
bool Float(const nlohmann::json& v, float& out) {
    return v.is_number() && engine::records::CheckedFloat(v.get<double>(), out) && std::isfinite(out);
}

// Appends as it goes, so after a fault out still holds the keys before it; the callers then give
// up the whole replay. A name that parses to None is refused just like an unknown one.
std::optional<Bad> ReadKeys(const nlohmann::json& list, const std::string& path, std::vector<engine::KeyCode>& out) {
    if (!list.is_array()) return Bad{path, "expected a list of key names"};
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto key = list[i].is_string() ? engine::ParseKeyCode(list[i].get<std::string>()) : std::nullopt;
        if (!key || *key == engine::KeyCode::None) return Bad{path + "[" + std::to_string(i) + "]", "not a key name"};
        out.push_back(*key);
    }
    return std::nullopt;
}

// Shared by reader and writer. Resized has no entry because it is stored as a [width, height] list
// instead of a name.
constexpr std::pair<ReplayAppEvent::Kind, std::string_view> kAppEventNames[] = {
    {ReplayAppEvent::Kind::FocusLost, "focusLost"},
    {ReplayAppEvent::Kind::FocusGained, "focusGained"},
    {ReplayAppEvent::Kind::Suspended, "suspended"},
    {ReplayAppEvent::Kind::Resumed, "resumed"},
};

/// The player settings a replay keeps, with the ranges the settings screen offers them in.
constexpr std::pair<std::string_view, SettingRange> kSettingRanges[] = {
    {"offset", SettingsRanges::kOffset},
    {"shownotesoffset", SettingsRanges::kShowNotesOffset},
    {"speed", SettingsRanges::kSpeed},
    {"noteDistance", SettingsRanges::kNoteDistance},
    {"backgroundLight", SettingsRanges::kBackGroundLight},
    {"tempoLineLight", SettingsRanges::kTempoLineLight},
};

/// A recorded setting (of the right type) brought into its range, as the start-up load brings
/// stored settings: a live recording is always in range, so only an edited file changes. A speed
/// of 0 stands for the default and stays.
nlohmann::json InRange(std::string_view key, const SharedStateField& field, const nlohmann::json& value) {
    const auto* named = std::find_if(std::begin(kSettingRanges), std::end(kSettingRanges),
                                     [&](const auto& r) { return r.first == key; });
    // Settings without a range in the table pass through unchanged.
    if (named == std::end(kSettingRanges)) return value;
    const SettingRange& range = named->second;
    // The field's pointer type decides the arithmetic: an int setting is read and clamped as an
    // int, the others as floating point.
    if (std::holds_alternative<int*>(field.value)) {
        const int v = value.get<int>();
        return key == "speed" && v == 0 ? v : range.Clamp(v);
    }
    const double v = value.get<double>();
    // A value in range goes back as the JSON it came in. Casting it to float first would turn a
    // stored 0.3 into about 0.3000000119.
    return v < range.min || v > range.max ? nlohmann::json(range.Clamp(static_cast<float>(v))) : value;
}

// Serves the recorded screen and the resize events, with the same limits of 1 to 16384 as
// --screen. The list's size is tested before its elements are read.
bool ScreenSize(const nlohmann::json& v, int& width, int& height) {
    return v.is_array() && v.size() == 2 && Int(v[0], width) && Int(v[1], height) && width >= 1 && height >= 1 &&
           width <= 16384 && height <= 16384;
}

std::optional<Bad> ReadAppEvents(const nlohmann::json& list, const std::string& path, std::vector<ReplayAppEvent>& out) {
    if (!list.is_array()) return Bad{path, "expected a list of app events"};
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto& item = list[i];
        ReplayAppEvent e;
        // The JSON type picks the event: [800, 600] is a resize, a string is looked up by name.
        if (item.is_array()) {
            e.kind = ReplayAppEvent::Kind::Resized;
            if (!ScreenSize(item, e.width, e.height))
                return Bad{path + "[" + std::to_string(i) + "]", "a resize is [width, height] in pixels"};
        } else {
            // A value that is neither a list nor a string gets the same end pointer as an unknown
            // name, so one refusal covers both.
            const auto* named = item.is_string() ? std::find_if(std::begin(kAppEventNames), std::end(kAppEventNames),
                                                                [&](const auto& n) { return n.second == item.get<std::string>(); })
                                                 : std::end(kAppEventNames);
            if (named == std::end(kAppEventNames))
                return Bad{path + "[" + std::to_string(i) + "]",
                           "expected \"focusLost\", \"focusGained\", \"suspended\", \"resumed\" or [width, height]"};
            e.kind = named->first;
        }
        out.push_back(e);
    }
    return std::nullopt;
}

// A row is three numbers and then up to four lists, where missing trailing lists mean empty ones:
// [16000000, 250, 0.25] is a frame without input. The seventh place, for app events, exists from
// format 2 on, so an older replay that has one is refused. The lists are appended to, so f must
// come in empty.
std::optional<Bad> ReadFrame(const nlohmann::json& row, const std::string& path, int version, ReplayFrame& f) {
    const std::size_t most = version >= 2 ? 7 : 6;
    if (!row.is_array() || row.size() < 3 || row.size() > most)
        return Bad{path, version >= 2 ? "expected [stepNs, clockMs, musicTime, touches, keysDown, keysUp, app]"
                                      : "expected [stepNs, clockMs, musicTime, touches, keysDown, keysUp]"};
    if (!Int64(row[0], f.stepNs) || f.stepNs < 0 || f.stepNs > kMaxReplayFrameStepNs)
        return Bad{path + "[0]", "the frame step is not a whole number of ns from 0 to 60 s"};
    // Unlike the step, the clock reading may be negative; the limit is the same on both sides of
    // zero.
    if (!Int64(row[1], f.clock.milliseconds) || f.clock.milliseconds < -kMaxReplayClockMs ||
        f.clock.milliseconds > kMaxReplayClockMs)
        return Bad{path + "[1]", "the clock reading is not a whole number of ms within a play's reach"};
    if (!Float(row[2], f.clock.musicTime)) return Bad{path + "[2]", "the music position is not a number"};
    if (row.size() > 3) {
        const auto& touches = row[3];
        if (!touches.is_array()) return Bad{path + "[3]", "expected a list of touches"};
        for (std::size_t i = 0; i < touches.size(); ++i) {
            const auto& t = touches[i];
            const std::string at = path + "[3][" + std::to_string(i) + "]";
            ReplayTouch touch;
            // The order of these tests matters: the list's size has to be known before t[0] to
            // t[3] are read, since indexing a const JSON list is not bounds-checked, and the
            // letter is known to be a single character before it is taken below.
            if (!t.is_array() || t.size() != 4 || !Int(t[0], touch.id) || !t[1].is_string() ||
                t[1].get<std::string>().size() != 1 || !Float(t[2], touch.position.x) || !Float(t[3], touch.position.y))
                return Bad{at, "expected [id, phase letter, x, y]"};
            const char code = t[1].get<std::string>()[0];
            // The letter's place in kPhaseCodes is the phase, so 'S' gives 2; ending on 5 means
            // that the letter is not in the table.
            int phase = 0;
            while (phase < 5 && kPhaseCodes[phase] != code) ++phase;
            if (phase == 5) return Bad{at + "[1]", "the phase is not one of B, M, S, E, C"};
            touch.phase = static_cast<engine::TouchPhase>(phase);
            f.touches.push_back(touch);
        }
    }
    if (row.size() > 4)
        if (auto bad = ReadKeys(row[4], path + "[4]", f.keysDown)) return bad;
    if (row.size() > 5)
        if (auto bad = ReadKeys(row[5], path + "[5]", f.keysUp)) return bad;
    if (row.size() > 6)
        if (auto bad = ReadAppEvents(row[6], path + "[6]", f.appEvents)) return bad;
    return std::nullopt;
}

// Fills r member by member, so r is of use only when no Bad comes back. Format and version are
// checked first, so that a foreign document or one of an unknown format is refused for that and
// not for some member it lacks.
std::optional<Bad> ReadReplay(const nlohmann::json& doc, Replay& r) {
    if (!doc.is_object()) return Bad{"", "a replay is a JSON object"};
    // The pointer leads into doc itself, and nullptr means that the member is absent, which each
    // use below has to test before reading.
    auto member = [&](const char* key) -> const nlohmann::json* {
        auto it = doc.find(key);
        return it == doc.end() ? nullptr : &*it;
    };
    const auto* format = member("format");
    if (!format || *format != kFormatName) return Bad{"format", "not a replay (expected \"tovarin-replay\")"};
    int version = 0;
    const auto* v = member("version");
    if (!v || !Int(*v, version)) return Bad{"version", "missing or not a whole number"};
    if (version < Replay::kOldestFormatVersion || version > Replay::kFormatVersion)
        return Bad{"version", "replay format " + std::to_string(version) + " is not known to this game (it reads " +
                                  std::to_string(Replay::kOldestFormatVersion) + " to " +
                                  std::to_string(Replay::kFormatVersion) + ")"};
    const auto* game = member("game");
    if (!game || !game->is_string()) return Bad{"game", "missing or not a string"};
    r.gameVersion = game->get<std::string>();
    const auto* at = member("recordedAt");
    if (!at || !Int64(*at, r.recordedAtMs)) return Bad{"recordedAt", "missing or not a whole number"};
    const auto* chart = member("chart");
    if (!chart || !chart->is_string() || chart->get<std::string>().empty()) return Bad{"chart", "missing or not a name"};
    r.chart = chart->get<std::string>();
    const auto* d = member("difficulty");
    if (!d || !Int(*d, r.difficulty) || r.difficulty < 0 || r.difficulty > 4)
        return Bad{"difficulty", "missing or not 0 to 4"};
    const auto* hash = member("chartHash");
    if (!hash || !hash->is_string() || hash->get<std::string>().size() != 16) return Bad{"chartHash", "missing or not 16 hex digits"};
    r.chartHash = hash->get<std::string>();
    const auto* screen = member("screen");
    if (!screen || !ScreenSize(*screen, r.screenWidth, r.screenHeight))
        return Bad{"screen", "expected [width, height] in pixels"};
    const auto* state = member("state");
    if (!state || !state->is_object()) return Bad{"state", "missing or not an object"};
    for (const auto& [key, value] : state->items()) {
        // Values of a later version's state are left to it.
        const SharedStateField* field = FindSharedStateField(key);
        if (!field) continue;
        // The type check has to come before InRange, whose get<int>() and get<double>() throw on a
        // value of another type such as a string.
        if (std::string problem = CheckSharedStateValue(*field, value); !problem.empty()) return Bad{"state." + key, problem};
        r.state[key] = InRange(key, *field, value);
    }
    // An absent result and a null one both leave r.result empty; null is what ReplayToText writes
    // for a replay without a result.
    if (const auto* result = member("result"); result && !result->is_null()) {
        // The record parser takes text, so this part of the tree is printed and parsed again.
        auto parsed = engine::ParseRecord<LastMark>(result->dump(), "result");
        if (!parsed) return Bad{"result", parsed.error()};
        r.result = std::move(*parsed);
    }
    const auto* frames = member("frames");
    if (!frames || !frames->is_array() || frames->empty()) return Bad{"frames", "missing or empty"};
    // Sized once, so that each row is read straight into its own fresh, empty frame.
    r.frames.resize(frames->size());
    for (std::size_t i = 0; i < frames->size(); ++i)
        if (auto bad = ReadFrame((*frames)[i], "frames[" + std::to_string(i) + "]", version, r.frames[i])) return bad;
    return std::nullopt;
}

/// Writes the frames straight as text: a document tree of every frame's lists would cost an
/// allocation per value, and the frames are nearly all of a replay.
class FrameWriter {
public:
    // Keeps a reference, so the string must outlive the writer. ReplayToText adds the commas
    // between rows to the same string.
    explicit FrameWriter(std::string& out) : out_(out) {}

    // Appends one row without a comma before or after it, which is left to the caller.
    void Frame(const ReplayFrame& f) {
        out_ += '[';
        Number(f.stepNs);
        out_ += ',';
        Number(f.clock.milliseconds);
        out_ += ',';
        Float(f.clock.musicTime);
        // The lists up to the last one that holds something.
        const int lists = !f.appEvents.empty() ? 4 : !f.keysUp.empty() ? 3 : !f.keysDown.empty() ? 2 : !f.touches.empty() ? 1 : 0;
        // A list's place in the row tells what it holds, so empty lists before the last filled one
        // are still written. With only keysUp filled, lists is 3 and the row gets two empty lists
        // before it, which keeps the keys at index 5 where ReadFrame looks for them.
        if (lists >= 1)
            List(f.touches, [&](const ReplayTouch& t) {
                out_ += '[';
                Number(t.id);
                out_ += ",\"";
                out_ += kPhaseCodes[static_cast<int>(t.phase)];
                out_ += "\",";
                Float(t.position.x);
                out_ += ',';
                Float(t.position.y);
                out_ += ']';
            });
        auto key = [&](engine::KeyCode k) { Name(engine::KeyCodeName(k)); };
        if (lists >= 2) List(f.keysDown, key);
        if (lists >= 3) List(f.keysUp, key);
        if (lists >= 4)
            List(f.appEvents, [&](const ReplayAppEvent& e) {
                // Handled ahead of the name search, which has no entry for a resize and would
                // write nothing, leaving a gap between commas.
                if (e.kind == ReplayAppEvent::Kind::Resized) {
                    out_ += '[';
                    Number(e.width);
                    out_ += ',';
                    Number(e.height);
                    out_ += ']';
                    return;
                }
                for (const auto& [kind, name] : kAppEventNames)
                    if (kind == e.kind) Name(name);
            });
        out_ += ']';
    }

private:
    // Writes its own leading comma, so the calls can follow the three numbers directly.
    template <class T, class Item>
    void List(const std::vector<T>& items, Item item) {
        out_ += ",[";
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (i > 0) out_ += ',';
            item(items[i]);
        }
        out_ += ']';
    }
    template <class T>
    void Number(T v) {
        // Large enough for 64-bit integers: the longest, -9223372036854775808, takes 20
        // characters. to_chars writes no terminator, so the end comes from the pointer it returns.
        char buffer[24];
        out_.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, v).ptr);
    }
    /// As the stored records write a float: the shortest text that reads back as it.
    void Float(float v) {
        if (!std::isfinite(v)) {
            out_ += "null";  // never recorded; refused on reading, as JSON holds no such number
            return;
        }
        char buffer[40];
        auto printed = std::to_chars(buffer, buffer + sizeof buffer, v);
        // Repeats what a reader does: text to double, then double to float. If that does not give
        // v back, the shortest text of v as a double is written instead; it reads back as exactly
        // that double, which narrows to v without rounding.
        double nearest = 0;
        std::from_chars(buffer, printed.ptr, nearest);
        // Text -> double -> float rounds twice and, for a few floats, lands on a neighbour.
        if (static_cast<float>(nearest) != v) printed = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(v));
        out_.append(buffer, printed.ptr);
    }
    /// Names of keys and app events are plain letters and digits: nothing to escape.
    void Name(std::string_view name) {
        out_ += '"';
        out_ += name;
        out_ += '"';
    }

    std::string& out_;
};

// The shift by 20 turns the limit from bytes into MiB for the message.
engine::Error TooLarge(std::string_view sourceName, std::uintmax_t size) {
    return {std::string(sourceName) + ": the file holds " + std::to_string(size) + " bytes, more than any replay (" +
            std::to_string(kMaxReplayTextBytes >> 20) + " MiB)"};
}

}  // namespace

// ReadReplay accepts a chartHash of 16 characters only, so the result has to keep that length.
std::string ChartTextHash(std::string_view text) { return replays::Fnv1aHex(text); }

engine::InputEvent ToInputEvent(const ReplayAppEvent& e) {
    // There is no default case, so a compiler can warn when a new Kind is not handled. Resized
    // breaks out to the return below the switch.
    switch (e.kind) {
        case ReplayAppEvent::Kind::FocusLost: return engine::FocusEvent{false};
        case ReplayAppEvent::Kind::FocusGained: return engine::FocusEvent{true};
        case ReplayAppEvent::Kind::Suspended: return engine::PauseEvent{true};
        case ReplayAppEvent::Kind::Resumed: return engine::PauseEvent{false};
        case ReplayAppEvent::Kind::Resized: break;
    }
    return engine::ResizeEvent{e.width, e.height};
}

// The reverse of ToInputEvent. Focus, pause and resize events are the ones kept as app events; any
// other event gives an empty optional.
std::optional<ReplayAppEvent> ToReplayAppEvent(const engine::InputEvent& e) {
    using Kind = ReplayAppEvent::Kind;
    if (const auto* f = std::get_if<engine::FocusEvent>(&e)) return ReplayAppEvent{f->hasFocus ? Kind::FocusGained : Kind::FocusLost};
    if (const auto* p = std::get_if<engine::PauseEvent>(&e)) return ReplayAppEvent{p->paused ? Kind::Suspended : Kind::Resumed};
    if (const auto* r = std::get_if<engine::ResizeEvent>(&e)) return ReplayAppEvent{Kind::Resized, r->width, r->height};
    return std::nullopt;
}

// Writes the current format version whatever version the replay was read from, as Replay does not
// keep the old number. Loading an older replay and writing it again therefore brings it up to the
// current format.
std::string ReplayToText(const Replay& r) {
    nlohmann::ordered_json doc = nlohmann::ordered_json::object();
    doc["format"] = kFormatName;
    doc["version"] = Replay::kFormatVersion;
    doc["game"] = r.gameVersion;
    doc["recordedAt"] = r.recordedAtMs;
    doc["chart"] = r.chart;
    doc["difficulty"] = r.difficulty;
    doc["chartHash"] = r.chartHash;
    doc["screen"] = {r.screenWidth, r.screenHeight};
    doc["state"] = r.state;
    doc["result"] = r.result ? engine::ToJsonValue(*r.result) : nlohmann::ordered_json(nullptr);
    doc["frames"] = nlohmann::ordered_json::array();
    // The frames are the last member: the text ends "[]}", where they are written.
    std::string text = doc.dump();
    // Takes off the closing "]}", so the text now ends in the open bracket of the frames list. A
    // member added to doc after frames would break this cut.
    text.resize(text.size() - 2);
    // The 48 bytes a frame are only a size hint against repeated regrowing: 10000 frames reserve
    // 480000 bytes more. Longer rows still fit, since the string grows when it must.
    text.reserve(text.size() + r.frames.size() * 48 + 4);
    FrameWriter writer(text);
    for (std::size_t i = 0; i < r.frames.size(); ++i) {
        if (i > 0) text += ',';
        writer.Frame(r.frames[i]);
    }
    text += "]}\n";
    return text;
}

std::string EncodeReplayFile(const Replay& replay) { return engine::GzipCompress(ReplayToText(replay)); }

// The size limit applies twice, to the bytes as they arrive and to the unpacked text, because a
// small compressed file can unfold into a very large one.
engine::Result<Replay> DecodeReplayFile(std::string_view bytes, std::string_view sourceName, std::size_t maxFrames) {
    if (bytes.size() > kMaxReplayTextBytes) return TooLarge(sourceName, bytes.size());
    if (!engine::IsGzip(bytes)) return ParseReplay(bytes, sourceName, maxFrames);  // the plain document of earlier builds
    auto text = engine::GzipInflate(bytes, kMaxReplayTextBytes);
    if (!text) return engine::Error{std::string(sourceName) + ": the compressed replay " + text.error()};
    return ParseReplay(*text, sourceName, maxFrames);
}

engine::Result<Replay> LoadReplayFile(const std::string& path) {
    // A file too large to be a replay is refused before it is read into memory.
    std::error_code ec;
    // A size that cannot be had is not reported here; ReadFile comes next and gives the reason.
    // DecodeReplayFile tests the length again on the bytes really read.
    if (const auto size = std::filesystem::file_size(path, ec); !ec && size > kMaxReplayTextBytes)
        return TooLarge(path, size);
    auto bytes = engine::ReadFile(path);
    if (!bytes) return engine::Error{"cannot read the replay: " + bytes.error()};
    return DecodeReplayFile(*bytes, path);
}

// Compares whole key names, so renaming one of these state keys means changing it here as well.
bool IsViewerSetting(std::string_view stateKey) {
    return stateKey == "showJudgeText" || stateKey == "showAccuracy" || stateKey == "showErrorBar";
}

engine::Result<Replay> ParseReplay(std::string_view text, std::string_view sourceName, std::size_t maxFrames) {
    // Counts the frames (the values directly inside the top level's "frames") as they are read
    // and stops the parse at the first one past the limit, before the tree holds them all.
    using Event = nlohmann::json::parse_event_t;
    bool inFrames = false, tooMany = false;
    std::size_t frames = 0;
    // The depth counts the open brackets around an event: the key "frames" comes at depth 1, each
    // row starts at depth 2 and a row's contents lie deeper. inFrames is set again at each
    // top-level key, so the two numbers of "screen", also at depth 2, are not counted. The
    // increment stands last in the condition and so runs for frame starts only; with a limit of
    // 100 the parse stops at the 101st.
    auto doc = engine::ParseJsonText(text, sourceName, [&](int depth, Event event, nlohmann::json& parsed) {
        if (depth == 1 && event == Event::key) {
            inFrames = parsed == "frames";
        } else if (depth == 2 && inFrames &&
                   (event == Event::array_start || event == Event::object_start || event == Event::value) &&
                   ++frames > maxFrames) {
            // Set before the throw so that this stop can be told from an ordinary syntax error.
            // For that reason tooMany is tested before doc below.
            tooMany = true;
            throw std::length_error("too many frames");
        }
        return true;
    });
    if (tooMany)
        return engine::Error{std::string(sourceName) + ": frames: too many frames (more than " + std::to_string(maxFrames) +
                             ", far longer than any play)"};
    if (!doc) {
        // A text that does not even open a document is some other file; one that does is a cut-off
        // or damaged replay. The parser's detail follows after the file's name.
        const auto first = text.find_first_not_of(" \t\r\n");
        const bool opens = first != std::string_view::npos && text[first] == '{';
        const std::string prefix = std::string(sourceName) + ": ";
        std::string detail = doc.error();
        // The name in front of the parser's message is cut off because it is added again below,
        // ahead of the verdict; otherwise it would appear twice.
        if (detail.starts_with(prefix)) detail.erase(0, prefix.size());
        return engine::Error{std::string(sourceName) + (opens ? ": the replay file is damaged: " : ": not a replay file: ") +
                             detail};
    }
    Replay r;
    // An empty path is left out together with its colon, so a fault of the whole document reads
    // "name: a replay is a JSON object".
    if (auto bad = ReadReplay(*doc, r))
        return engine::Error{std::string(sourceName) + ": " + (bad->path.empty() ? "" : bad->path + ": ") + bad->what};
    return r;
}

}  // namespace tovarin::app
