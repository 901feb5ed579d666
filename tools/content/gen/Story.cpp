/*
 * Holds the story script as static tables and turns them into language files, pictures and the
 * opening video. StoryJobs is the way in: it returns closures that do the work when the caller
 * runs them. The tables refer to each other by position: a chapter's branch names a plot, a plot
 * names a thread, and a thread lists cast members. Inserting an entry in the middle therefore
 * breaks the references behind it. ThreadJson sends a thread's events through Stage, which adds
 * the entrances, before EventJson writes them.
 */
#include "Story.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <string>

#include "Art.h"
#include "Catalogue.h"
#include "Chart.h"
#include "Rng.h"
#include "Video.h"

namespace contentgen {

namespace {

// ---------------------------------------------------------------------------------------------
// Characters

struct Skin {
    // Also the file name of the picture, as SkinPath appends it to the member's folder.
    const char* name;
    std::uint32_t hair, coat, accent;
    int accessory;
};

// One character with its outfits. `skins` must not be empty, because the first one is used for the
// emotion pictures and as the neutral picture in story threads.
struct CastMember {
    const char* key;    ///< folder name of its pictures
    const char* name;
    std::uint32_t eyes, skin;
    int hairStyle;
    std::vector<Skin> skins;
    float scale, py;
    std::vector<const char*> dialog;
};

// ThreadDef::cast holds positions in this list, so add new members at the end. The list is static,
// which lets the picture jobs keep references to its elements after StoryJobs has returned.
const std::vector<CastMember>& Cast() {
    static const std::vector<CastMember> cast = {
        {"Youlan", "柚岚", 0x3D5A80, 0xFFE3D3, 2,
         {{"Default", 0x6D597A, 0xF28482, 0x84A59D, 1}, {"Summer", 0x6D597A, 0xFFD166, 0x06D6A0, 3}, {"Stage", 0x6D597A, 0x3A0CA3, 0xF72585, 2}},
         1.0f, -40.f, {"今天也一起让三棱唱起来吧！", "要听我新写的曲子吗？", "调律者，别太累了哦。"}},
        {"Rei", "零", 0xE71D36, 0xF1F1F1, 1,
         {{"Default", 0xE0E1DD, 0x1B263B, 0x4CC9F0, 4}, {"Core", 0xFFFFFF, 0x5A189A, 0xE71D36, 4}},
         0.95f, -30.f, {"……节拍，不要乱。", "我在三角的中心等你。"}},
        {"Lok", "洛克", 0x2A9D8F, 0xF6D5B8, 3, {{"Default", 0x5E3023, 0xD4A373, 0xF4A261, 4}}, 1.05f, -50.f,
         {"引擎预热完毕，随时可以出发！"}},
        {"Kez", "凯兹", 0x7209B7, 0xEAC7A8, 3, {{"Default", 0x06D6A0, 0x2B2D42, 0xEF476F, 2}}, 1.0f, -45.f, {"把音量调到最大！"}},
        {"Moyan", "墨砚", 0x344E41, 0xF2D7C2, 0, {{"Default", 0x2F3E46, 0x354F52, 0xCAD2C5, 0}}, 1.0f, -40.f,
         {"每一张乐谱，都是一座城的记忆。"}},
    };
    return cast;
}

// The position plus 1 is the expression number passed to LookOf, where 0 is the plain look of a
// skin. The loops over these names run to a literal 4 and must change along with the list.
const char* const kEmotions[] = {"Smile", "Surprised", "Sad", "Determined"};

// Eyes, skin colour and hair style belong to the person, while hair colour, clothes and accessory
// come from the outfit. The values fill CharacterLook by position, so their order must follow its
// fields.
CharacterLook LookOf(const CastMember& c, const Skin& s, int expression) {
    return {Hex(s.hair), Hex(c.eyes), Hex(s.coat), Hex(s.accent), Hex(c.skin), c.hairStyle, s.accessory, expression};
}

// Both paths come without an extension. The JSON uses them as they are, and the picture writer
// adds ".png", so a file and its mention cannot drift apart.
std::string SkinPath(const CastMember& c, const Skin& s) { return std::string("Characters/") + c.key + "/" + s.name; }
std::string EmotionPath(const CastMember& c, int e) { return std::string("Story/Characters/") + c.key + "/" + kEmotions[e]; }

// Writes what the character list needs in text and numbers. The pictures it points to come from
// WriteCharacterPictures, which runs as a separate job.
void WriteCharacters(ContentWriter& out) {
    Json list = Json::array();
    for (const auto& c : Cast()) {
        Json j;
        j["name"] = c.name;
        j["path"] = std::string("Characters/") + c.key;
        Json skins = Json::array();
        for (const auto& s : c.skins) skins.push_back(SkinPath(c, s));
        j["skins"] = skins;
        j["scale"] = c.scale;
        j["p_y"] = c.py;
        j["dialog"] = c.dialog;
        list.push_back(j);
    }
    Json root;
    root["Clist"] = list;
    out.WriteText("Languages/zh_hans/CharacterList.json", root.dump(2));
}

// Draws each outfit with expression 0, then four emotions in the first outfit alone. A member with
// three outfits gets 3 + 4 = 7 pictures.
void WriteCharacterPictures(ContentWriter& out, const CastMember& c) {
    for (const auto& s : c.skins) out.Write(SkinPath(c, s) + ".png", CharacterPicture(LookOf(c, s, 0), 512, 768).EncodePng(true));
    for (int e = 0; e < 4; ++e)
        out.Write(EmotionPath(c, e) + ".png", CharacterPicture(LookOf(c, c.skins.front(), e + 1), 512, 768).EncodePng(true));
}

// ---------------------------------------------------------------------------------------------
// Story pictures

struct Backdrop {
    // Names the picture file and also seeds its drawing, so renaming a backdrop redraws it
    // differently.
    const char* key;
    ArtMotif motif;
    std::uint32_t c0, c1, c2;
};

// Curtains refer to these entries by key. The key is joined into a path without a lookup here, so
// the spelling in a curtain must match exactly.
const std::vector<Backdrop>& Backdrops() {
    static const std::vector<Backdrop> b = {
        {"Tower", ArtMotif::Sunrise, 0xFFB36B, 0xFF6F91, 0x3B2A6B},  {"City", ArtMotif::City, 0x00E5FF, 0xFF2E88, 0x1B1033},
        {"Mountains", ArtMotif::Mountains, 0xA8DADC, 0x3E7CB1, 0x1D2D44}, {"Rain", ArtMotif::Rain, 0xA3B8CC, 0x5C6B8A, 0x1E2433},
        {"ClockTower", ArtMotif::Gears, 0xFAEDCD, 0xD4A373, 0x3D2C1E}, {"Station", ArtMotif::Stars, 0xFFD166, 0x118AB2, 0x073B4C},
        {"Sea", ArtMotif::Ocean, 0x90E0EF, 0x00B4D8, 0x03045E},      {"Festival", ArtMotif::Fireworks, 0xFFCA3A, 0xFF595E, 0x10213A},
        {"Moon", ArtMotif::Moon, 0xE0E1DD, 0x778DA9, 0x0D1B2A},      {"Garden", ArtMotif::Garden, 0xCDB4DB, 0xA2D2FF, 0x264653},
        {"Core", ArtMotif::Prism, 0xFFFFFF, 0xE71D36, 0x011627},     {"Hangar", ArtMotif::Aurora, 0x72EFDD, 0x5390D9, 0x240046},
        {"Void", ArtMotif::Glitch, 0xFFFFFF, 0xFF0055, 0x000000},    {"Home", ArtMotif::Sunrise, 0xF4A261, 0xE76F51, 0x264653},
        {"Storm", ArtMotif::Flame, 0xFFBA08, 0xD00000, 0x03071E},    {"Studio", ArtMotif::Stars, 0xE9C46A, 0x2A9D8F, 0x0B0C10},
    };
    return b;
}

std::string BackdropPath(const std::string& key) { return "Story/Backgrounds/" + key; }

/// The opening curtain's video: the tower's triangle wakes, its outline brightening out of the dark.
constexpr const char* kOpeningVideo = "Story/Videos/Awakening";
// Must equal the `file` of the thread that opens the story, since ThreadJson compares the two to
// decide where the video goes.
constexpr const char* kOpeningThread = "Plots/Chapter1/Awakening";

// Draws the video pixel by pixel from a distance formula. EncodeVideo calls the lambda with a
// frame number and the buffer to fill.
std::vector<std::uint8_t> OpeningVideo() {
    const VideoSize size;  // 480 x 270, 3 s at 24 frames per second
    return EncodeVideo(size, [&](int index, std::span<std::uint8_t> rgba) {
        // Runs from 0 on the first frame to exactly 1 on the last: frame 71 of 72 gives 71 / 71.
        // It needs more than one frame, or the divisor is 0.
        const double t = static_cast<double>(index) / (size.frames - 1);
        // The apothem is the distance in pixels from the centre to each edge. The centre lies a
        // little below the middle of the picture because the tip reaches twice as far up as the
        // base reaches down.
        const double cx = size.width / 2.0, cy = size.height * 0.55, apothem = 45.0;
        // Outward normals of an upright equilateral triangle's three edges.
        constexpr double kNormals[3][2] = {{0.0, 1.0}, {0.8660254037844386, -0.5}, {-0.8660254037844386, -0.5}};
        // Squaring the time makes the light start slowly: 0.15 at first, about 0.36 halfway and 1
        // at the end.
        const double glow = 0.15 + 0.85 * t * t;
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x) {
                const double px = x - cx, py = y - cy;
                // Starts far below any real distance, so the first edge replaces it.
                double sdf = -1e9;
                // The largest of the three edge distances is positive outside, negative inside and
                // 0 on the outline. With y pointing down, a pixel 45 below the centre gives 45,
                // -22.5 and -22.5; the maximum less the apothem is 0, so it lies on the base.
                for (const auto& n : kNormals) sdf = std::max(sdf, px * n[0] + py * n[1]);
                sdf -= apothem;
                // Brightness falls off on both sides of the outline. The falloff distance grows
                // from 2 to 8 pixels, so the line widens as it brightens.
                const double line = std::exp(-std::abs(sdf) / (2.0 + 6.0 * t)) * glow;
                // A faint gradient, strongest at the top and almost gone at the bottom row.
                const double sky = 0.35 * (1.0 - static_cast<double>(y) / size.height);
                auto* p = &rgba[(static_cast<std::size_t>(y) * size.width + x) * 4];
                // The sum can pass 255: blue on the outline in the last frame is at least 255 *
                // 1.15, about 293. Clamping has to come before the cast, because converting an
                // out-of-range double to a byte is undefined.
                p[0] = static_cast<std::uint8_t>(std::clamp(255.0 * (0.05 + 0.2 * sky + 0.9 * line), 0.0, 255.0));
                p[1] = static_cast<std::uint8_t>(std::clamp(255.0 * (0.07 + 0.3 * sky + 0.95 * line), 0.0, 255.0));
                p[2] = static_cast<std::uint8_t>(std::clamp(255.0 * (0.15 + 0.6 * sky + line), 0.0, 255.0));
                p[3] = 255;
            }
    });
}

// ---------------------------------------------------------------------------------------------
// Dialogue threads

struct Event;
// Event is not complete yet at this point. std::vector allows that as long as the type is complete
// before the vector's members are used.
struct Option {
    std::string name;
    // Holds the events inserted when this option is chosen. An empty optional is not the same as
    // an empty list: it leaves "TargetEvent" out of the JSON.
    std::optional<std::vector<Event>> target;
};

// One step of a scene. `chara` counts within the thread's own `cast`, not within Cast(), and
// `sound` is a position in the thread's `sounds`, with -1 as the default.
struct Event {
    int chara = 0;
    std::string name;
    std::string content;
    std::optional<std::string> title;
    bool show = true;
    bool white = false;
    int lastFor = -1;
    int sound = -1;
    // Stage fills this as start x, start y, end x, end y and two more values. When it is unset,
    // the key is left out of the JSON.
    std::optional<std::array<int, 6>> move;
    // Both begin with the start and the end value, as in FadeOut, which goes from 1 to 0.
    std::optional<std::array<int, 4>> scale, alpha;
    std::vector<Option> options;
    bool appear = false;  ///< fades in where it stands instead of walking in

