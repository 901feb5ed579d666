/*
 * Turns one catalogue entry into the files of its song folder, and all entries together into the
 * chapter list. PlanSong composes the music and derives the charts and their levels from it
 * without rendering sound. WriteSongData and WriteSongMedia both take that plan, so the charts,
 * the effects, the messages and the audio share one composition and its tempo map. ChapterListJson
 * needs the plans of all songs, since it copies their levels into the catalogue.
 */
#include "Songs.h"

#include <algorithm>
#include <cmath>

#include "Art.h"
#include "Charter.h"
#include "Composer.h"
#include "Ogg.h"
#include "Renderer.h"
#include "Rng.h"

namespace contentgen {

namespace {

// The folder may hold a slash: "Chapter1/Dawn" and "audio.ogg" give
// "Charts/Chapter1/Dawn/audio.ogg". The story threads name the same clips without the extension,
// so a change here must be made there too.
std::string ChartPath(const SongEntry& s, const std::string& file) { return "Charts/" + s.folder + "/" + file; }

/// Screen effects that follow the song's sections, flavoured by its style.
Json EffectTimeline(const SongEntry& song, const Composition& c) {
    // Effects are listed in the order they are added, not by start time: a chorus adds its closing
    // Bloom before the Fisheye at its middle.
    Json list = Json::array();
    auto add = [&](double st, double et, double sv, double ev, const char* type, int ease) {
        Json e;
        e["st"] = RoundMs(st);
        e["et"] = RoundMs(et);
        e["sv"] = sv;
        e["ev"] = ev;
        e["Type"] = type;
        e["Ease"] = ease;
        list.push_back(e);
    };
    const Style st = song.spec.style;
    // The accent is the short burst on the first beat of a chorus. Styles not named below keep
    // Bloom.
    const char* accent = "Bloom";
    if (st == Style::DrumAndBass || st == Style::Hardcore || st == Style::Glitch) accent = "Glitch";
    if (st == Style::Chiptune) accent = "Pixelate";
    if (st == Style::Rock) accent = "Chromatic";
    for (const Section& s : c.sections) {
        const double a = c.tempo.MsAt(s.startBeat), b = c.tempo.MsAt(s.endBeat);
        // Milliseconds per beat at the start of the section: 500 at 120 BPM, so the intro effect
        // lasts 2000 ms there. A tempo change inside the section does not alter this length.
        const double beat = 60000.0 / c.tempo.BpmAt(s.startBeat);
        switch (s.kind) {
            case SectionKind::Intro:
                add(a, a + 4 * beat, 1.0, 0.0, st == Style::Glitch ? "Noise" : "CircleBlur", 2);
                break;
            case SectionKind::PreChorus:
                add(a, b, 0.0, 0.8, "RadialBlur", 1);
                add(b - beat, b, 0.8, 0.0, "RadialBlur", 2);
                break;
            case SectionKind::Chorus:
                add(a, a + 2 * beat, 1.0, 0.0, "Shockwave", 2);
                add(a, a + beat, 0.8, 0.0, accent, 2);
                // Bloom swells from 0.2 to 0.5 and stops one beat before the end, where the next
                // effect takes over at 0.5 and falls to 0. The two must keep meeting at that time
                // and value, or the brightness jumps.
                add(a, b - beat, 0.2, 0.5, "Bloom", 0);
                add(b - beat, b, 0.5, 0.0, "Bloom", 0);
                // Instances count from 0, so the first chorus goes without this extra effect and
                // later ones get it halfway through, for one beat.
                if (s.instance > 0) add(a + (b - a) / 2, a + (b - a) / 2 + beat, 1.0, 0.0, "Fisheye", 3);
                break;
            case SectionKind::Break:
                add(a, a + 4 * beat, 0.0, 0.7, "Vignette", 1);
                add(b - 2 * beat, b, 0.7, 0.0, "Vignette", 2);
                if (st == Style::PianoBallad || st == Style::Orchestral || st == Style::Waltz) add(a, b, 0.8, 0.0, "Grayscale", 0);
                if (st == Style::Glitch || st == Style::Hardcore) add(a, a + 2 * beat, 1.0, 0.0, "Chromatic", 2);
                break;
            case SectionKind::Outro:
                add(a, b, 0.0, 1.0, "CircleBlur", 1);
                add(a, b, 0.0, 0.6, "Vignette", 1);
                break;
            default: break;
        }
    }
    // A second pass for the one style whose verses have an effect. Its length is a fixed 1500 ms,
    // whatever the tempo.
    if (st == Style::Glitch)
        for (const Section& s : c.sections)
            if (s.kind == SectionKind::Verse) {
                const double a = c.tempo.MsAt(s.startBeat);
                add(a, a + 1500, 0.6, 0.0, "Noise", 0);
            }
    Json root;
    root["Effects"] = list;
    return root;
}

// Names a moment by section kind, by which occurrence of that kind (0 is the first) and by beats
// after its start, so messages follow the music when the composition changes.
struct Message {
    SectionKind kind;
    int instance;
    double offsetBeats;
    const char* text;
};

/// The messages shown during a chart, each placed at a section of the song.
std::vector<Message> MessagesOf(int songId) {
    using K = SectionKind;
    // The cases are song ids. Two tutorial messages share the second chorus, the latter 16 beats
    // in, which is 8 s later at 120 BPM and so clear of the first one's 4 s duration.
    switch (songId) {
        case kIntroduction:
            return {{K::Intro, 0, 0, "欢迎来到 Tovarin！音符会沿着三角形的三条边滑向判定线。"},
                    {K::Verse, 0, 0, "音符到达判定线时点击它：这是 Tap。"},
                    {K::Chorus, 0, 0, "按住并划过音符也能命中：这是 Drag，跟着旋律滑动吧。"},
                    {K::Break, 0, 0, "长条音符要一直按住到结束：这是 Hold。"},
                    {K::Chorus, 1, 0, "箭头音符向任意方向轻划：这是 Flick。三角形中央的是三角音符。"},
                    {K::Chorus, 1, 16, "两个音符同时落下时，用两根手指一起点击！"},
                    {K::Outro, 0, 0, "做得好！你已经认识了全部音符。"}};
        case 0:
            return {{K::Intro, 0, 0, "晨光穿过云层，落在沉睡的三棱塔上。"},
                    {K::Chorus, 0, 0, "听——塔在回应你的节拍。"},
                    {K::Outro, 0, 0, "第一道回响，苏醒了。"}};
        case 6:
            return {{K::Intro, 0, 0, "远山的那一边，有人在唱着同一首歌。"},
                    {K::Verse, 0, 0, "跟上它：山谷把节奏放快了。"},
                    {K::Chorus, 1, 0, "回声越来越近了！"}};
        case 16:
            return {{K::Intro, 0, 0, "极光引擎启动中……"},
                    {K::Chorus, 0, 0, "洛克：“抓稳了，这是我最快的一次！”"},
                    {K::Outro, 0, 0, "引擎冷却完毕。谢谢你还记得这个名字。"}};
        case 25:
            return {{K::Intro, 0, 0, "最后的三角正在崩解。"},
                    {K::Verse, 0, 0, "零：“把所有的回响，都交给我。”"},
                    {K::Break, 0, 0, "呼吸。还没有结束。"},
                    {K::Chorus, 1, 0, "就是现在——让三角重新闭合！"}};
        case 26:
            return {{K::Intro, 0, 0, "回家的路，原来一直在脚下。"},
                    {K::Chorus, 0, 0, "柚岚：“下次，换我来为你唱。”"}};
        default: return {};
    }
}

}  // namespace

// Builds the charts from easy to hard, then raises levels in the same order, so one raise carries
// on to the next difficulty. Each level ends up at least 0.6 above the one before, rounded to a
// tenth: 5.0 followed by 4.8 becomes 5.0 and 5.6.
SongPlan PlanSong(const SongEntry& song) {
    SongPlan plan;
    plan.composition = Compose(song.spec);
    // Collected once, because all difficulties choose their notes from the same onsets.
    const std::vector<Onset> onsets = CollectOnsets(plan.composition);
    for (int d = 0; d < song.Difficulties(); ++d) {
        ChartPlan cp;
        cp.difficulty = d;
        cp.tutorial = song.id == kIntroduction;
        cp.dual = d >= song.dualFrom;
        // Pausing is refused in one case: difficulty index 4 of a song whose neoCanPause is false.
        cp.canPause = !(d == 4 && !song.neoCanPause);
        // Varies with song and difficulty: song 2 at difficulty 3 gets 2 * 3 + 3 * 5 = 21.
        cp.easingOffset = song.id * 3 + d * 5;
        cp.speedScale = song.id == kIntroduction ? 0.5 : 1.0;
        // The folder name fixes the seed and the difficulty shifts it by 7919 a step, so charts of
        // one song differ from each other yet come out the same on the next run. Renaming the
        // folder changes them.
        cp.seed = HashName(song.folder) + static_cast<std::uint64_t>(d) * 7919;
        plan.charts.push_back(MakeChart(plan.composition, onsets, cp));
        plan.levels.push_back(LevelOf(plan.charts.back(), d));
    }
    // A harder chart never shows a lower level.
    for (std::size_t d = 1; d < plan.levels.size(); ++d)
        plan.levels[d] = std::max(plan.levels[d], std::round((plan.levels[d - 1] + 0.6) * 10.0) / 10.0);
    return plan;
}

void WriteSongData(const SongEntry& song, const SongPlan& plan, ContentWriter& out) {
    for (std::size_t d = 0; d < plan.charts.size(); ++d)
        out.WriteText(ChartPath(song, std::string(kDifficultyFiles[d]) + ".json"), ToJson(plan.charts[d]).dump());
    if (song.effect) out.WriteText(ChartPath(song, "Effect.json"), EffectTimeline(song, plan.composition).dump(1));
    if (song.text) {
        const auto messages = MessagesOf(song.id);
        // The part after the slash, so "Chapter1/Dawn" gives "Dawn". Without a slash, find returns
        // npos, npos + 1 wraps to 0, and the whole folder name is used.
        const std::string file = song.id == kIntroduction ? "Introduction" : song.folder.substr(song.folder.find('/') + 1);
        Json root;
        root["File"] = file;
        // Kept in a plain vector so that it can be sorted by time before it goes into the JSON
        // array.
        std::vector<Json> entries;
        Json texts = Json::array();
        const Composition& c = plan.composition;
        for (std::size_t i = 0; i < messages.size(); ++i) {
            const Message& m = messages[i];
            for (const Section& s : c.sections)
                if (s.kind == m.kind && s.instance == m.instance) {
                    const double ms = c.tempo.MsAt(s.startBeat + m.offsetBeats);
                    Json e;
                    // The position in MessagesOf, taken before the sort, so an entry keeps its id
                    // wherever the sort moves it.
                    e["id"] = static_cast<int>(i);
                    // Whole seconds, with the fraction cut off: 12900 ms becomes 12.
                    e["time"] = static_cast<int>(ms / 1000.0);
                    e["duration"] = 4;
                    entries.push_back(e);
                    texts.push_back(m.text);
                    break;
                }
        }
        // The timeline is kept in time order (the reader tests only its first entry).
        std::stable_sort(entries.begin(), entries.end(),
                         [](const Json& a, const Json& b) { return a["time"].get<int>() < b["time"].get<int>(); });
        Json list = Json::array();
        for (auto& e : entries) list.push_back(std::move(e));
        root["Messages"] = list;
        out.WriteText(ChartPath(song, "Text.json"), root.dump(1));
        // The words go below the language folder while the times stay with the song, under the
        // same file name that "File" holds.
        out.WriteText("Languages/zh_hans/Charts/" + file + ".json", texts.dump(1));
    }
}

void WriteSongMedia(const SongEntry& song, const SongPlan& plan, ContentWriter& out) {
    const Composition& c = plan.composition;
    const std::uint64_t seed = HashName(song.folder);
    const Recording full = Render(c, seed);
    // The low 32 bits of the seed. The preview uses the next number, so the two streams have
    // different serials.
    const auto serial = static_cast<std::uint32_t>(seed);
    out.Write(ChartPath(song, "audio.ogg"), EncodeOgg(full, kMusicQuality, serial));
    // The preview: about 17 s from the first chorus, faded in and out.
    const Section* chorus = c.FirstOf(SectionKind::Chorus);
    // Starts 0.4 s before the chorus, halfway through the 0.8 s fade-in, so the chorus enters at
    // half volume and rises. A song without a chorus starts its preview 30% of the way in.
    const double from = chorus ? c.tempo.MsAt(chorus->startBeat) / 1000.0 - 0.4 : full.Seconds() * 0.3;
    // Leaves at least 0.5 s of the recording unused at the end: starting at 39.6 s in a 50 s
    // recording gives 9.9 s instead of 17.
    const double length = std::min(17.0, full.Seconds() - from - 0.5);
    out.Write(ChartPath(song, "preview.ogg"), EncodeOgg(Excerpt(full, from, length, 0.8, 2.5), kMusicQuality, serial + 1));
    out.Write(ChartPath(song, "bg.png"), SongArt(song.motif, song.palette, seed, 768).EncodePng(false));
}

// Plans are looked up by song id, not by place in the list, so `plans` must reach the highest id
// and be ordered by it.
std::string ChapterListJson(const std::vector<SongPlan>& plans) {
    const auto& songs = Songs();
    Json root;
    root["ChapterNum"] = static_cast<int>(SongChapters().size());
    Json chapters = Json::array();
    for (const auto& ch : SongChapters()) {
        Json j;
        j["BigName"] = ch.bigName;
        j["SmallName"] = ch.smallName;
        j["SongIDs"] = ch.songIds;
        chapters.push_back(j);
    }
    root["Chapters"] = chapters;
    root["SongNum"] = static_cast<int>(songs.size());
    Json infos = Json::array();
    for (const auto& s : songs) {
        Json j;
        j["id"] = s.id;
        j["cost"] = s.cost;
        j["Lock"] = s.id != kIntroduction;
        j["Original"] = true;
        j["Hidden"] = s.hidden;
        j["rewards"] = Json::array();
        j["FilePath"] = s.folder;
        j["Name"] = s.name;
        j["Composer"] = s.composer;
        j["Painter"] = s.painter;
        Json diffs = Json::array();
        for (int d = 0; d < s.Difficulties(); ++d) {
            Json dj;
            // The level comes from the plan and the mapper from the catalogue, both by difficulty,
            // so each needs at least s.Difficulties() entries.
            dj["Fixed"] = plans[static_cast<std::size_t>(s.id)].levels[static_cast<std::size_t>(d)];
            dj["Mapper"] = s.mappers[static_cast<std::size_t>(d)];
            diffs.push_back(dj);
        }
        j["Diff"] = diffs;
        infos.push_back(j);
    }
    root["SongInfos"] = infos;
    return root.dump(2);
}

}  // namespace contentgen
