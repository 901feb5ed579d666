// The story screens through the real scenes, headless: the story screen "Plots" (unlocking,
// red dots, the map, the start of a plot, the chapter arrows, the way back) and the dialogue
// scene (a two-curtain thread with a choice, a timed line, titles and a bad picture index).
// The fixture (tests/fixtures/story/content over the selection fixture) has three story
// chapters and three plots: plot 0 with the thread and rewards [1, 2], plot 1 without a
// dialogue, plot 2 whose thread file is missing. Where the screens lead stands empty.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/HeadlessBackend.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Text.h"
#include "scenes/Dialogue.h"
#include "scenes/Plots.h"
#include "scenes/SceneList.h"
#include "state/StaticThings.h"
#include "state/StoredRecords.h"
#include "story/ArrayDetecter.h"
#include "story/PlotManager.h"
#include "story/UILineRenderer.h"
#include "support/SceneProbe.h"

namespace {

constexpr int kSongs = 15;

/// A silent mono WAV of `seconds`, for the thread's music and sound.
std::string SilentWav(double seconds) {
    const std::uint32_t rate = 8000, samples = static_cast<std::uint32_t>(rate * seconds), bytes = samples * 2;
    std::string w;
    auto u32 = [&w](std::uint32_t v) { for (int i = 0; i < 4; ++i) w.push_back(static_cast<char>((v >> (8 * i)) & 0xFF)); };
    auto u16 = [&w](std::uint16_t v) { for (int i = 0; i < 2; ++i) w.push_back(static_cast<char>((v >> (8 * i)) & 0xFF)); };
    w += "RIFF";
    u32(36 + bytes);
    w += "WAVEfmt ";
    u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
    w += "data";
    u32(bytes);
    w.append(bytes, '\0');
    return w;
}

class StoryWorld : public testsupport::SceneProbe {
public:
    explicit StoryWorld(std::vector<int> plots, std::optional<Save> save = std::nullopt, int width = 1280, int height = 720)
        : SceneProbe("tovarin-story") {
        WriteContent("Sounds/Loop.wav", SilentWav(30));
        WriteContent("Sounds/Tick.wav", SilentWav(0.1));
        Start({.width = width,
               .height = height,
               .content = testsupport::Fixture("select/content"),
               .overlays = {testsupport::Fixture("story/content")},
               .scenes = [](engine::SceneManager& scenes) {
                   using namespace tovarin::scenes;
                   scenes.Register(kPlayingBuildIndex, "Playing", [](engine::Scene&) {});
                   scenes.Register(kMainBuildIndex, "Main", [](engine::Scene&) {});
                   scenes.Register(kDialogueBuildIndex, kDialogueScene, BuildDialogue);
                   scenes.Register(kPlotsBuildIndex, kPlotsScene, BuildPlots);
               }});
        Profile profile = tovarin::FirstRunProfile(kSongs);
        profile.Plots = std::move(plots);
        Store("Profile", profile);
        Store("save", save.value_or(tovarin::FirstRunSave(kSongs)));
    }

