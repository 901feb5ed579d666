// Every packaged chart keeps the chart format's limits and is playable; across the catalogue the
// charts use every note kind, event kind and easing curve.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "ContentFiles.h"

using namespace contenttest;

namespace {

using Strings = std::vector<std::string>;

// Lateral range the lanes hold, and the fastest repeat of one place on one side at NEO.
constexpr double kLaneHalfWidth = 3.0;
// The limit for the hardest charts; the playability test scales it up for easier ones.
constexpr double kFastestJackMs = 100.0;

// Used in both directions: an event may use only these names, and the catalogue as a whole must
// use each of them. A name added here therefore needs a chart that uses it. The same holds for the
// event types below.
const std::set<std::string> kEasings = {
    "Linear",    "InSine",    "OutSine",    "InOutSine",    "InQuad",    "OutQuad",    "InOutQuad",  "InCubic",   "OutCubic",
    "InOutCubic", "InQuart",  "OutQuart",   "InOutQuart",   "InQuint",   "OutQuint",   "InOutQuint", "InExpo",    "OutExpo",
    "InOutExpo", "InCirc",    "OutCirc",    "InOutCirc",    "InElastic", "OutElastic", "InOutElastic", "InBack",  "OutBack",
    "InOutBack", "InBounce",  "OutBounce",  "InOutBounce",  "Flash",     "InFlash",    "OutFlash",   "InOutFlash"};
const std::set<std::string> kEventTypes = {"X", "Y", "Rotation", "Scale", "SpeedFactor", "Alpha"};

struct ChartRef {
    std::string path;
    int difficulty;
    Json doc;
};

// Reads and parses the charts on the first call and keeps them until the program ends, so the
// tests share one copy and may hold references into it. The charts of a song follow each other
// from its first difficulty to its last, which the density test relies on.
const std::vector<ChartRef>& AllCharts() {
    static const std::vector<ChartRef> charts = [] {
        std::vector<ChartRef> out;
        const Json list = ReadJson("ChapterList");
        for (const auto& s : list["SongInfos"])
            for (std::size_t d = 0; d < s["Diff"].size(); ++d) {
                const std::string path = "Charts/" + s["FilePath"].get<std::string>() + "/" + kDifficultyFiles[d];
                out.push_back({path, static_cast<int>(d), ReadJson(path)});
            }
        return out;
    }();
    return charts;
}

/// Milliseconds per beat at time t under the chart's timing points.
double BeatMsAt(const Json& timing, double t) {
    // Times before the first timing point get its tempo. After that the last point at or before t
    // wins, which needs a list in rising order. 120 bpm gives 500 ms.
    double bpm = timing[0]["bpm"].get<double>();
    for (const auto& p : timing)
        if (p["time"].get<double>() <= t) bpm = p["bpm"].get<double>();
    return 60000.0 / bpm;
}

/// Position of time t in beats, counted along the timing points.
double BeatOf(const Json& timing, double t) {
    // Adds up whole tempo segments until the one that holds t. With 120 bpm from 0 and 60 bpm from
    // 2000, t = 3000 gives 4 beats for the first segment and 1 for the second, 5 in all. A time
    // before the first point comes out negative.
    double beats = 0;
    for (std::size_t i = 0; i < timing.size(); ++i) {
        const double start = timing[i]["time"].get<double>();
        // The last segment has no successor, so it gets an end far beyond any song and the search
        // finishes inside the loop.
        const double end = i + 1 < timing.size() ? timing[i + 1]["time"].get<double>() : 1e12;
        const double bpm = timing[i]["bpm"].get<double>();
        if (t <= end) return beats + (t - start) * bpm / 60000.0;
        beats += (end - start) * bpm / 60000.0;
    }
    return beats;
}

TEST(ChartFormat, EveryChartKeepsTheLimits) {
    ASSERT_FALSE(AllCharts().empty());
    for (const auto& c : AllCharts()) {
        SCOPED_TRACE(c.path);
        const Json& doc = c.doc;
        ASSERT_EQ(Keys(doc), (Strings{"CanPause", "charts", "timingPoints"}));
        ASSERT_TRUE(doc["charts"].is_array());
        ASSERT_FALSE(doc["charts"].empty());
        const Json& timing = doc["timingPoints"];
        ASSERT_TRUE(timing.is_array());
        ASSERT_FALSE(timing.empty());
        for (std::size_t i = 0; i < timing.size(); ++i) {
            EXPECT_EQ(Keys(timing[i]), (Strings{"bpm", "beat", "time"}));
            EXPECT_GT(timing[i]["bpm"].get<double>(), 0);
            EXPECT_GT(timing[i]["beat"].get<double>(), 0);
            if (i) {
                // Strictly later, because BeatMsAt and BeatOf walk the points in list order and
                // take each one's time as the end of the segment before.
                EXPECT_GT(timing[i]["time"].get<double>(), timing[i - 1]["time"].get<double>());
            }
        }
        for (const auto& tri : doc["charts"]) {
            ASSERT_EQ(Keys(tri), (Strings{"notesLeft", "notesRight", "notesDown", "trNotes", "events"}));
            // Events and the notes of all four lists count together: one event and three notes
            // make 4, just enough.
            std::size_t items = tri["events"].size();
            // Notes may start from 10 ms, or sooner if a SpeedFactor event does: one at 0 allows a
            // note at 0, one at 500 changes nothing. The events must be gone through first,
            // because the note checks below need the final value.
            double earliest = 10.0;
            for (const auto& e : tri["events"]) {
                EXPECT_EQ(Keys(e), (Strings{"startTime", "endTime", "startValue", "easingType", "endValue", "eventType"}));
                EXPECT_TRUE(kEventTypes.contains(e["eventType"].get<std::string>())) << e;
                EXPECT_TRUE(kEasings.contains(e["easingType"].get<std::string>())) << e;
                EXPECT_GE(e["endTime"].get<double>(), e["startTime"].get<double>());
                EXPECT_GE(e["startTime"].get<double>(), 0.0);
                if (e["eventType"] == "SpeedFactor") {
                    earliest = std::min(earliest, e["startTime"].get<double>());
                    EXPECT_GT(e["startValue"].get<double>(), 0.0);
                }
                if (e["eventType"] == "Alpha") {
                    EXPECT_GE(e["startValue"].get<double>(), 0.0);
                    EXPECT_LE(e["endValue"].get<double>(), 1.0);
                }
            }
            for (const char* list : {"notesLeft", "notesRight", "notesDown", "trNotes"}) {
                items += tri[list].size();
                for (const auto& n : tri[list]) {
                    EXPECT_EQ(Keys(n), (Strings{"hitTime", "hitLocationX", "holdTime", "noteType", "hitSide"}));
                    const double t = n["hitTime"].get<double>();
                    EXPECT_GE(t, earliest) << n;
                    if (std::string(list) == "trNotes") {
                        const std::string side = n["hitSide"];
                        EXPECT_TRUE(side == "Up" || side == "Left" || side == "Right") << n;
                        // Triangle notes are placed by their side, so the checks of kind, lane and
                        // hold length are skipped for them.
                        continue;
                    }
                    const std::string type = n["noteType"];
                    EXPECT_TRUE(type == "Tap" || type == "Drag" || type == "Flick" || type == "LN") << n;
                    EXPECT_LE(std::fabs(n["hitLocationX"].get<double>()), kLaneHalfWidth) << n;
                    if (type == "LN") {
                        EXPECT_GT(n["holdTime"].get<double>(), 0.0) << n;
                    }
                }
            }
            // A timing point at exactly 0 is exempt; later tempo changes are held to the same
            // earliest time as the notes.
            for (const auto& p : timing)
                if (p["time"].get<double>() != 0.0) {
                    EXPECT_GE(p["time"].get<double>(), earliest);
                }
            // An entry with three items or fewer would be dropped by the loader.
            EXPECT_GT(items, 3u);
        }
    }
}

// A note of any list in one common form. For kinds other than LN, end equals t, whatever their
// holdTime says.
struct Note {
    double t, end, x;
    int triangle;
    std::string list, type;
};

// Flattens the triangles of a chart into one list, so that notes of different triangles can be
// compared in time.
std::vector<Note> NotesOf(const Json& doc) {
    std::vector<Note> out;
    int tri = 0;
    for (const auto& t : doc["charts"]) {
        for (const char* list : {"notesLeft", "notesRight", "notesDown", "trNotes"})
            for (const auto& n : t[list]) {
                const double at = n["hitTime"].get<double>();
                const std::string type = n["noteType"];
                std::string place = list;
                // Each side of the triangle becomes a place of its own, such as "trNotesUp", so
                // quick notes on different sides do not count as repeats.
                if (place == "trNotes") place += n["hitSide"].get<std::string>();
                out.push_back({at, type == "LN" ? at + n["holdTime"].get<double>() : at, n["hitLocationX"].get<double>(), tri, place, type});
            }
        ++tri;
    }
    // The tests below rely on this order to stop early and to find simultaneous notes side by
    // side. Notes of equal time come in no fixed order.
    std::sort(out.begin(), out.end(), [](const Note& a, const Note& b) { return a.t < b.t; });
    return out;
}

TEST(ChartFormat, ChartsArePlayableWithTwoHands) {
    for (const auto& c : AllCharts()) {
        SCOPED_TRACE(c.path);
        const auto notes = NotesOf(c.doc);
        ASSERT_FALSE(notes.empty());
        for (std::size_t i = 0; i < notes.size(); ++i) {
            // Two fingers at most: notes due together plus holds still held.
            int fingers = 0;
            // Counts over all triangles and includes the note itself. A hold from 1000 to 2000 and
            // a tap at 1500 make two fingers, and a second tap at 1500 would be one too many. A
            // hold that ends exactly at 1500 is already free.
            for (const auto& o : notes) {
                if (o.t > notes[i].t) break;
                if (o.t == notes[i].t || (o.type == "LN" && o.t < notes[i].t && o.end > notes[i].t)) ++fingers;
            }
            EXPECT_LE(fingers, 2) << "at " << notes[i].t;
            // The same place on the same side again needs time to lift the finger.
            for (std::size_t j = i + 1; j < notes.size() && notes[j].t - notes[i].t < kFastestJackMs * 3; ++j) {
                const Note& a = notes[i];
                const Note& b = notes[j];
                // Less than 1.0 apart sideways counts as the same place: 0.5 and 1.4 do, 0.5 and
                // 1.5 do not.
                if (a.triangle != b.triangle || a.list != b.list || std::fabs(a.x - b.x) >= 1.0) continue;
                // The gap runs from the end of the first note, so a hold must be released first.
                // Difficulties 0 to 3 need 300, 240, 180 and 120 ms, and from 4 on 100 ms.
                EXPECT_GE(b.t - a.end, c.difficulty >= 4 ? kFastestJackMs : kFastestJackMs * (5 - c.difficulty) * 0.6)
                    << "jack at " << a.t << " on " << a.list;
            }
        }
    }
}

TEST(ChartFormat, DensityRisesWithDifficulty) {
    std::map<std::string, std::vector<std::size_t>> bySong;
    // The path without its last part is the song's folder and serves as the key. Charts arrive in
    // order of difficulty, so the position in each list is the difficulty.
    for (const auto& c : AllCharts()) bySong[c.path.substr(0, c.path.rfind('/'))].push_back(NotesOf(c.doc).size());
    for (const auto& [song, counts] : bySong)
        for (std::size_t d = 1; d < counts.size(); ++d) EXPECT_GT(counts[d], counts[d - 1]) << song << " difficulty " << d;
}

TEST(ChartFormat, NotesLieOnTheBeatGrid) {
    // Quarter beats, or thirds for swung songs; a millisecond of rounding is allowed.
    for (const auto& c : AllCharts()) {
        SCOPED_TRACE(c.path);
        const Json& timing = c.doc["timingPoints"];
        for (const auto& n : NotesOf(c.doc)) {
            const double beat = BeatOf(timing, n.t);
            // Twelfths hold both quarters and thirds of a beat. At 120 bpm a third falls on 166.67
            // ms; a note at 167 lies at 4.008 twelfths, which is 0.33 ms off and passes, while one
            // at 180 is about 13 ms off and fails.
            const double onTwelfths = beat * 12.0;
            const double off = std::fabs(onTwelfths - std::round(onTwelfths)) / 12.0 * BeatMsAt(timing, n.t);
            EXPECT_LT(off, 1.0) << "note at " << n.t << " is " << off << " ms off the grid";
        }
    }
}

TEST(ChartFormat, CatalogueUsesEveryFeature) {
    std::set<std::string> kinds, easings, events;
    bool doubles = false, severalTriangles = false, tempoChange = false, threeFour = false, speedChange = false, noPause = false;
    int triangleNotes = 0;
    for (const auto& c : AllCharts()) {
        const auto notes = NotesOf(c.doc);
        // Comparing neighbours is enough because the list is sorted by time. Writing i + 1 < size
        // also keeps an empty list from wrapping below zero.
        for (std::size_t i = 0; i + 1 < notes.size(); ++i) doubles |= notes[i].t == notes[i + 1].t;
        for (const auto& n : notes) {
            // Tests whether the place begins with "trNotes"; such notes count as TN whatever their
            // noteType says.
            kinds.insert(n.list.rfind("trNotes", 0) == 0 ? "TN" : n.type);
            triangleNotes += n.list.rfind("trNotes", 0) == 0;
        }
        severalTriangles |= c.doc["charts"].size() > 1;
        noPause |= !c.doc["CanPause"].get<bool>();
        // A set, so timing points that repeat the same bpm do not count as a tempo change.
        std::set<double> bpms;
        for (const auto& p : c.doc["timingPoints"]) {
            bpms.insert(p["bpm"].get<double>());
            threeFour |= p["beat"].get<double>() == 3.0;
        }
        tempoChange |= bpms.size() > 1;
        for (const auto& t : c.doc["charts"])
            for (const auto& e : t["events"]) {
                events.insert(e["eventType"].get<std::string>());
                easings.insert(e["easingType"].get<std::string>());
                // A SpeedFactor event that starts at 1.0 does not count as a speed change.
                speedChange |= e["eventType"] == "SpeedFactor" && e["startValue"].get<double>() != 1.0;
            }
    }
    // Equality works both ways: a kind that no chart uses fails, and so does one that is not
    // listed here.
    EXPECT_EQ(kinds, (std::set<std::string>{"Tap", "Drag", "Flick", "LN", "TN"}));
    EXPECT_EQ(events, kEventTypes);
    EXPECT_EQ(easings, kEasings);
    EXPECT_TRUE(doubles);
    EXPECT_TRUE(severalTriangles);
    EXPECT_TRUE(tempoChange);
    EXPECT_TRUE(threeFour);
    EXPECT_TRUE(speedChange);
    EXPECT_TRUE(noPause);
    EXPECT_GE(triangleNotes, 20);
}

TEST(ChartTimelines, EffectAndMessageFiles) {
    const std::set<std::string> effects = {"Chromatic", "CircleBlur", "Fisheye", "Glitch", "Grayscale", "Noise",
                                           "Pixelate", "RadialBlur", "Shockwave", "Vignette", "Bloom"};
    int effectFiles = 0, textFiles = 0;
    std::set<std::string> used;
    for (const auto& folder : SongFolders()) {
        const std::string dir = "Charts/" + folder + "/";
        // Both files are optional for a song; only those present are checked and counted towards
        // the minimum at the end.
        if (Find(dir + "Effect")) {
            ++effectFiles;
            const Json e = ReadJson(dir + "Effect");
            ASSERT_EQ(Keys(e), Strings{"Effects"});
            for (const auto& x : e["Effects"]) {
                EXPECT_EQ(Keys(x), (Strings{"st", "et", "sv", "ev", "Type", "Ease"}));
                EXPECT_TRUE(effects.contains(x["Type"].get<std::string>())) << x;
                EXPECT_GE(x["et"].get<double>(), x["st"].get<double>());
                used.insert(x["Type"].get<std::string>());
            }
        }
        if (Find(dir + "Text")) {
            ++textFiles;
            const Json t = ReadJson(dir + "Text");
            ASSERT_EQ(Keys(t), (Strings{"File", "Messages"}));
            // The messages hold no text themselves: each id is an index into the array of this
            // language file, so reordering its entries changes what is shown.
            const Json texts = ReadJson("Languages/zh_hans/Charts/" + t["File"].get<std::string>());
            ASSERT_TRUE(texts.is_array());
            // Starting at -1 lets the first message come at 0. Equal times are allowed, going back
            // is not.
            int last = -1;
            for (const auto& m : t["Messages"]) {
                EXPECT_EQ(Keys(m), (Strings{"id", "time", "duration"}));
                EXPECT_GE(m["time"].get<int>(), last) << "the reader only tests the first message";
                last = m["time"].get<int>();
                // Must stop the test here, because the next line uses the id as an index.
                ASSERT_LT(m["id"].get<std::size_t>(), texts.size());
                EXPECT_FALSE(texts[m["id"].get<std::size_t>()].get<std::string>().empty());
                EXPECT_GT(m["duration"].get<int>(), 0);
            }
        }
    }
    EXPECT_GE(effectFiles, 3);
    EXPECT_GE(textFiles, 3);
    // Each of the eleven effects has to appear in at least one song, so dropping the only use of
    // one fails here.
    EXPECT_EQ(used, effects);
    EXPECT_TRUE(Find("Charts/Test/introduction/Text"));
}

}  // namespace