    // These setters work on temporaries and return the same object, so they can be chained after
    // Say or Narrate. The result must be copied or moved within the same expression; a reference
    // kept to it would dangle.
    Event&& Sound(int i) && { sound = i; return std::move(*this); }
    Event&& Timed(int seconds) && { lastFor = seconds; return std::move(*this); }
    Event&& White() && { white = true; return std::move(*this); }
    Event&& Dim() && { show = false; return std::move(*this); }
    Event&& Appear() && { appear = true; return std::move(*this); }
    // Stage writes its own alpha when a character marked Appear enters, so FadeOut on that same
    // event would be lost. Put it on a later line, as the scripts do.
    Event&& FadeOut() && { alpha = std::array<int, 4>{1, 0, 2, 2}; return std::move(*this); }
    Event&& Pop() && { scale = std::array<int, 4>{0, 1, 1, 2}; return std::move(*this); }
    Event&& Choose(std::vector<Option> o) && { options = std::move(o); return std::move(*this); }
};

// Characters do not stay on stage from one curtain to the next: ThreadJson starts each with nobody
// on stage, so speakers enter again.
struct Curtain {
    std::string background;  ///< backdrop key, "" for the default background
    std::string music;       ///< packaged clip path, "" for silence
    std::vector<Event> events;
};

// A thread becomes one JSON file, and `file` serves as both its id and its path. Plots find it by
// its position in Threads().
struct ThreadDef {
    std::string file;  ///< below "Languages/zh_hans/", without extension
    std::string summary;
    std::vector<std::string> sounds;
    std::vector<int> cast;  ///< indices into Cast(): the thread's characters in order
    std::vector<Curtain> curtains;
};

/// Screen places of a thread's characters: first left, second right, third in the middle.
constexpr int kSlots[] = {-460, 460, 0, -180};
// The height is the same at the start and the end of an entrance, so characters slide in sideways.
constexpr int kPictureY = -60;

// The number chooses the picture and the name is the text shown. Nothing here ties them together,
// so they must be kept in step: in a thread with cast {2, 0}, character 0 is the third member of
// Cast().
Event Say(int chara, const std::string& name, const std::string& text) {
    Event e;
    e.chara = chara;
    e.name = name;
    e.content = text;
    return e;
}
// Leaves the name empty, which is how Stage tells narration from speech. Character 0 stays in the
// event but is neither shown nor brought on stage.
Event Narrate(const std::string& text) {
    Event e;
    e.content = text;
    e.show = false;
    return e;
}
// A set title also keeps the event out of the entrances made by Stage.
Event TitleCard(const std::string& text) {
    Event e;
    e.title = text;
    e.show = false;
    return e;
}

Json EventJson(const Event& e) {
    Json j;
    j["CharacterTexture"] = e.chara;
    j["Emoji"] = 0;
    j["Sound"] = e.sound;
    // Optional parts are written only when set, so an event without a movement has no movement
    // keys at all.
    if (e.move) j["imgMove"] = *e.move;
    if (e.scale) j["imgScale"] = *e.scale;
    if (e.alpha) j["imgAlpha"] = *e.alpha;
    j["CharacterName"] = e.name;
    j["Content"] = e.content;
    if (e.title) j["Title"] = *e.title;
    j["ShowCharacter"] = e.show;
    j["WhiteScreen"] = e.white;
    j["LastFor"] = e.lastFor;
    j["Effects"] = Json::array();
    if (!e.options.empty()) {
        Json opts = Json::array();
        for (const auto& o : e.options) {
            Json oj;
            oj["Name"] = o.name;
            if (o.target) {
                Json t = Json::array();
                // Recurses, as an inserted event is a full event and may offer choices of its own.
                for (const auto& te : *o.target) t.push_back(EventJson(te));
                oj["TargetEvent"] = t;
            }
            opts.push_back(oj);
        }
        j["Options"] = opts;
    }
    return j;
}

/// Brings each speaker on stage the first time it speaks in a curtain (pictures start off screen
/// in every curtain); the curtain's first event cannot move anyone, so it is left alone.
void Stage(std::vector<Event>& events, std::vector<bool>& onStage, bool first) {
    // Adds the entrances so that the script need not spell them out. It changes the events in
    // place and marks in `onStage` who has entered.
    for (std::size_t i = 0; i < events.size(); ++i) {
        Event& e = events[i];
        const auto c = static_cast<std::size_t>(e.chara);
        // The range check also covers a negative number, which the cast turns into a huge one. The
        // curtain's first event does not mark its speaker either, so that character enters on its
        // next line.
        const bool speaker = !(first && i == 0) && !e.name.empty() && !e.title && c < onStage.size();
        // A movement given by the script is kept, and the character still counts as on stage
        // afterwards.
        if (speaker && !onStage[c] && !e.move) {
            const int slot = kSlots[c % 4];
            if (e.appear) {
                // Start and end are the same place, so the picture is put there without travelling
                // while the alpha below fades it in.
                e.move = std::array<int, 6>{slot, kPictureY, slot, kPictureY, 0, 0};
                e.alpha = std::array<int, 4>{0, 1, 2, 3};
            } else {
                // Enters from the side the slot is on: -460 starts at -1860 and 460 at 1860. The
                // middle slot has no side and comes from the left, at -1600.
                const int from = slot < 0 ? slot - 1400 : slot > 0 ? slot + 1400 : -1600;
                e.move = std::array<int, 6>{from, kPictureY, slot, kPictureY, 1, 2};
            }
        }
        // The mark lasts for the rest of the curtain. FadeOut does not clear it, so nothing is
        // added here for a later line of a character that has faded out.
        if (speaker) onStage[c] = true;
        // A choice's inserted events see the stage as it stands; what they change is theirs.
        for (auto& o : e.options)
            if (o.target) {
                // Each option works on its own copy. If a character first enters within one
                // option, the other option and the events after the choice still treat it as
                // absent and bring it in themselves. The recursion passes false because the first
                // event of a branch is not the first of the curtain.
                std::vector<bool> branch = onStage;
                Stage(*o.target, branch, false);
            }
    }
}

// Takes the thread by value because Stage alters the events. The shared table stays as written,
// and a second call would not find entrances already filled in.
Json ThreadJson(ThreadDef t) {
    Json j;
    j["id"] = t.file;
    j["summary"] = t.summary;
    j["Sounds"] = t.sounds;
    Json chars = Json::array();
    for (int c : t.cast) {
        const CastMember& m = Cast()[static_cast<std::size_t>(c)];
        Json cj;
        // The neutral picture comes first and the four emotions follow in the order of kEmotions,
        // the same numbering as the expressions.
        std::vector<std::string> em = {SkinPath(m, m.skins.front())};
        for (int e = 0; e < 4; ++e) em.push_back(EmotionPath(m, e));
        cj["Emotions"] = em;
        chars.push_back(cj);
    }
    j["Characters"] = chars;
    j["Targets"] = Json::array();
    Json curtains = Json::array();
    for (auto& c : t.curtains) {
        // One flag per cast member, reset for each curtain.
        std::vector<bool> onStage(t.cast.size(), false);
        Stage(c.events, onStage, true);
        Json cj;
        cj["Background"] = c.background.empty() ? "" : BackdropPath(c.background);
        // Only the first curtain of the opening thread gets the video. Comparing addresses works
        // because `c` is a reference into t.curtains; a copy would never match.
        cj["Video"] = t.file == kOpeningThread && &c == &t.curtains.front() ? kOpeningVideo : "";
        cj["Music"] = c.music;
        cj["VideoLoop"] = false;
        Json ev = Json::array();
        for (const auto& e : c.events) ev.push_back(EventJson(e));
        cj["Events"] = ev;
        curtains.push_back(cj);
    }
    j["Curtains"] = curtains;
    j["CanSkip"] = true;
    return j;
}

// `folder` must be the song's folder in the catalogue, because these are the files WriteSongMedia
// writes, without the extension.
std::string Audio(const char* folder) { return std::string("Charts/") + folder + "/audio"; }
std::string Preview(const char* folder) { return std::string("Charts/") + folder + "/preview"; }

// Character indices within each thread follow its `cast` list.
const std::vector<ThreadDef>& Threads() {
    // Built once, on first use, by a lambda that is called at once. The numbers above the entries
    // are their positions, which PlotDef::thread uses, so new threads belong at the end.
    static const std::vector<ThreadDef> threads = [] {
        std::vector<ThreadDef> t;
        const std::string Y = "柚岚", R = "零", L = "洛克", K = "凯兹", M = "墨砚";
        // 0
        t.push_back({"Plots/Chapter1/Awakening", "调律者在晨光之塔醒来，遇见守塔人柚岚。", {"Story/Chime", "Story/Wind", "Story/Footsteps"}, {0},
            {{"Tower", Audio("Chapter2/MoonlitLetter"), {
                TitleCard("序章 · 晨光之塔"),
                Narrate("……风声。很远的地方，有什么东西在轻轻震动。").Sound(1).Timed(3),
                Narrate("你睁开眼。石砌的塔顶上，一座巨大的三角形静静悬在半空，表面暗淡无光。"),
                Say(0, Y, "啊，你醒了！太好了——我还以为这座塔再也不会有人醒来了。").Sound(2),
                Say(0, Y, "我叫柚岚，是这座城的守塔人。你看那个三角形，它叫「三棱」。"),
                Say(0, Y, "很久以前，城里所有的歌都存放在三棱里。可是有一天，它们全都沉默了。").Dim(),
                Say(0, Y, "你……听得见它的脉搏吗？").Choose({
                    {"听得见，很微弱", std::vector<Event>{Say(0, Y, "果然！你就是传说中的「调律者」。只要跟着节拍敲响它，回响就会回来。")}},
                    {"什么都听不见", std::vector<Event>{Say(0, Y, "没关系，靠近一点……把手放在光上，跟着我数拍子。"),
                                                     Narrate("一、二、三、四——三角形的边缘亮起了一道细细的光。").Sound(0)}}}),
                Say(0, Y, "准备好了吗？让晨光再一次响起来吧！")}}}});
        // 1
        t.push_back({"Plots/Chapter1/NeonRipple", "第一道回响点亮了城市的霓虹。", {"Story/Chime", "Story/Whoosh"}, {0},
            {{"City", Audio("Chapter3/NightVoyage"), {
                TitleCard("霓虹涟漪"),
                Narrate("夜幕降临。塔下的街道第一次亮起了灯，一圈一圈的光像涟漪一样扩散开去。").Sound(1),
                Say(0, Y, "是你唤醒的回响！城里的霓虹都在跟着它闪烁。"),
                Say(0, Y, "不过……只有一首歌还远远不够。三棱里还沉睡着成百上千首。"),
                Say(0, Y, "下一站去哪儿？").Choose({
                    {"去城里看看", std::vector<Event>{Say(0, Y, "好！街区的节奏最热闹了，跟紧我。")}},
                    {"先休息一下", std::vector<Event>{Say(0, Y, "嘿嘿，调律者也会累呀。那就听完这一首再出发。"),
                                                   Narrate("你靠在栏杆上，霓虹的颜色在指尖跳动。").Timed(3)}}}),
                Say(0, Y, "出发吧！").Sound(0)}}}});
        // 2
        t.push_back({"Plots/Chapter1/FarMountains", "远山传来陌生的旋律，神秘的「零」第一次现身。", {"Story/Wind", "Story/Glitch", "Story/Chime"}, {0, 1},
            {{"Mountains", Audio("Chapter1/Dawn"), {
                 TitleCard("远山的歌声"),
                 Narrate("城外的群山之间，传来一段若有若无的旋律。").Sound(0),
                 Say(0, Y, "你也听见了吗？那不是我们唤醒的歌。"),
                 Say(0, Y, "有人——或者说有什么东西——在山的另一边回应我们。")}},
             {"Void", Preview("Special/Unknown"), {
                 Narrate("四周忽然安静得可怕，只剩下你自己的心跳。"),
                 Say(1, R, "……调律者。你不该来得这么早。").Appear().Sound(1),
                 Say(1, R, "三棱沉默，是为了保护它们。你唤醒得越多，裂缝就越大。"),
                 Say(0, Y, "你是谁？！"),
                 Say(1, R, "我是「零」。记住这个名字——等你走到三角的中心，我们会再见。").FadeOut(),
                 Narrate("光点散去，山谷里的旋律却越来越清晰。跟上它！").Sound(2)}}}});
        // 3: Rain alley
        t.push_back({"Plots/Chapter1/RainAlley", "雨巷深处的乐谱档案馆，和它的守护者墨砚。", {"Story/Rain", "Story/Door"}, {0, 4},
            {{"Rain", Preview("Chapter2/MoonlitLetter"), {
                TitleCard("雨巷"),
                Narrate("雨下了一整天。石板路的水洼里，倒映着一盏昏黄的路灯。").Sound(0).Timed(4),
                Say(1, M, "……进来避避雨吧。这里是城里最后一间乐谱档案馆。").Sound(1),
                Say(0, Y, "墨砚先生！您还守着这里啊。"),
                Say(1, M, "乐谱不会说话，但它们记得每一个音符。三棱忘掉的，纸上都还留着。"),
                Say(1, M, "调律者，你想知道三棱为什么沉默吗？").Choose({
                    {"想知道", std::vector<Event>{Say(1, M, "传说三棱的中心有一个「终焉三角」。它一旦闭合，所有的歌都会被收走。"),
                                               Say(1, M, "有人为了阻止它，让三棱自己睡着了。")}},
                    {"现在还不想", std::vector<Event>{Say(1, M, "也好。答案就像雨，总会落下来的。")}}}),
                Say(1, M, "雨声里也有节拍。去听听吧。")}}}});
        // 4: Clock tower
        t.push_back({"Plots/Chapter1/Clockwork", "让停摆的旧钟楼重新走动，第一章的终曲。", {"Story/Chime", "Story/Footsteps"}, {0, 4},
            {{"ClockTower", Preview("Chapter1/StaticBloom"), {
                TitleCard("钟表圆舞曲"),
                Narrate("旧钟楼的齿轮已经停了很多年。").Sound(1),
                Say(0, Y, "只要让它重新走起来，整座城的节拍就能对齐了！").Pop(),
                Say(1, M, "三拍子。记住，一、二、三——不要急。"),
                Narrate("你按下第一个节拍，铜钟发出了久违的鸣响。").Sound(0).Timed(3),
                Say(0, Y, "第一章的回响，就交给这支圆舞曲收尾吧！")}}}});
        // 5: District
        t.push_back({"Plots/Chapter2/District", "霓虹街区的打碟手凯兹。", {"Story/Whoosh", "Story/Footsteps"}, {0, 3},
            {{"City", Audio("Chapter1/NeonRipple"), {
                TitleCard("第二章 · 回响之城"),
                Narrate("越过钟楼，便是城市的中心：霓虹街区。").Sound(1),
                Say(1, K, "哟，新面孔？听说塔上有人把回响叫醒了——就是你吧？").Sound(0),
                Say(1, K, "我是凯兹，这条街的打碟手。没有回响的日子，我只能对着空气放歌。"),
                Say(0, Y, "凯兹！你的唱机还能转吗？"),
                Say(1, K, "只要你的节拍够稳。来，让这条街重新跳起来！")}}}});
        // 6: Express
        t.push_back({"Plots/Chapter2/Express", "开往三角中心的最后一班列车。", {"Story/Chime", "Story/Whoosh"}, {0, 4},
            {{"Station", Audio("Chapter3/SongOfWind"), {
                TitleCard("星屑列车"),
                Narrate("深夜的月台上，一列满身星光的列车缓缓进站。").Sound(0),
                Say(1, M, "这是开往三角中心的最后一班车。车票，就是一首完整的歌。"),
                Say(0, Y, "那我们还等什么？").Choose({
                    {"上车", std::vector<Event>{Narrate("车门在身后合上，窗外的城市变成了流动的光带。").Sound(1).Timed(3)}},
                    {"再看一眼城市", std::vector<Event>{Say(0, Y, "嗯……这座城，一定要让它重新唱起来。").Dim()}}}),
                Say(1, M, "列车会越开越快，抓紧扶手。")}}}});
        // 7: Deep sea
        t.push_back({"Plots/Chapter2/DeepSea", "海底隧道里的信号，零的第二次警告。", {"Story/Glitch", "Story/Heartbeat"}, {0, 1},
            {{"Sea", Preview("Chapter1/CircuitHeart"), {
                TitleCard("深海信号"),
                Narrate("列车穿过海底隧道。玻璃外，一串微弱的光点在有规律地闪烁。"),
                Say(0, Y, "那是……摩尔斯电码？不对，是节拍！"),
                Say(1, R, "你还是来了。").Appear().Sound(0),
                Say(1, R, "每唤醒一首歌，终焉三角就离闭合更近一步。这是你想要的吗？"),
                Say(0, Y, "可是没有歌的城市，和已经死去有什么区别？"),
                Say(1, R, "……那就证明给我看。").FadeOut().Sound(1)}}}});
        // 8: Hanabi
        t.push_back({"Plots/Chapter2/Hanabi", "多年来的第一场夏日祭。", {"Story/Chime", "Story/Whoosh"}, {0, 3},
            {{"Festival", Audio("Chapter2/StardustExpress"), {
                TitleCard("花火"),
                Narrate("回响之城迎来了多年来的第一场夏日祭。"),
                Say(1, K, "看好了，第一发烟花，配上我的鼓点！").Sound(1),
                Say(0, Y, "好漂亮……调律者，许个愿吧。").Choose({
                    {"希望所有的歌都能回来", std::vector<Event>{Say(0, Y, "嗯！一定会的。")}},
                    {"希望柚岚一直开心", std::vector<Event>{Say(0, Y, "诶？！……笨、笨蛋，看烟花啦！").Pop()}}}),
                Narrate("夜空被点亮的那一刻，你听见三棱里又有一首歌醒了过来。").Sound(0).Timed(3),
                Say(1, K, "下一首，交给你了！")}}}});
        // 9: Letter
        t.push_back({"Plots/Chapter2/Letter", "塔顶的一封无名信。", {"Story/Chime"}, {0},
            {{"Moon", Preview("Chapter1/Dawn"), {
                TitleCard("月下信笺"),
                Narrate("祭典结束后，你在塔顶发现了一封没有署名的信。"),
                Narrate("「调律者：当你读到这封信时，我已经在三角的中心等你。——零」").Sound(0),
                Say(0, Y, "是零……她到底想做什么？").Dim(),
                Say(0, Y, "不管怎样，我会陪你走到最后。"),
                Narrate("月光下，信纸上的字迹渐渐化作一段旋律。").Sound(0)}}}});
        // 10: Glass garden
        t.push_back({"Plots/Chapter3/GlassGarden", "玻璃花园：三棱的根部。", {"Story/Chime", "Story/Wind"}, {0, 4},
            {{"Garden", Audio("Chapter1/FarMountains"), {
                TitleCard("第三章 · 三角之心"),
                Narrate("列车的终点，是一座由玻璃砌成的花园。每一朵花里，都封着一个音符。").Sound(0),
                Say(1, M, "这里是三棱的根部。再往前，就是中心了。"),
                Say(0, Y, "花在发抖……它们在害怕什么？"),
                Say(1, M, "害怕被收走。让它们先唱一次吧。").Sound(1)}}}});
        // 11: Gale
        t.push_back({"Plots/Chapter3/Gale", "终焉三角吹来的风。", {"Story/Wind", "Story/Glitch"}, {0, 1},
            {{"Storm", Preview("Chapter2/Overdrive"), {
                TitleCard("赤色疾风"),
                Narrate("花园之外，狂风卷着红色的光屑呼啸而来。").Sound(0).Timed(3),
                Say(1, R, "这是终焉三角的风。再往前一步，你就回不了头了。").Appear().Sound(1),
                Say(0, Y, "我们不会回头的！"),
                Say(1, R, "……那就跑起来，比风更快。")}}}});
        // 12: Aurora engine (hidden)
        t.push_back({"Plots/Chapter3/AuroraEngine", "被遗忘的机库与极光引擎。", {"Story/Whoosh", "Story/Chime"}, {2, 0},
            {{"Hangar", Preview("Chapter3/PrismCascade"), {
                TitleCard("隐藏篇 · 极光引擎"),
                Narrate("一座被遗忘的机库。一台巨大的引擎正在极光下缓缓转动。"),
                Say(0, L, "哈！居然真的有人记得我的名字。").Sound(0),
                Say(0, L, "我是洛克，这台极光引擎的驾驶员。它靠歌声驱动——很久没人给它唱过了。"),
                Say(1, Y, "那就让调律者试试！"),
                Say(0, L, "系好安全带，这一趟可是全速！").Pop().Sound(1)}}}});
        // 13: Final triangle
        t.push_back({"Plots/Chapter3/FinalTriangle", "三角的中心，零的真心。", {"Story/Heartbeat", "Story/Glitch", "Story/Chime"}, {0, 1, 4},
            {{"Core", Audio("Special/Unknown"), {
                 TitleCard("终焉三角"),
                 Narrate("三角的中心。一座比塔顶那座更巨大的三角形，正在一点点闭合。").Sound(0),
                 Say(1, R, "你终于来了，调律者。").Appear(),
                 Say(1, R, "我让三棱沉睡，是因为一旦所有的歌都醒来，终焉三角就会把它们全部收走。"),
                 Say(0, Y, "所以你一直在保护它们……"),
                 Say(1, R, "可你让我看见了：被唤醒的歌，比沉睡的歌更有力量。"),
                 Say(1, R, "那么，最后一次——").Choose({
                     {"和零一起演奏", std::vector<Event>{Say(1, R, "……好。我来守住节拍，你来守住旋律。")}},
                     {"我一个人就够了", std::vector<Event>{Say(1, R, "逞强。不过，我喜欢。"),
                                                         Say(2, M, "别忘了，纸上还有所有人的乐谱。我们都在。")}}})}},
             {"Void", Preview("Chapter3/CrimsonGale"), {
                 Narrate("……").White(),
                 Narrate("三角开始崩解。光从裂缝里涌出来，像无数首歌同时响起。").Sound(1).Timed(3),
                 Say(1, R, "就是现在！让三角重新闭合！").Sound(2)}}}});
        // 14: Zero gravity (hidden)
        t.push_back({"Plots/Chapter3/ZeroGravity", "漂浮在夜空里的秘密录音室。", {"Story/Whoosh"}, {3, 0},
            {{"Studio", Preview("Chapter3/NightVoyage"), {
                TitleCard("隐藏篇 · 零重力"),
                Narrate("一间漂浮在夜空里的录音室，所有的东西都悬在半空。"),
                Say(0, K, "欢迎来到我的秘密基地！只有真正的老朋友才找得到这里。").Sound(0),
                Say(0, K, "在零重力里打碟，节拍可不会往下掉——它会四处乱飞！"),
                Say(1, Y, "那调律者就把它们一个一个接住！")}}}});
        // 15: Way home
        t.push_back({"Plots/Chapter3/WayHome", "三角重新闭合之后。", {"Story/Chime", "Story/Footsteps"}, {0, 1, 4, 3},
            {{"Home", Audio("Chapter1/Dawn"), {
                TitleCard("终章 · 归途"),
                Narrate("三角重新闭合了。这一次，它没有收走任何一首歌。").Sound(0),
                Say(1, R, "谢谢你，调律者。三棱会记住你的节拍。").Appear(),
                Say(2, M, "档案馆又要忙起来了。新的歌，会一首接一首地写出来。"),
                Say(3, K, "今晚街区开派对，谁都别想早睡！"),
                Say(0, Y, "……我们回家吧。").Choose({{"回家", std::nullopt}, {"再待一会儿", std::vector<Event>{Say(0, Y, "嗯，再听一会儿风声也好。").Timed(3)}}}),
                Say(0, Y, "下次，换我来为你唱。").Sound(1),
                Narrate("—— 完 ——")}}}});
        return t;
    }();
    return threads;
}

// ---------------------------------------------------------------------------------------------
// Plot catalogue

struct PlotDef {
    // The song's catalogue id, which is separate from the plot's own number.
    int song;
    const char* name;
    const char* displayName;
    const char* summary;
    // With -1 the plot has no dialogue, and its "FilePath" is left out.
    int thread;  ///< index into Threads(), -1 for none
    std::vector<int> rewards;
};

// One node of a chapter's map. `plot` counts over the whole story but `children` counts within the
// chapter: children {1, 2} of the node for plot 7 lead to the nodes of plots 8 and 9.
struct BranchDef {
    int plot;
    int x, y;
    std::vector<int> children;  ///< branch indices in the same chapter
};

// The place in StoryChapters() also decides the chapter's image path, motif and colours.
struct ChapterDef {
    const char* bigName;
    const char* smallName;
    const char* summary;
    std::vector<BranchDef> branches;
};

// Plot numbers are indices here. Plots 17 and 19 are found by name (see the plot map), at
// story chapter 2, branches 3 and 5.
const std::vector<PlotDef>& Plots() {
    // Three numberings meet here. The tenth entry is plot 9, belongs to song 10 and plays thread
    // 6.
    static const std::vector<PlotDef> p = {
        {0, "苏醒", "晨光之塔", "在晨光之塔醒来。守塔人说，城里的歌都沉默了。", 0, {1}},
        {1, "霓虹", "霓虹涟漪", "第一道回响点亮了城市。", 1, {2, 3}},
        {6, "远山", "远山的歌声", "山的另一边，有什么在回应你。", 2, {4}},
        {2, "纸飞机", "纸飞机", "把一首歌折进纸飞机，让它飞过屋顶。", -1, {4}},
        {4, "雨巷", "雨巷", "档案馆的守护者知道三棱沉默的原因。", 3, {5, 6}},
        {3, "静电", "静电之花", "电线上开出了会唱歌的花。", -1, {6}},
        {7, "钟楼", "钟表圆舞曲", "让停摆的钟楼重新走动。", 4, {7}},
        {8, "街区", "霓虹街区", "街区的打碟手在等一个稳定的节拍。", 5, {8, 9}},
        {9, "超速", "Overdrive", "油门踩到底，让引擎轰鸣。", -1, {10}},
        {10, "列车", "星屑列车", "开往三角中心的最后一班车。", 6, {10, 11}},
        {11, "骑士", "Pixel Knight", "像素骑士守着一扇古老的门。", -1, {12}},
        {12, "深海", "深海信号", "海底隧道里闪烁的光点。", 7, {12}},
        {14, "花火", "花火", "多年来的第一场夏日祭。", 8, {13}},
        {15, "信笺", "月下信笺", "一封没有署名的信。", 9, {14}},
        {17, "花园", "玻璃花园", "三棱的根部，封着音符的花。", 10, {15, 16}},
        {18, "疾风", "赤色疾风", "终焉三角吹来的风。", 11, {18}},
        {21, "棱镜", "Prism Cascade", "光穿过棱镜，碎成七种颜色的歌。", -1, {18}},
        {16, "引擎", "极光引擎", "一座被遗忘的机库。只有记得驾驶员名字的人才能找到它。", 12, {}},
        {25, "终焉", "终焉三角", "三角的中心，最后的演奏。", 13, {20}},
        {24, "零重力", "零重力", "漂浮在夜空里的录音室。只有老朋友才找得到。", 14, {}},
        {26, "归途", "归途", "一切结束之后，回家的路。", 15, {}},
    };
    return p;
}

const std::vector<ChapterDef>& StoryChapters() {
    // Each branch gives plot, x, y and children. The nodes of plots 17 and 19 stand in no other
    // node's children, so no line on the map leads to them; keep it so when adding links.
    static const std::vector<ChapterDef> c = {
        {"第一章 · 初醒", "Chapter I · Awakening", "调律者在沉默的城市醒来。跟着守塔人柚岚，把第一批回响带回三棱。",
         {{0, 400, 0, {1}}, {1, 800, 160, {2, 3}}, {2, 1200, -120, {4}}, {3, 1200, 300, {4}}, {4, 1600, 80, {5, 6}}, {5, 2000, -140, {6}},
          {6, 2400, 120, {}}}},
        {"第二章 · 回响之城", "Chapter II · City of Echoes", "霓虹街区、星屑列车与海底隧道。神秘的零一次次出现，警告着终焉三角的到来。",
         {{7, 400, 40, {1, 2}}, {8, 800, -160, {3}}, {9, 800, 220, {3, 4}}, {10, 1200, -60, {5}}, {11, 1200, 300, {5}}, {12, 1600, 100, {6}},
          {13, 2000, 0, {}}}},
        {"第三章 · 三角之心", "Chapter III · Heart of the Triangle", "穿过玻璃花园与赤色疾风，走进三角的中心，听零说出真相。",
         {{14, 400, 0, {1, 2}}, {15, 800, -180, {4}}, {16, 800, 200, {4}}, {17, 1200, 380, {}}, {18, 1400, 0, {6}}, {19, 1800, -320, {}},
          {20, 1900, 100, {}}}},
    };
    return c;
}

// Runs in step with kChapterColours. StoryJobs picks from both with the chapter index modulo 3, so
// a fourth chapter would reuse the first pair.
const ArtMotif kChapterMotifs[] = {ArtMotif::Sunrise, ArtMotif::City, ArtMotif::Prism};
const std::uint32_t kChapterColours[][3] = {{0xFFB36B, 0xFF6F91, 0x3B2A6B}, {0x00E5FF, 0xFF2E88, 0x1B1033}, {0xFFFFFF, 0xE71D36, 0x011627}};

// Shared by the catalogue and the drawing job, so the path in the JSON matches the file: chapter 0
// gives "Story/Chapters/0".
std::string ChapterImage(std::size_t i) { return "Story/Chapters/" + std::to_string(i); }

// Chapters and plots are written as two separate lists. A branch carries only its plot's number,
// and the texts stand once in the plot list.
void WritePlotCatalogue(ContentWriter& out) {
    Json chapters = Json::array();
    for (std::size_t i = 0; i < StoryChapters().size(); ++i) {
        const ChapterDef& c = StoryChapters()[i];
        Json j;
        j["BigName"] = c.bigName;
        j["SmallName"] = c.smallName;
        j["ImagePath"] = ChapterImage(i);
        j["Summary"] = c.summary;
        Json branches = Json::array();
        for (const auto& b : c.branches) {
            Json bj;
            bj["id"] = b.plot;
            bj["Position"] = {b.x, b.y};
            // A node without successors has no "Child" key, rather than an empty list.
            if (!b.children.empty()) bj["Child"] = b.children;
            branches.push_back(bj);
        }
        j["Branches"] = branches;
        chapters.push_back(j);
    }
    Json plots = Json::array();
    for (std::size_t i = 0; i < Plots().size(); ++i) {
        const PlotDef& p = Plots()[i];
        Json j;
        // Follows from the position in the table, so reordering Plots() renumbers them and the
        // branches must follow.
        j["id"] = static_cast<int>(i);
        j["SongID"] = p.song;
        j["Name"] = p.name;
        j["DisplayName"] = p.displayName;
        j["Summary"] = p.summary;
        // The thread's path below the language folder, without ".json", equal to the "id" inside
        // that file. The lookup is not range-checked, so the index must exist in Threads().
        if (p.thread >= 0) j["FilePath"] = Threads()[static_cast<std::size_t>(p.thread)].file;
        if (!p.rewards.empty()) j["Rewards"] = p.rewards;
        plots.push_back(j);
    }
    Json root;
    root["Chapters"] = chapters;
    root["Plots"] = plots;
    out.WriteText("Languages/zh_hans/Plots/PlotInfo.json", root.dump(2));
}

}  // namespace