    /// The child `child` of the object `name` (anywhere in the scene), or null.
    [[nodiscard]] engine::GameObject* ChildOf(const std::string& name, const std::string& child) const {
        engine::GameObject* g = Find(name);
        engine::Transform* t = g ? g->transform().Find(child) : nullptr;
        return t ? &t->gameObject() : nullptr;
    }
    [[nodiscard]] bool Active(const std::string& path) const {
        const std::size_t slash = path.find('/');
        engine::GameObject* g = slash == std::string::npos || path.starts_with("Canvas/")
                                    ? Find(path)
                                    : ChildOf(path.substr(0, slash), path.substr(slash + 1));
        return g && g->activeInHierarchy();
    }
    [[nodiscard]] std::string LabelOf(const std::string& name, const std::string& child) const {
        engine::GameObject* g = ChildOf(name, child);
        auto* text = g ? g->GetComponent<engine::Text>() : nullptr;
        return text ? text->text() : "(no label " + name + "/" + child + ")";
    }
    engine::Animator& AnimatorOf(const std::string& path) { return *Find(path)->GetComponent<engine::Animator>(); }
    /// Opens the chapter's map as the start button does, and lets it fade in.
    void OpenMap() {
        Frame(10);
        Click("BootButton");
        RunFor(0.5);
    }
};

Save ScoresOfSong0(std::vector<int> scores) {
    Save s = tovarin::FirstRunSave(kSongs);
    for (std::size_t d = 0; d < scores.size(); ++d) s.Scores[0].scores[d].score = scores[d];
    return s;
}

TEST(PlotsScreen, RewardsOpenFromAScoreOnEasyToUltraAndAreAnnouncedOnce) {
    struct Case {
        std::vector<int> scores;  // difficulties 0 to 3 of plot 0's song
        bool opens;
    };
    for (const Case& c : {Case{{44'999'999, 44'999'999, 45'000'000, 0}, true}, Case{{45'000'000, 0, 0, 0}, true},
                          Case{{44'999'999, 44'999'999, 44'999'999, 50'000'000}, false}}) {
        SCOPED_TRACE(testing::PrintToString(c.scores));
        StoryWorld w({1, 0, 0}, ScoresOfSong0(c.scores));
        w.Open("Plots");
        const std::vector<int> expected = c.opens ? std::vector<int>{1, 1, 1} : std::vector<int>{1, 0, 0};
        EXPECT_EQ(w.Stored<Profile>("Profile")->Plots, expected);
        EXPECT_EQ(StaticThings::profile.Plots, expected);
        EXPECT_EQ(w.Toasts(), std::vector<std::string>(c.opens ? 2 : 0, "解锁了新的剧情"));
        if (!c.opens) continue;

        // The start button's dot follows the chapter shown: the other chapters have no marks.
        w.Frame(10);
        EXPECT_TRUE(w.Active("Canvas/PlotChapter/ChapAnim/BootButton/Image"));
        w.Click("Right");
        w.Frame();
        EXPECT_FALSE(w.Active("Canvas/PlotChapter/ChapAnim/BootButton/Image"));
        w.Click("Left");
        w.Frame();

        // Each plot opened is marked on its node, and the start button shows its chapter has one.
        w.OpenMap();
        EXPECT_TRUE(w.Active("Plotbutton [1]/RedDot"));
        EXPECT_TRUE(w.Active("Plotbutton [2]/RedDot"));
        EXPECT_FALSE(w.Active("Plotbutton [0]/RedDot"));
        EXPECT_TRUE(w.Active("Canvas/PlotChapter/ChapAnim/BootButton/Image"));
        // Tapping a node clears its dot on the next frame; the start button's goes with the last.
        w.Click("Plotbutton [1]");
        w.Frame();
        EXPECT_FALSE(w.Active("Plotbutton [1]/RedDot"));
        EXPECT_TRUE(w.Active("Canvas/PlotChapter/ChapAnim/BootButton/Image"));
        w.Click("Plotbutton [2]");
        w.Frame();
        EXPECT_FALSE(w.Active("Canvas/PlotChapter/ChapAnim/BootButton/Image"));

        // A second entry finds the plots open: nothing is announced or marked again.
        w.Open("Plots");
        w.Frame(5);
        EXPECT_TRUE(w.Toasts().empty());
        w.OpenMap();
        EXPECT_FALSE(w.Active("Plotbutton [1]/RedDot"));
    }
}

TEST(PlotsScreen, AnUnlockThatCannotBeStoredIsToldAndKept) {
    StoryWorld w({1, 0, 0}, ScoresOfSong0({45'000'000, 0, 0, 0}));
    // A folder where the preference file belongs makes every write of it fail.
    std::filesystem::remove_all(w.dataFolder() / "prefs.json");
    std::filesystem::create_directories(w.dataFolder() / "prefs.json" / "in-the-way");
    engine::LogCapture quiet;
    w.Open("Plots");
    w.Frame(2);
    EXPECT_EQ(StaticThings::profile.Plots, (std::vector<int>{1, 1, 1}));
    bool told = false;
    for (const std::string& t : w.Toasts()) told = told || t.find("进度无法保存") != std::string::npos;
    EXPECT_TRUE(told) << "the player is told that the unlock could not be stored";
    // Once the way is clear, the next scene change writes what was kept.
    std::filesystem::remove_all(w.dataFolder() / "prefs.json");
    w.Open("Plots");
    EXPECT_EQ(w.Stored<Profile>("Profile")->Plots, (std::vector<int>{1, 1, 1}));
}

TEST(PlotsScreen, TheMapShowsOpenPlotsWithLinesToOpenChildrenOnly) {
    StoryWorld w({1, 0, 0});
    w.Open("Plots");
    w.OpenMap();
    EXPECT_NE(w.Find("Plotbutton [0]"), nullptr);
    EXPECT_EQ(w.Find("Plotbutton [1]"), nullptr);
    EXPECT_EQ(w.ChildOf("Plotbutton [0]", "Line")->GetComponent<UILineRenderer>()->positionCount(), 0);
    EXPECT_EQ(w.LabelOf("Plotbutton [0]", "Text"), "晨光之塔");
    EXPECT_EQ(w.LabelOf("Plotbutton [0]", "subText"), "苏醒");

    StoryWorld open({1, 0, 1});
    open.Open("Plots");
    open.OpenMap();
    // Node 0 at (400 − 1200, 0); its line runs out to its open child 2 at 1.5 times the distance and back.
    EXPECT_EQ(open.Find("Plotbutton [0]")->transform().localPosition(), (engine::Vector3{-800, 0, 0}));
    const auto& line = open.ChildOf("Plotbutton [0]", "Line")->GetComponent<UILineRenderer>()->points();
    EXPECT_EQ(line, (std::vector<engine::Vector2>{{0, 0}, {600, -150}, {0, 0}}));
}

TEST(PlotsScreen, AMapWiderThanTheScreenScrollsByWheelAndDrag) {
    StoryWorld w({1, 1, 1}, std::nullopt, 1080, 1920);  // 800 units of map in a 720-unit view
    w.Open("Plots");
    w.OpenMap();
    engine::Transform& content = w.Find("Content")->transform();
    const float start = content.localPosition().x;
    w.backend().Inject(engine::MouseMoveEvent{{540, 1200}});
    w.Frame();
    w.backend().Inject(engine::MouseScrollEvent{{0, 1}});
    w.Frame(2);
    const float wheeled = content.localPosition().x;
    EXPECT_LT(wheeled, start - 1) << "a plain wheel moves the map along";
    w.Drag({300, 1200}, {400, 0});
    w.RunFor(1);
    EXPECT_GT(content.localPosition().x, wheeled + 1) << "a drag to the right brings the start back";
}

TEST(PlotsScreen, TheStartButtonStartsThePlotTappedLast) {
    struct Case {
        std::vector<const char*> taps;
        int plot, buildIndex;
    };
    for (const Case& c : {Case{{"Plotbutton [0]", "Plotbutton [1]"}, 1, tovarin::scenes::kPlayingBuildIndex},
                          Case{{"Plotbutton [1]", "Plotbutton [0]"}, 0, tovarin::scenes::kDialogueBuildIndex}}) {
        StoryWorld w({1, 1, 1});
        w.Open("Plots");
        w.OpenMap();
        for (const char* node : c.taps) {
            w.Click(node);
            w.RunFor(0.3);
        }
        EXPECT_EQ(w.TextOf("Plot_SubTitle"), c.plot == 1 ? "/左路" : "/苏醒");
        w.Click("PlotBootButton");
        w.RunFor(0.4);
        EXPECT_EQ(w.scene().name(), "Plots") << "the transition takes 0.5 s";
        w.RunFor(0.2);
        EXPECT_EQ(w.scene().buildIndex(), c.buildIndex);
        ASSERT_TRUE(StaticThings::PlotToPlay);
        EXPECT_EQ(StaticThings::PlotToPlay->id, c.plot);
        EXPECT_EQ(StaticThings::choosedChart, c.plot == 1 ? "Test/s1" : "Test/s0");
        EXPECT_EQ(StaticThings::chosenSongID, c.plot);
        EXPECT_EQ(StaticThings::SongToUnlock, c.plot);
        EXPECT_EQ(StaticThings::ToScene, -1);
        EXPECT_TRUE(StaticThings::isPlotMode);
        EXPECT_EQ(StaticThings::SceneNum, 0) << "a redirected change records nothing";
    }
}

TEST(PlotsScreen, ArrowsHideAtTheEndsAndStoryModeReopensTheRememberedMap) {
    StoryWorld w({1, 0, 0});
    w.Open("Plots");
    w.Frame(10);
    EXPECT_FALSE(w.Active("Left"));
    EXPECT_TRUE(w.Active("Right"));
    w.Click("Right");
    EXPECT_TRUE(w.Active("Left"));
    EXPECT_TRUE(w.Active("Right"));
    EXPECT_EQ(w.TextOf("BigName"), "第二章");
    w.Click("Right");
    EXPECT_TRUE(w.Active("Left"));
    EXPECT_FALSE(w.Active("Right"));
    EXPECT_EQ(StaticThings::ChosenChapterMemo, 2);
    EXPECT_TRUE(w.AnimatorOf("PlotMap").IsInState("Hidden")) << "outside story mode the screen waits";

    // In story mode the remembered chapter's map opens by itself 0.1 s after entry.
    StaticThings::ChosenChapterMemo = 0;
    StaticThings::isPlotMode = true;
    w.Open("Plots");
    EXPECT_EQ(w.Find("Plotbutton [0]"), nullptr);
    w.RunFor(0.15);
    EXPECT_NE(w.Find("Plotbutton [0]"), nullptr);
    EXPECT_FALSE(w.AnimatorOf("PlotMap").IsInState("Hidden"));

    // Back closes the map, then (here by Escape) leaves for the main menu outside story mode.
    w.RunFor(0.5);
    w.Click("Back");
    w.RunFor(0.5);
    EXPECT_TRUE(w.AnimatorOf("PlotMap").IsInState("Hidden"));
    EXPECT_EQ(w.scene().name(), "Plots");
    w.backend().Inject(engine::KeyEvent{engine::KeyCode::Escape, true});
    w.Frame();
    w.backend().Inject(engine::KeyEvent{engine::KeyCode::Escape, false});
    w.RunFor(1.2);
    EXPECT_EQ(w.scene().name(), "Main");
    EXPECT_FALSE(StaticThings::isPlotMode);
}

TEST(PlotsScreen, TheChapterArrowsStayOnTheScreenBesideTheCard) {
    for (auto [width, height] : {std::pair{1280, 720}, std::pair{1080, 1920}, std::pair{2560, 1080}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        StoryWorld w({1, 0, 0}, std::nullopt, width, height);
        w.Open("Plots");
        w.Frame(10);
        w.Click("Right");  // the middle chapter shows both arrows
        w.RunFor(0.5);
        const engine::Rect card = w.ScreenRect("ChapAnim");
        for (const char* arrow : {"Left", "Right"}) {
            const engine::Rect r = w.ScreenRect(arrow);
            EXPECT_GE(r.x, 4) << arrow << " clear of the screen's left edge";
            EXPECT_LE(r.x + r.width, width - 4) << arrow << " clear of the screen's right edge";
            EXPECT_TRUE(r.x >= card.x + card.width || r.x + r.width <= card.x) << arrow << " beside the card";
        }
    }
}

/// The dialogue scene on plot `plot` of the fixture (none: as entered without a plot).
class DialogueWorld : public StoryWorld {
public:
    explicit DialogueWorld(std::optional<int> plot) : StoryWorld({1, 1, 1}), plot_(plot) {}
    void OpenDialogue() {
        if (plot_) {
            // The catalogue is the fixture's; the start-up load fills it when a scene opens.
            Open("Plots");
            StaticThings::PlotToPlay = StaticThings::PlotList.Plots[static_cast<std::size_t>(*plot_)];
        }
        Open("Dialogue");
    }
    PlotManager& dialogue() { return *Find("PlotManager")->GetComponent<PlotManager>(); }
    /// Waits until a tap may advance, then taps the dialogue.
    void Advance() {
        for (int i = 0; i < 600 && !dialogue().CanContinue; ++i) Frame();
        ASSERT_TRUE(dialogue().CanContinue) << "the line never finished";
        Click("TapArea");
    }
    std::string Line() { return TextOf("Content"); }
    void Key(engine::KeyCode key) {
        backend().Inject(engine::KeyEvent{key, true});
        Frame();
        backend().Inject(engine::KeyEvent{key, false});
        Frame();
    }

private:
    std::optional<int> plot_;
};

TEST(DialogueScreen, AThreadPlaysThroughItsChoiceTimerAndCurtainsIntoTheChart) {
    DialogueWorld w(std::nullopt);  // entered without a plot: the first plot that has a dialogue
    w.OpenDialogue();
    PlotManager& d = w.dialogue();
    ASSERT_TRUE(d.ThreadProblem().empty()) << d.ThreadProblem();
    EXPECT_EQ(StaticThings::PlotToPlay->id, 0);
    EXPECT_EQ(StaticThings::choosedChart, "Test/s0");
    engine::AudioSource& music = *w.Find("PlotManager")->GetComponent<engine::AudioSource>();
    EXPECT_TRUE(music.isPlaying());

    // Two titles in a row: the title card opens once and is not started over.
    w.Advance();
    w.Frame(2);
    EXPECT_TRUE(w.AnimatorOf("TextPanel").IsInState("In"));
    EXPECT_GT(w.AnimatorOf("TextPanel").stateTime(), 0.06f);

    // Typing ignores taps and Space until the line is out.
    w.Advance();
    w.Frame();
    EXPECT_EQ(d.DialogIndex, 2);
    w.Click("TapArea");
    w.Key(engine::KeyCode::Space);
    EXPECT_EQ(d.DialogIndex, 2);
    EXPECT_EQ(w.Line(), "风声。");
    // Its picture move: from (-900, -60) to (-460, -60) in 1 s.
    w.RunFor(1.1);
    EXPECT_EQ(w.Find("Character [0]")->transform().localPosition(), (engine::Vector3{-460, -60, 0}));

    // A choice waits for its button; the chosen option's events come next, in order.
    w.Advance();
    w.RunFor(0.2);
    EXPECT_EQ(w.Line(), "你好");
    EXPECT_NE(w.Find("Option [0]"), nullptr);
    EXPECT_EQ(w.LabelOf("Option [1]", "Text"), "乙");
    w.Click("TapArea");
    w.RunFor(0.2);
    EXPECT_EQ(d.DialogIndex, 3) << "no tap goes past a choice";
    w.Click("Option [0]");
    w.RunFor(0.2);
    EXPECT_EQ(w.Line(), "甲一");
    EXPECT_EQ(w.Find("Option [0]"), nullptr);
    w.Advance();
    w.RunFor(0.2);
    EXPECT_EQ(w.Line(), "甲二");

    // A timed line advances by itself after 3 s; taps meanwhile do nothing. The next line is
    // empty: the box keeps showing the last one.
    w.Advance();
    w.RunFor(1);
    w.Click("TapArea");
    EXPECT_EQ(w.Line(), "等三秒");
    const int timed = d.DialogIndex;
    w.RunFor(1.5);
    EXPECT_EQ(d.DialogIndex, timed);
    w.RunFor(0.6);
    EXPECT_EQ(d.DialogIndex, timed + 1);
    EXPECT_EQ(w.Line(), "等三秒");

    // The curtain change: two quick taps change it once; the same music starts over.
    const double before = music.time();
    EXPECT_GT(before, 5.0);
    w.Advance();
    w.Click("TapArea");
    w.RunFor(1.2);
    EXPECT_EQ(d.CurtainIndex, 1);
    EXPECT_EQ(d.DialogIndex, 0);
    EXPECT_LT(music.time(), 0.5);
    EXPECT_TRUE(music.isPlaying());

    // An empty list of options offers no choice and does not hold the dialogue.
    w.Advance();
    w.RunFor(0.3);
    EXPECT_EQ(w.Line(), "没有选项");
    EXPECT_EQ(w.Find("Option [0]"), nullptr);
    // A sound index outside the thread's sounds stops that event's actions, not its timed
    // advance: the dialogue goes on by itself after LastFor.
    w.Advance();
    w.RunFor(0.2);
    EXPECT_EQ(w.Line(), "坏声");
    w.RunFor(1.0);
    // A picture index outside the thread's characters stops that event's actions, not the line.
    EXPECT_EQ(w.Line(), "完");

    EXPECT_EQ(w.TextOf("Replay"),
              "\n序章\n晨光\n风声。\n<b>柚岚</b>   你好\n<color=#00FF7F> >>> 甲</color>\n<b>柚岚</b>   甲一\n<b>柚岚</b>   甲二"
              "\n等三秒\n\n第二幕\n没有选项\n坏声\n完");

    // The last tap leads to the chart after the 0.5 s transition and remembers the dialogue.
    w.Advance();
    w.RunFor(0.6);
    EXPECT_EQ(w.scene().buildIndex(), tovarin::scenes::kPlayingBuildIndex);
    EXPECT_EQ(StaticThings::SceneNum, tovarin::scenes::kDialogueBuildIndex);
}

TEST(DialogueScreen, AnOptionWithoutEventsGoesOnWithTheNextLineAndTheBacklogOpens) {
    DialogueWorld w(0);
    w.OpenDialogue();
    for (int i = 0; i < 3; ++i) w.Advance();
    w.RunFor(0.2);
    w.Click("Option [1]");
    w.RunFor(0.3);
    EXPECT_EQ(w.Line(), "等三秒");
    EXPECT_NE(w.TextOf("Replay").find("\n<color=#00FF7F> >>> 乙</color>\n等三秒"), std::string::npos);
    EXPECT_FALSE(w.Active("Replay"));
    w.Click("BacklogButton");
    w.Frame();
    EXPECT_TRUE(w.Active("Replay"));
    w.Click("BacklogClose");
    w.Frame();
    EXPECT_FALSE(w.Active("Replay"));
}

TEST(DialogueScreen, AMissingThreadSaysSoAndATapPlaysTheChart) {
    DialogueWorld w(2);
    w.OpenDialogue();
    EXPECT_FALSE(w.dialogue().ThreadProblem().empty());
    EXPECT_EQ(w.Line(), PlotManager::kThreadProblemLine);
    w.Click("TapArea");
    w.RunFor(0.6);
    EXPECT_EQ(w.scene().buildIndex(), tovarin::scenes::kPlayingBuildIndex);
}

/// True when two rectangles share some area.
bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

TEST(DialogueScreen, ChoicesStandBetweenTheFacesAndTheTextBoxAtEveryShape) {
    using namespace tovarin::scenes;
    // The story's figures: 512 × 768 pictures whose heads fill their upper 40%, standing at the
    // places the threads move them to, centred 60 units below the stage's centre.
    constexpr engine::Vector2 kFigure{512, 768};
    constexpr float kHeadShare = 0.4f, kStandY = -60;
    for (auto [width, height] : {std::pair{1280, 720}, {1080, 1920}, {2560, 1080}, {1080, 2400}}) {
        const ScreenShape shape = ShapeOf(width, height);
        const engine::Vector2 ref = ReferenceOf(shape, kDialogueReference);
        const float scale = std::min(width / ref.x, height / ref.y);  // the scaler expands
        const engine::Vector2 canvas{width / scale, height / scale};
        const DialoguePlan plan = PlanDialogue(shape);
        const engine::Rect box = RectIn(plan.box, canvas);
        const engine::Rect plate = RectIn(plan.name, {box.width, box.height});
        const engine::Rect namePlate{box.x + plate.x, box.y + plate.y, plate.width, plate.height};
        const engine::Rect group = RectIn(plan.options, canvas);
        const float column = 2 * kDialogueOptionSize.y + kDialogueOptionSpacing;  // two choices, as the story offers
        const engine::Rect choices{group.x, group.y + group.height / 2 - column / 2, group.width, column};
        const std::string at = std::to_string(width) + "x" + std::to_string(height);

        EXPECT_FALSE(Overlap(choices, box)) << at;
        EXPECT_FALSE(Overlap(choices, namePlate)) << at;
        EXPECT_FALSE(Overlap(choices, RectIn(plan.backlogButton, canvas))) << at;
        EXPECT_GE(choices.y, 0) << at;
        for (float x : {-460.f, -180.f, 0.f, 460.f}) {
            const float k = plan.characterScale;
            const engine::Vector2 centre{canvas.x / 2 + x * k, canvas.y / 2 + kStandY * k};
            const float top = centre.y + kFigure.y * k / 2, headHeight = kFigure.y * kHeadShare * k;
            const engine::Rect head{centre.x - kFigure.x * k / 2, top - headHeight, kFigure.x * k, headHeight};
            EXPECT_FALSE(Overlap(choices, head)) << at << ", a figure at x " << x;
        }
    }
}

}  // namespace
