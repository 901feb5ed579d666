#include "Catalogue.h"

#include <stdexcept>

namespace contentgen {

namespace {

// One song as written in the table. The rows fill these fields by position, so a field added or
// moved here must be added or moved in every row. planBpm is 0 wherever the plan is Steady;
// otherwise it holds the second tempo, as with 144 and 96 for Chapter1/FarMountains.
struct Row {
    const char* folder;
    const char* name;
    const char* composer;
    const char* painter;
    Style style;
    double bpm;
    int beatsPerBar;
    int tonic;
    Mode mode;
    TempoPlan plan;
    double planBpm;
    int difficulties;
    int cost;
    bool hidden;
    int chapter;
    ArtMotif motif;
    std::uint32_t c0, c1, c2;
    bool effect, text;
};

// Keeps the rows short; only four songs use another plan.
constexpr TempoPlan S = TempoPlan::Steady;

// The mappers take turns; each song gets one per difficulty.
const char* const kMappers[] = {"三角测绘局", "Kestrel", "砂糖桔", "Lumen Grid", "北辰", "Axiom", "小鹿乱撞", "Tri-Line", "落雨", "Vortex Cat"};

// Append new songs at the end. A row put in the middle shifts each later id, so SongChapters()
// would list the wrong songs and kHiddenStandIn (13) and kIntroduction (22) would point at other
// rows. The chapter column counts from 0, one less than the number in the folder name, and is -1
// for the two songs outside the numbered folders.
const Row kRows[] = {
    {"Chapter1/Dawn", "晨光序曲", "林间絮", "青瓷", Style::PianoBallad, 92, 4, 60, Mode::Major, S, 0, 3, 0, false, 0,
     ArtMotif::Sunrise, 0xFFB36B, 0xFF6F91, 0x3B2A6B, true, true},
    {"Chapter1/NeonRipple", "Neon Ripple", "Aster Lune", "Mira Holt", Style::SynthPop, 118, 4, 57, Mode::Minor, S, 0, 4, 0, false, 0,
     ArtMotif::City, 0x00E5FF, 0xFF2E88, 0x1B1033, true, false},
    {"Chapter1/PaperPlane", "纸飞机", "折纸鹤", "柚子茶", Style::Chiptune, 150, 4, 55, Mode::Major, S, 0, 3, 1, false, 0,
     ArtMotif::Pixel, 0x7EC8E3, 0xFFF275, 0x2B4C7E, true, false},
    {"Chapter1/StaticBloom", "Static Bloom", "Vexel", "Lumi Vell", Style::Trance, 138, 4, 53, Mode::Minor, S, 0, 4, 1, false, 0,
     ArtMotif::Rings, 0xB388FF, 0x64FFDA, 0x120A2A, false, false},
    {"Chapter1/RainAlley", "雨巷", "苏木", "云烟", Style::LoFi, 90, 4, 62, Mode::Dorian, S, 0, 3, 1, false, 0,
     ArtMotif::Rain, 0xA3B8CC, 0x5C6B8A, 0x1E2433, false, false},
    {"Chapter1/CircuitHeart", "Circuit Heart", "Kairo Drift", "Pixelwright", Style::DrumAndBass, 174, 4, 52, Mode::Minor, S, 0, 5, 1,
     false, 0, ArtMotif::Circuit, 0x39FF14, 0x00B3FF, 0x050A14, true, false},
    {"Chapter1/FarMountains", "远山回声", "暮川", "南风", Style::Orchestral, 144, 4, 62, Mode::Minor, TempoPlan::SlowIntro, 96, 4, 0,
     false, 0, ArtMotif::Mountains, 0xA8DADC, 0x3E7CB1, 0x1D2D44, true, true},
    {"Chapter1/ClockworkWaltz", "Clockwork Waltz", "Oriel & Fenn", "Inkling Fox", Style::Waltz, 168, 3, 58, Mode::Major, S, 0, 3, 1,
     false, 0, ArtMotif::Gears, 0xFAEDCD, 0xD4A373, 0x3D2C1E, false, false},
    {"Chapter2/NeonDistrict", "霓虹街区", "砂糖桔", "白鲸", Style::Funk, 116, 4, 52, Mode::Dorian, S, 0, 4, 1, false, 1,
     ArtMotif::City, 0xFF9F1C, 0xCB48B7, 0x2E294E, false, false},
    {"Chapter2/Overdrive", "Overdrive", "Nova Tierra", "Cobalt Owl", Style::Rock, 152, 4, 52, Mode::Minor, S, 0, 4, 1, false, 1,
     ArtMotif::Flame, 0xFFB100, 0xFF3C38, 0x1A1A1A, true, false},
    {"Chapter2/StardustExpress", "星屑列车", "零下七度", "青瓷", Style::SynthPop, 128, 4, 62, Mode::Major, TempoPlan::FinalLift, 134, 3,
     1, false, 1, ArtMotif::Stars, 0xFFD166, 0x118AB2, 0x073B4C, false, false},
    {"Chapter2/PixelKnight", "Pixel Knight", "Halcyon Arc", "Pixelwright", Style::Chiptune, 165, 4, 60, Mode::Minor, S, 0, 4, 1, false,
     1, ArtMotif::Pixel, 0xF1FAEE, 0xE63946, 0x1D3557, false, false},
    {"Chapter2/DeepSeaSignal", "深海信号", "雾港", "云烟", Style::DrumAndBass, 172, 4, 54, Mode::Minor, TempoPlan::HalfTimeBreak, 86, 5,
     1, false, 1, ArtMotif::Ocean, 0x90E0EF, 0x00B4D8, 0x03045E, true, false},
    {"Special/Unknown", "？？？", "？？？", "？？？", Style::Glitch, 120, 4, 56, Mode::Minor, S, 0, 3, 0, false, -1,
     ArtMotif::Glitch, 0xFFFFFF, 0xFF0055, 0x000000, true, false},
    {"Chapter2/Hanabi", "花火", "林间絮", "柚子茶", Style::Rock, 176, 4, 64, Mode::Major, S, 0, 4, 1, false, 1,
     ArtMotif::Fireworks, 0xFFCA3A, 0xFF595E, 0x10213A, false, false},
    {"Chapter2/MoonlitLetter", "月下信笺", "Aster Lune", "Mira Holt", Style::PianoBallad, 96, 3, 56, Mode::Major, S, 0, 3, 1, false, 1,
     ArtMotif::Moon, 0xE0E1DD, 0x778DA9, 0x0D1B2A, false, false},
    {"Chapter2/AuroraEngine", "Aurora Engine", "Vexel", "Lumi Vell", Style::Trance, 140, 4, 57, Mode::Minor, S, 0, 5, 0, true, 1,
     ArtMotif::Aurora, 0x72EFDD, 0x5390D9, 0x240046, true, true},
    {"Chapter3/GlassGarden", "Glass Garden", "Oriel & Fenn", "南风", Style::Orchestral, 132, 4, 55, Mode::Minor, S, 0, 4, 1, false, 2,
     ArtMotif::Garden, 0xCDB4DB, 0xA2D2FF, 0x264653, false, false},
    {"Chapter3/CrimsonGale", "赤色疾风", "零下七度", "Cobalt Owl", Style::Hardcore, 196, 4, 62, Mode::Minor, S, 0, 5, 1, false, 2,
     ArtMotif::Flame, 0xFFBA08, 0xD00000, 0x03071E, true, false},
    {"Chapter3/SugarRush", "Sugar Rush", "折纸鹤", "柚子茶", Style::Chiptune, 176, 4, 53, Mode::Major, S, 0, 4, 1, false, 2,
     ArtMotif::Pixel, 0xFCF6BD, 0xFF99C8, 0x6A4C93, false, false},
    {"Chapter3/NightVoyage", "夜航", "雾港", "白鲸", Style::Synthwave, 104, 4, 61, Mode::Minor, S, 0, 4, 1, false, 2,
     ArtMotif::Synthwave, 0xF72585, 0x4CC9F0, 0x10002B, false, false},
    {"Chapter3/PrismCascade", "Prism Cascade", "Halcyon Arc", "Inkling Fox", Style::Trance, 145, 4, 58, Mode::Minor, S, 0, 5, 1, false,
     2, ArtMotif::Prism, 0x90BE6D, 0xF94144, 0x14213D, true, false},
    {"Test/introduction", "Introduction", "三棱工作室", "三棱工作室", Style::SynthPop, 100, 4, 60, Mode::Major, S, 0, 3, 0, false, -1,
     ArtMotif::Prism, 0x4CC9F0, 0xF72585, 0x14213D, true, true},
    {"Chapter3/SongOfWind", "风之谣", "苏木", "青瓷", Style::Folk, 112, 4, 57, Mode::Major, S, 0, 3, 1, false, 2,
     ArtMotif::Meadow, 0xB5E48C, 0x52B69A, 0x184E77, false, false},
    {"Chapter3/ZeroGravity", "Zero Gravity", "Kairo Drift", "Mira Holt", Style::DrumAndBass, 176, 4, 59, Mode::Minor, S, 0, 4, 0, true,
     2, ArtMotif::Stars, 0xE9C46A, 0x2A9D8F, 0x0B0C10, true, false},
    {"Chapter3/FinalTriangle", "终焉三角", "Nova Tierra", "Cobalt Owl", Style::Hardcore, 200, 4, 50, Mode::Minor, TempoPlan::SlowIntro,
     100, 5, 1, false, 2, ArtMotif::Prism, 0xFFFFFF, 0xE71D36, 0x011627, true, true},
    {"Chapter3/WayHome", "归途", "林间絮", "南风", Style::PianoBallad, 94, 4, 53, Mode::Major, S, 0, 3, 1, false, 2,
     ArtMotif::Sunrise, 0xF4A261, 0xE76F51, 0x264653, false, true},
};

// Expands the rows in order. Fields without a column are derived from the id or set alike for all
// songs, and dualFrom is not touched, so it keeps its default of 3.
std::vector<SongEntry> Build() {
    std::vector<SongEntry> out;
    int id = 0;
    for (const Row& r : kRows) {
        SongEntry e;
        e.id = id;
        e.folder = r.folder;
        e.name = r.name;
        e.composer = r.composer;
        e.painter = r.painter;
        for (int d = 0; d < r.difficulties; ++d)
            e.mappers.push_back(id == kHiddenStandIn ? "？？？" : kMappers[(id * 3 + d * 7) % 10]);
        e.cost = r.cost;
        e.hidden = r.hidden;
        // The folder serves as the key because it is unique in the table and plain ASCII, unlike
        // many display names.
        e.spec.id = r.folder;
        e.spec.style = r.style;
        e.spec.bpm = r.bpm;
        e.spec.beatsPerBar = r.beatsPerBar;
        e.spec.tonic = r.tonic;
        e.spec.mode = r.mode;
        e.spec.plan = r.plan;
        e.spec.planBpm = r.planBpm;
        // Lead-ins of 0.2 to 0.9 s: the first beat never sits at the file's first sample.
        e.spec.leadInMs = 200.0 + static_cast<double>((id * 37) % 8) * 100.0;
        e.spec.targetSeconds = 74;
        e.motif = r.motif;
        // The order matters: light accent, second accent, dark base, as the palette field expects.
        e.palette = {Hex(r.c0), Hex(r.c1), Hex(r.c2)};
        e.effect = r.effect;
        e.text = r.text;
        e.chapter = r.chapter;
        // Id 25 is Chapter3/FinalTriangle, the one song with this switched off. The number has no
        // named constant, so it must be changed by hand if the rows move.
        e.neoCanPause = id != 25;
        out.push_back(std::move(e));
        ++id;
    }
    return out;
}

}  // namespace

// The static is initialised once, even when several threads make the first call together, and
// references to it stay valid until the program ends.
const std::vector<SongEntry>& Songs() {
    static const std::vector<SongEntry> songs = Build();
    return songs;
}

// These ids are kept by hand beside each row's chapter column, so moving a song means changing
// both. Id 22 is listed in the first chapter although its own column says -1, and id 13 is in no
// chapter. The order of ids is the order within the chapter, and the number of chapters also
// decides how many chapter pictures AssetJobs() writes.
const std::vector<SongChapter>& SongChapters() {
    static const std::vector<SongChapter> chapters = {
        // The introduction closes chapter I's wheel (one step back from the first song), so it
        // can be played again after the first run.
        {"初醒之章", "Chapter I · Awakening", {0, 1, 2, 3, 4, 5, 6, 7, 22}},
        {"回响之城", "Chapter II · City of Echoes", {8, 9, 10, 11, 12, 14, 15, 16}},
        {"三角之心", "Chapter III · Heart of the Triangle", {17, 18, 19, 20, 21, 23, 24, 25, 26}},
    };
    return chapters;
}

}  // namespace contentgen
