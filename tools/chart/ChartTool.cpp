/*
 * Runs the chart author's commands: check reviews files, stats counts the notes and events of one
 * chart, and play runs a song in the game with auto play. RunChartTool picks the command from the
 * first argument and returns the process exit code, with results going to one stream and
 * complaints to the other. Checking chooses the rules by file name and gathers a refusal and
 * warnings in a Finding. Play builds a scenario, steps it to the end of the music and, if notes
 * went unjudged, runs the same check on the chart to name the cause.
 */
#include "ChartTool.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <optional>
#include <cstdio>
#include <ostream>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/Scenario.h"
#include "app/ScenarioRunner.h"
#include "chart/ChartCheck.h"
#include "chart/ChartLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "effects/EffectLoader.h"
#include "effects/EffectRecords.h"
#include "engine/audiocodec/SoundFile.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/JsonRecord.h"
#include "judge/Stats.h"

namespace tovarin::charttool {

namespace {

constexpr std::string_view kUsage =
    "usage: tovarin-chart check FILE...\n"
    "       tovarin-chart stats FILE\n"
    "       tovarin-chart play FOLDER DIFFICULTY [--content DIR] [--content-overlay DIR]...\n"
    "DIFFICULTY is 0-4 or Easy, Normal, Ultra, Extreme, NEO; FOLDER is the song's folder under\n"
    "Charts/ of the content root, e.g. Chapter1/RainAlley.\n";

// The position is the difficulty number, and the name doubles as the chart's file stem, so both
// order and spelling matter.
constexpr const char* kDifficulties[5] = {"Easy", "Normal", "Ultra", "Extreme", "NEO"};

// Returns 2 so that callers can print the usage and leave in one statement; 1 is kept for files
// that fail their check or charts that fail to play.
int Usage(std::ostream& err) {
    err << kUsage;
    return 2;
}

/// Lower-case ASCII, for file names found case-insensitively.
std::string Lower(std::string s) {
    // The cast to unsigned char is required: tolower is undefined for negative values, which bytes
    // above 127 can be in a plain char.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

/// The file in `folder` named `stem` plus one of `extensions`, letter case ignored; empty if none.
std::filesystem::path FindBeside(const std::filesystem::path& folder, std::string_view stem,
                                 std::initializer_list<std::string_view> extensions) {
    // With the error code, a missing or unreadable folder ends the loop and gives the empty path
    // instead of throwing.
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::filesystem::path& p = it->path();
        if (Lower(p.stem().string()) != Lower(std::string(stem))) continue;
        // Only the file's extension is lowered, so callers must pass theirs in lower case and with
        // the dot. The first match in directory order is returned; the order of the extensions
        // gives no precedence.
        for (std::string_view ext : extensions)
            if (Lower(p.extension().string()) == ext) return p;
    }
    return {};
}

/// The length in ms of the song's music ("audio" beside the chart), when it can be read.
std::optional<double> MusicMs(const std::filesystem::path& chart) {
    // A chart named without a folder has an empty parent path, which would list nothing, so the
    // current folder stands in for it.
    const std::filesystem::path audio =
        FindBeside(chart.parent_path().empty() ? "." : chart.parent_path(), "audio", {".ogg", ".wav", ".flac", ".mp3"});
    if (audio.empty()) return std::nullopt;
    auto bytes = engine::ReadFileBytes(audio);
    if (!bytes) return std::nullopt;
    auto seconds = engine::SoundFileSeconds(*bytes, audio.string());
    // Seconds become milliseconds, the unit of the charts' times: 92.5 gives 92500. Any failure on
    // the way gives nullopt, and the chart is then reviewed without a music length.
    return seconds ? std::optional<double>(*seconds * 1000.0) : std::nullopt;
}

// The message timeline of a chart ("Text" beside it), as the play screen reads it.
struct MessageEvent {
    // Index into the array of message texts, counted from 0.
    int id = 0;
    int time = 0;      ///< whole seconds after the play started
    int duration = 0;  ///< whole seconds on screen
    TOVARIN_RECORD(MessageEvent, id, time, duration)
};
struct TextRoot {
    std::string File;  ///< the message texts: "Languages/<language>/Charts/" + File
    std::vector<MessageEvent> Messages;
    TOVARIN_RECORD(TextRoot, File, Messages)
};

/// One checked file: the refusal ("" for none) and the warnings, each line naming the file.
struct Finding {
    // Only this makes a file fail; a file with warnings alone still passes.
    std::string problem;
    std::vector<std::string> warnings;
};

// Text that cannot be parsed is a refusal, but an unknown effect type is only a warning, since the
// game can still play the song without it.
Finding CheckEffects(const std::string& text, const std::string& file) {
    Finding f;
    auto list = engine::ParseRecord<EffectList>(text, file);
    if (!list) {
        f.problem = list.error();
        return f;
    }
    std::string names;
    // Lists the accepted names once, separated by commas, for use in each warning below.
    for (std::string_view n : EffectLoader::kEffectNames) names += (names.empty() ? "" : ", ") + std::string(n);
    for (std::size_t i = 0; i < list->Effects.size(); ++i) {
        const EffectClass& e = list->Effects[i];
        if (std::find(EffectLoader::kEffectNames.begin(), EffectLoader::kEffectNames.end(), e.Type) == EffectLoader::kEffectNames.end())
            f.warnings.push_back(file + ": warning: Effects[" + std::to_string(i) + "].Type \"" + e.Type +
                                 "\" is not an effect; the game leaves it out (effects: " + names + ")");
    }
    return f;
}

/// The content root a file lies in: the folder above its nearest "Charts" ancestor.
std::optional<std::filesystem::path> ContentRootOf(const std::filesystem::path& file) {
    // Made absolute first, so that a bare file name given from inside the song's folder still has
    // ancestors to search.
    const std::filesystem::path absolute = std::filesystem::absolute(file);
    // Climbs until only the root is left, whose parent is itself and would never end the loop. For
    // /c/Charts/Chapter1/RainAlley/Text.json it stops at Charts and returns /c.
    for (std::filesystem::path p = absolute.parent_path(); p.has_relative_path(); p = p.parent_path())
        if (p.filename() == "Charts") return p.parent_path();
    return std::nullopt;
}

// Stops at the first refusal, while warnings gathered before it are kept. The checks run from the
// file itself to the texts it refers to, and the latter are made only when the file lies under a
// Charts folder.
Finding CheckMessages(const std::string& text, const std::string& file) {
    Finding f;
    auto root = engine::ParseRecord<TextRoot>(text, file);
    if (!root) {
        f.problem = root.error();
        return f;
    }
    if (root->File.empty()) {
        f.problem = file + ": \"File\" names no message text file (Languages/zh_hans/Charts/<File>)";
        return f;
    }
    for (std::size_t i = 0; i < root->Messages.size(); ++i) {
        const MessageEvent& m = root->Messages[i];
        const std::string at = "Messages[" + std::to_string(i) + "]";
        if (m.id < 0) {
            f.problem = file + ": " + at + ".id " + std::to_string(m.id) + " is negative";
            return f;
        }
        // Compares with the entry just before, so equal times pass. Times 3, 9, 5 warn about the
        // third message, which must wait for the one at 9.
        if (i > 0 && m.time < root->Messages[i - 1].time)
            f.warnings.push_back(file + ": warning: " + at + " (time " + std::to_string(m.time) + ") comes before Messages[" +
                                 std::to_string(i - 1) + "] (time " + std::to_string(root->Messages[i - 1].time) +
                                 "), which holds it back until then: list the messages in time order");
    }
    // Inside a content root, the texts the ids name must be there.
    if (auto content = ContentRootOf(file)) {
        const std::filesystem::path texts = *content / "Languages" / "zh_hans" / "Charts";
        const std::filesystem::path strings = FindBeside(texts, root->File, {".json"});
        // A text file that is absent, unreadable or not an array of strings ends up as an error in
        // parsed, so the single test below reports all three cases.
        auto array = strings.empty() ? engine::Result<std::string>(engine::Error{"missing"}) : engine::ReadFile(strings);
        auto parsed = array ? engine::ParseJson<std::vector<std::string>>(*array, strings.string())
                            : engine::Result<std::vector<std::string>>(engine::Error{array.error()});
        if (!parsed) {
            f.problem = file + ": the message texts " + (texts / (root->File + ".json")).string() +
                        " cannot be read (" + parsed.error() + ")";
            return f;
        }
        // Valid ids run from 0 to one less than the number of texts: with 12 texts, 11 passes and
        // 12 is refused. Negative ids were already refused above, so the cast keeps the value.
        for (std::size_t i = 0; i < root->Messages.size(); ++i)
            if (static_cast<std::size_t>(root->Messages[i].id) >= parsed->size()) {
                f.problem = file + ": Messages[" + std::to_string(i) + "].id " + std::to_string(root->Messages[i].id) +
                            " names no text of " + strings.string() + " (it holds " + std::to_string(parsed->size()) + ")";
                return f;
            }
    }
    return f;
}

/// Checks one file as what its name says it is: a song's "Effect" or "Text" timeline, or a chart.
Finding CheckFile(const std::string& text, const std::string& file) {
    // The extension and letter case do not matter: both "Text.json" and "text.json" are taken as a
    // message timeline, and any other stem is taken as a chart.
    const std::string stem = Lower(std::filesystem::path(file).stem().string());
    if (stem == "effect") return CheckEffects(text, file);
    if (stem == "text") return CheckMessages(text, file);
    ChartReview review = ReviewChart(text, file, MusicMs(file));
    return {std::move(review.problem), std::move(review.warnings)};
}

// Goes on after a failure so that one run covers every file. An unreadable file counts as failed
// like a refused one, and the exit code is 1 if there was at least one.
int Check(const std::vector<std::string>& files, std::ostream& out, std::ostream& err) {
    if (files.empty()) return Usage(err);
    int failed = 0;
    for (const std::string& file : files) {
        auto text = engine::ReadFile(file);
        if (!text) {
            err << file << ": cannot be read: " << text.error() << "\n";
            ++failed;
            continue;
        }
        const Finding found = CheckFile(*text, file);
        for (const std::string& warning : found.warnings) err << warning << "\n";
        if (!found.problem.empty()) {
            err << found.problem << "\n";
            ++failed;
        }
    }
    if (failed) err << failed << " of " << files.size() << " file(s) failed the check\n";
    else out << files.size() << " file(s) checked, no problems\n";
    return failed ? 1 : 0;
}

// Tells the two failures apart by exit code: 2 when the file cannot be read, 1 when it was read
// but is not a valid chart.
int Stats(const std::string& file, std::ostream& out, std::ostream& err) {
    auto text = engine::ReadFile(file);
    if (!text) {
        err << file << ": cannot be read: " << text.error() << "\n";
        return 2;
    }
    auto chart = ParseChart(*text, file);
    if (!chart) {
        err << chart.error() << "\n";
        return 1;
    }
    PrintStats(ComputeStats(*chart), out);
    return 0;
}

std::optional<int> ParseDifficulty(const std::string& s) {
    // Exactly one digit is accepted, so "10" falls through to the names and is refused. Names must
    // match in letter case too.
    if (s.size() == 1 && s[0] >= '0' && s[0] <= '4') return s[0] - '0';
    for (int i = 0; i < 5; ++i)
        if (s == kDifficulties[i]) return i;
    return std::nullopt;
}

/// The chart file of song folder `folder` at `difficulty`, looked for in the overlays first.
std::filesystem::path FindChart(const std::filesystem::path& content, const std::vector<std::filesystem::path>& overlays,
                                const std::string& folder, int difficulty) {
    // The first root that has the chart wins, so overlays are searched in the order given on the
    // command line and the content root comes last.
    std::vector<std::filesystem::path> roots = overlays;
    roots.push_back(content);
    for (const auto& root : roots)
        if (auto found = FindBeside(root / "Charts" / folder, kDifficulties[difficulty], {".json"}); !found.empty()) return found;
    return {};
}

// Arguments are settled before anything is started, and mistakes in them return 2. After that the
// run yields a JSON summary on out, and the exit code follows from how the play went.
int Play(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, const std::filesystem::path& programFolder) {
    std::vector<std::string> positional;
    // Used when no --content is given; a repeated --content replaces the earlier one, while
    // overlays add up.
    std::filesystem::path content = programFolder / "content";
    std::vector<std::filesystem::path> overlays;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--content") {
            if (i + 1 >= args.size()) return Usage(err);
            content = args[++i];
        } else if (args[i] == "--content-overlay") {
            if (i + 1 >= args.size()) return Usage(err);
            overlays.emplace_back(args[++i]);
        } else {
            // Unknown options land here as well, so they are caught by the count below: a folder,
            // a difficulty and one stray option make three.
            positional.push_back(args[i]);
        }
    }
    if (positional.size() != 2) return Usage(err);
    const auto difficulty = ParseDifficulty(positional[1]);
    if (!difficulty) {
        err << "tovarin-chart: difficulty \"" << positional[1] << "\" is not 0-4 or a difficulty name\n";
        return 2;
    }
    if (!std::filesystem::is_directory(content)) {
        err << "tovarin-chart: the content root " << content.string() << " is not a folder (name it with --content DIR)\n";
        return 2;
    }