// Nothing is written until the jobs run. They hold a reference to `out`, so the writer must
// outlive them. No job reads what another has written, so their order does not matter.
std::vector<std::function<void()>> StoryJobs(ContentWriter& out) {
    std::vector<std::function<void()>> jobs;
    // The text files are quick to make and share one job, while the drawing is split up below.
    jobs.push_back([&out] {
        WriteCharacters(out);
        WritePlotCatalogue(out);
        for (const auto& t : Threads()) out.WriteText("Languages/zh_hans/" + t.file + ".json", ThreadJson(t).dump(2));
    });
    // One job per character. Capturing `c` by reference is sound because it refers to an element
    // of the static list, not to something that ends with the loop.
    for (const auto& c : Cast()) jobs.push_back([&out, &c] { WriteCharacterPictures(out, c); });
    // The path constant has no extension because the curtain's JSON uses it in that form; ".mp4"
    // is added only for the file.
    jobs.push_back([&out] { out.Write(std::string(kOpeningVideo) + ".mp4", OpeningVideo()); });
    jobs.push_back([&out] {
        // Seeds come from the key, so reordering the table leaves the pictures unchanged.
        for (const auto& b : Backdrops())
            out.Write(BackdropPath(b.key) + ".png",
                      Scene(b.motif, {Hex(b.c0), Hex(b.c1), Hex(b.c2)}, HashName(std::string("backdrop:") + b.key), 960, 540).EncodePng(false));
        for (std::size_t i = 0; i < StoryChapters().size(); ++i) {
            // Chapter pictures are seeded by position instead, so moving a chapter changes its
            // picture as well as its colours.
            const auto& col = kChapterColours[i % 3];
            out.Write(ChapterImage(i) + ".png", Scene(kChapterMotifs[i % 3], {Hex(col[0]), Hex(col[1]), Hex(col[2])},
                                                      HashName("story-chapter" + std::to_string(i)), 640, 360)
                                                    .EncodePng(false));
        }
    });
    return jobs;
}

}  // namespace contentgen
