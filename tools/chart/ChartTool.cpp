/*
 * Implements three commands behind RunChartTool, which picks one by the first argument and returns
 * its result as the exit code. Check and Stats read chart files as text; Stats then sums the
 * parsed chart in ComputeStats and prints it with PrintStats. Play builds a small scenario as
 * JSON, steps it in a ScenarioRunner until the music or a load error ends it, and prints the
 * report as JSON. Results go to `out`, usage and error text to `err`, so the two can be redirected
 * apart.
 */
#include "ChartTool.h"

#include <algorithm>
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
#include "engine/storage/AtomicFile.h"
#include "judge/Stats.h"

namespace tovarin::charttool {

namespace {

constexpr std::string_view kUsage =
    "usage: tovarin-chart check FILE...\n"
    "       tovarin-chart stats FILE\n"
    "       tovarin-chart play FOLDER DIFFICULTY [--content DIR] [--content-overlay DIR]...\n"
    "DIFFICULTY is 0-4 or Easy, Normal, Ultra, Extreme, NEO; FOLDER is the song's folder under\n"
    "Charts/ of the content root, e.g. Chapter1/RainAlley.\n";

constexpr const char* kDifficulties[5] = {"Easy", "Normal", "Ultra", "Extreme", "NEO"};

int Usage(std::ostream& err) {
    err << kUsage;
    return 2;
}

// Goes on after a bad file, so one run names the problems of the whole list. An unreadable file
// counts as failed just like an invalid one: with three files, one missing and one invalid, the
// last line says 2 of 3 and the result is 1.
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
        if (std::string problem = ValidateChart(*text, file); !problem.empty()) {
            err << problem << "\n";
            ++failed;
        }
    }
    if (failed) err << failed << " of " << files.size() << " chart(s) failed the check\n";
    else out << files.size() << " chart(s) checked, no problems\n";
    return failed ? 1 : 0;
}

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

// Accepts one digit or an exact, case-sensitive name: "3" and "Extreme" both give 3, while
// "extreme", "03" and "5" give nullopt. The index also selects the name shown in the summary of
// Play.
std::optional<int> ParseDifficulty(const std::string& s) {
    if (s.size() == 1 && s[0] >= '0' && s[0] <= '4') return s[0] - '0';
    for (int i = 0; i < 5; ++i)
        if (s == kDifficulties[i]) return i;
    return std::nullopt;
}

int Play(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, const std::filesystem::path& programFolder) {
    std::vector<std::string> positional;
    std::filesystem::path content = programFolder / "content";
    std::vector<std::filesystem::path> overlays;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--content") {
            // The value must exist before ++i consumes it; a trailing --content prints the usage
            // instead of reading past the end.
            if (i + 1 >= args.size()) return Usage(err);
            content = args[++i];
        } else if (args[i] == "--content-overlay") {
            if (i + 1 >= args.size()) return Usage(err);
            overlays.emplace_back(args[++i]);
        } else {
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
    // Declared outside the inner block, whose end destroys the runner before remove_all deletes
    // the data folder it was given.
    int code = 0;
    {
        app::ScenarioRunner runner(std::move(*scenario), setup);
        // The play ends where the game ends it: when the music has reached its end mark. A chart
        // or music the play screen cannot load ends it at once.
        std::string loadError;
        if (runner.Start())
            while (runner.Step()) {
                // The loader is looked up anew after each step and its error text copied out, so
                // the message outlives both loader and scene.
                const ChartLoader* loader = runner.engine().activeScene().FindObjectOfType<ChartLoader>();
                if (loader && !loader->loadError.empty()) loadError = loader->loadError;
                // Name lookup before :: ignores functions, so Stats::kEndProgress does not refer
                // to the Stats function above.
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
        if (!loadError.empty()) {
            err << "tovarin-chart: the chart cannot be played: " << loadError << "\n";
            code = 1;
        }
        // Exit code 0 also needs one judgment per note: a run that ends with 99 judgments for 100
        // notes returns 1. A code already set is kept.
        if (!code && r.judgments.size() != static_cast<std::size_t>(r.totalNotes)) code = 1;
    }
    // This overload reports failure through ec instead of throwing, so a failed cleanup leaves the
    // exit code as it is.
    std::filesystem::remove_all(data, ec);
    return code;
}

}  // namespace

// Gathers the hit times of all four note lists of every triangle into one vector and sorts it,
// because firstNote and the peak search rely on ascending order. A chart without notes keeps the
// zero defaults for firstNote, duration and the peak.
ChartStats ComputeStats(const ChartsParent& chart) {
    ChartStats s;
    s.triangles = static_cast<int>(chart.charts.size());
    s.timingPoints = static_cast<int>(chart.timingPoints.size());
    std::vector<float> hits;
    for (const ChartList& t : chart.charts) {
        // holdTime counts towards the duration for kind LN alone: an LN hit at 5000 and held for
        // 800 ends at 5800, a Tap at 5000 ends at 5000.
        auto add = [&](const NoteList& n, const std::string& kind) {
            ++s.notesPerKind[kind];
            hits.push_back(n.hitTime);
            s.duration = std::max(s.duration, n.hitTime + (kind == "LN" ? n.holdTime : 0.0f));
        };
        for (const auto* list : {&t.notesLeft, &t.notesRight, &t.notesDown})
            for (const NoteList& n : *list) add(n, n.noteType.empty() ? "?" : n.noteType);
        // These are counted as TN whatever their own noteType holds.
        for (const NoteList& n : t.trNotes) add(n, "TN");
        for (const TriangleEvents& e : t.events) ++s.eventsPerKind[e.eventType];
    }
    s.notes = static_cast<int>(hits.size());
    std::sort(hits.begin(), hits.end());
    if (!hits.empty()) s.firstNote = hits.front();
    // Sliding 1 s window starting at each hit: [hits[i], hits[i] + 1000).
    for (std::size_t i = 0, j = 0; i < hits.size(); ++i) {
        while (j < hits.size() && hits[j] < hits[i] + 1000.0f) ++j;
        // j never moves back, so after the sort the search is linear. Hits at 0, 500, 1000 and
        // 1400 give 2 for the window at 0, then 3 for the one at 500. The strict > keeps the
        // earliest of equal peaks.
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
    for (const auto& [kind, n] : s.eventsPerKind) events += n;
    out << "events " << events;
    for (const auto& [kind, n] : s.eventsPerKind) out << ", " << kind << " " << n;
    out << "\n";
}

// args[0] is read only after the empty check. `stats` takes exactly one file, and an unknown
// command prints the usage and returns 2.
int RunChartTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                 const std::filesystem::path& programFolder) {
    if (args.empty()) return Usage(err);
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (args[0] == "check") return Check(rest, out, err);
    if (args[0] == "stats") return rest.size() == 1 ? Stats(rest[0], out, err) : Usage(err);
    if (args[0] == "play") return Play(rest, out, err, programFolder);
    return Usage(err);
}

}  // namespace tovarin::charttool