    // The play is described as a scenario document and goes through the ordinary parser, so it is
    // subject to the same checks as other scenarios.
    nlohmann::json doc;
    doc["scene"] = "Playing";
    doc["frameRate"] = 120;
    doc["state"] = {{"choosedChart", positional[0]}, {"difficulty", *difficulty}, {"speed", 100},
                    {"noteDistance", 400}, {"isAutoPlay", true}};
    auto scenario = app::ParseScenario(doc.dump(), "tovarin-chart play");
    if (!scenario) {
        err << scenario.error() << "\n";
        return 2;
    }

    // Results and settings go to a folder of this run's own, removed afterwards.
    std::error_code ec;
    const auto data = std::filesystem::temp_directory_path(ec) /
                      ("tovarin-chart-play-" + std::to_string(reinterpret_cast<std::uintptr_t>(&doc)));
    app::ScenarioSetup setup;
    setup.dataFolder = data;
    setup.content.root = content;
    setup.content.overlays = overlays;
    int code = 0;
    {
        // The inner block destroys the runner before the data folder is removed at the end, so
        // nothing it holds there is still in use.
        app::ScenarioRunner runner(std::move(*scenario), setup);
        // The play ends where the game ends it: when the music has reached its end mark. A chart
        // or music the play screen cannot load ends it at once.
        std::string loadError;
        // If the start fails, no step is made, but the report is still printed and supplies the
        // exit code.
        if (runner.Start())
            while (runner.Step()) {
                // Looked up anew after every step, since the active scene can change and may have
                // no loader. The error text is copied out so that it outlives the loader.
                const ChartLoader* loader = runner.engine().activeScene().FindObjectOfType<ChartLoader>();
                if (loader && !loader->loadError.empty()) loadError = loader->loadError;
                // To the left of :: the compiler ignores functions, so Stats here is not the
                // function of that name above.
                if (!loadError.empty() || ChartLoader::jindutiao >= Stats::kEndProgress) {
                    runner.Finish();
                    break;
                }
            }
        const app::ScenarioReport& r = runner.report();
        nlohmann::ordered_json summary;
        summary["chart"] = positional[0] + "/" + kDifficulties[*difficulty];
        summary["frames"] = r.frames;
        summary["scene"] = r.scene;
        summary["stopped"] = r.stopped;
        if (!r.message.empty()) summary["message"] = r.message;
        summary["totalNotes"] = r.totalNotes;
        summary["judged"] = r.judgments.size();
        summary["stats"] = r.stats;
        if (!r.warnings.empty()) summary["warnings"] = r.warnings;
        out << summary.dump(2) << "\n";
        code = runner.ExitCode();
        // A load error overrides the runner's code, because Finish was called for it just as for a
        // normal end.
        if (!loadError.empty()) {
            err << "tovarin-chart: the chart cannot be played: " << loadError << "\n";
            code = 1;
        }
        // Reached only when nothing else went wrong. Auto play should judge each note once, so a
        // differing count points at the chart itself.
        if (!code && r.judgments.size() != static_cast<std::size_t>(r.totalNotes)) {
            code = 1;
            // Both counts are made signed before subtracting, since the size is unsigned and could
            // wrap. With 200 notes and 197 judged it reports 3.
            err << "tovarin-chart: " << (static_cast<long>(r.totalNotes) - static_cast<long>(r.judgments.size()))
                << " of the chart's " << r.totalNotes << " notes were never judged, so a full score is impossible\n";
            // The author's check names the notes and entries that cause it.
            if (const auto chart = FindChart(content, overlays, positional[0], *difficulty); !chart.empty()) {
                if (auto text = engine::ReadFile(chart)) {
                    const Finding found = CheckFile(*text, chart.string());
                    for (const std::string& warning : found.warnings) err << warning << "\n";
                    if (!found.problem.empty()) err << found.problem << "\n";
                }
            }
        }
    }
    // The error code keeps a failed clean-up from throwing; it does not change the result of the
    // play.
    std::filesystem::remove_all(data, ec);
    return code;
}

}  // namespace

// Collects the hit times of all triangles in one list while counting, because the first note and
// the densest second can only be found across the whole chart. An empty chart skips both steps.
ChartStats ComputeStats(const ChartsParent& chart) {
    ChartStats s;
    s.triangles = static_cast<int>(chart.charts.size());
    s.timingPoints = static_cast<int>(chart.timingPoints.size());
    std::vector<float> hits;
    for (const ChartList& t : chart.charts) {
        auto add = [&](const NoteList& n, const std::string& kind) {
            ++s.notesPerKind[kind];
            hits.push_back(n.hitTime);
            // The duration is the latest end of a note, and only kind LN is extended by its hold:
            // one hit at 5000 ms and held 800 ms ends at 5800.
            s.duration = std::max(s.duration, n.hitTime + (kind == "LN" ? n.holdTime : 0.0f));
        };
        for (const auto* list : {&t.notesLeft, &t.notesRight, &t.notesDown})
            for (const NoteList& n : *list) add(n, n.noteType.empty() ? "?" : n.noteType);
        // Notes in this list count as TN whatever type they carry.
        for (const NoteList& n : t.trNotes) add(n, "TN");
        for (const TriangleEvents& e : t.events) ++s.eventsPerKind[e.eventType];
    }
    s.notes = static_cast<int>(hits.size());
    // Both the first note and the window below depend on ascending order; triangles and their
    // lists are gathered in no order of time.
    std::sort(hits.begin(), hits.end());
    if (!hits.empty()) s.firstNote = hits.front();
    // Sliding 1 s window starting at each hit: [hits[i], hits[i] + 1000).
    for (std::size_t i = 0, j = 0; i < hits.size(); ++i) {
        while (j < hits.size() && hits[j] < hits[i] + 1000.0f) ++j;
        // The end index j never moves back, so the scan is linear. For hits at 0, 400, 900, 1000
        // and 1300, the window from 0 holds 3, as 1000 is just outside, and the one from 400 holds
        // 4. The strict comparison keeps the earliest of equal peaks.
        if (static_cast<int>(j - i) > s.peakNotesPerSecond) {
            s.peakNotesPerSecond = static_cast<int>(j - i);
            s.peakAt = hits[i];
        }
    }
    return s;
}

void PrintStats(const ChartStats& s, std::ostream& out) {
    char line[160];
    out << "triangles " << s.triangles << ", timing points " << s.timingPoints << "\n";
    out << "notes " << s.notes;
    for (const auto& [kind, n] : s.notesPerKind) out << ", " << kind << " " << n;
    out << "\n";
    std::snprintf(line, sizeof line, "first note %.0f ms, duration %.0f ms (%.1f s)\n", s.firstNote, s.duration, s.duration / 1000.0);
    out << line;
    std::snprintf(line, sizeof line, "peak %d notes per second (1 s window from %.0f ms)\n", s.peakNotesPerSecond, s.peakAt);
    out << line;
    int events = 0;
    // Summed beforehand because the total is printed ahead of the single kinds.
    for (const auto& [kind, n] : s.eventsPerKind) events += n;
    out << "events " << events;
    for (const auto& [kind, n] : s.eventsPerKind) out << ", " << kind << " " << n;
    out << "\n";
}

int RunChartTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                 const std::filesystem::path& programFolder) {
    if (args.empty()) return Usage(err);
    // Needs at least one argument, which the line above ensures. The command name comes first in
    // args, without a program name before it.
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (args[0] == "check") return Check(rest, out, err);
    // Takes exactly one file, unlike check, which accepts several.
    if (args[0] == "stats") return rest.size() == 1 ? Stats(rest[0], out, err) : Usage(err);
    if (args[0] == "play") return Play(rest, out, err, programFolder);
    return Usage(err);
}

}  // namespace tovarin::charttool
