// The main menu's player area, the player board and the character chooser, through the real
// main menu: the ranking, renaming, the board, the last-played line, characters and skins.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/GameObject.h"
#include "engine/core/HeadlessBackend.h"
#include "engine/core/Scene.h"
#include "engine/render/PngImage.h"
#include "engine/render/Texture.h"
#include "engine/storage/AtomicFile.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "judge/GraphicRaycasterBug.h"
#include "profile/CharacterChooser.h"
#include "profile/PlayerInformation.h"
#include "scenes/MainProfile.h"
#include "state/Settings.h"
#include "state/StaticThings.h"
#include "state/StoredRecords.h"
#include "support/SceneProbe.h"

namespace {

using engine::GameObject;

// TextOf gives the label's string with its markup, so the expected ranking has to end in these
// tags.
constexpr const char* kSuffix = "<color=#FF7200>  Rank</color>";

/// The main menu on the menu fixture, with three characters of 3, 1 and 2 skins, placed as the
/// packaged list's lowest, highest and middle ones; each skin's picture is as many pixels wide
/// as its number plus one, so the shown skin can be read back.
class ProfileWorld : public testsupport::SceneProbe {
public:
    // Writes the pictures and the character list before Start, so they are in place when a scene
    // is opened. The list is assembled as text: a comma goes in front of an entry except the
    // first, in the characters as in their skins.
    explicit ProfileWorld(int width = 1280, int height = 720) : SceneProbe("tovarin-profile") {
        const int skins[] = {3, 1, 2};
        const char* placements[] = {R"("scale":1.05,"p_y":-50,)", R"("scale":0.95,"p_y":-30,)", R"("scale":1,"p_y":-40,)"};
        std::string list = R"({"Clist":[)";
        for (int c = 0; c < 3; ++c) {
            list += std::string(c ? "," : "") + R"({"name":"角色)" + std::to_string(c) + R"(","path":"",)" + placements[c] +
                    R"("dialog":["第)" + std::to_string(c) + R"(句"],"skins":[)";
            for (int k = 0; k < skins[c]; ++k) {
                const std::string path = "Characters/C" + std::to_string(c) + "/" + std::to_string(k);
                const auto png = engine::EncodePng(*engine::Texture::Create("skin", k + 1, 2, engine::Color::White()));
                WriteContent(path + ".png", std::string(png.begin(), png.end()));
                list += std::string(k ? "," : "") + "\"" + path + "\"";
            }
            list += "]}";
        }
        WriteContent("Languages/zh_hans/CharacterList.json", list + "]}");
        Start({.width = width,
               .height = height,
               .content = testsupport::Fixture("select/content"),
               // The hand-written packaged files: the blur shader of the board's capture.
               .overlays = {testsupport::Fixture("menu"), testsupport::Fixture("../../content")}});
    }

    // Needs an open main menu, as the field accessor below does: both dereference what Find
    // returns without a check.
    PlayerInformation& info() { return *Find("Canvas/PlayerInfo")->GetComponent<PlayerInformation>(); }
    engine::InputField& field() { return *Find("Canvas/PlayerInfo/Username")->GetComponent<engine::InputField>(); }
    /// The skin the image at `path` shows (by its picture's width), or -1.
    int SkinShown(const std::string& path) {
        // A missing object, image, sprite or texture gives -1, so a test comparing skins fails on
        // the value instead of crashing.
        GameObject* g = Find(path);
        auto* image = g ? g->GetComponent<engine::Image>() : nullptr;
        return image && image->sprite && image->sprite->texture ? image->sprite->texture->width() - 1 : -1;
    }
    // Press and release get a frame each, so calling this repeatedly with one key gives separate
    // presses, as the Backspace loops need.
    void Key(engine::KeyCode key) {
        backend().Inject(engine::KeyEvent{key, true});
        Frame();
        backend().Inject(engine::KeyEvent{key, false});
        Frame();
    }
    /// A tap on the name field, which focuses it.
    void TapField() { Click("Canvas/PlayerInfo/Username"); }
    // Goes the way a player does, through the board. The wait of 0.6 seconds lets the board finish
    // its fade before its button is clicked, and the last frame lets the chooser appear.
    void OpenChooser() {
        Click("Canvas/PlayerInfo/Open");
        RunFor(0.6);
        Click("PlayerBoard/Card/Characters");
        Frame();
    }
};

// Puts rank i into the first score of entry i; later entries keep their first-run values. The list
// must not be longer than the save's Scores, and the longest one used here has twelve.
Save SaveOfRanks(const std::vector<float>& ranks) {
    Save save = tovarin::FirstRunSave(15);
    for (std::size_t i = 0; i < ranks.size(); ++i) save.Scores[i].scores[0].rank = ranks[i];
    return save;
}

TEST(PlayerArea, ShowsNameCoinsAndTheRankingOfTheTenBestResults) {
    struct Case {
        std::vector<float> ranks;
        const char* shown;
    };
    // The ten best ranks are summed and divided by ten, even when there are fewer results: a
    // single 12.345678 gives 1.2345678, shown as "1.234". Twelve results of 16 give 160 / 10 = 16,
    // where counting all twelve would give 19.2. In the last case 7 drops out although it comes
    // before 100; the rest sum to 208.75, and 20.875 is cut to "20.87", not rounded up.
    const Case cases[] = {
        {{}, "0"},
        {std::vector<float>(10, 8), "8"},                     // a whole value shows no point
        {std::vector<float>(12, 16), "16"},                   // only ten count
        {{12.345678f}, "1.234"},                              // cut to five characters
        {{16, 15.5f, 14.25f, 13, 12, 11, 10, 9, 8, 7, 100}, "20.87"},
    };
    for (const Case& c : cases) {
        // A new world for each case, with the profile and the save stored before the menu opens,
        // because the start-up load is what brings them into the label.
        ProfileWorld w;
        Profile p = tovarin::FirstRunProfile(15);
        p.username = "Ada";
        p.coins = 1234;
        w.Store("Profile", p);
        w.Store("save", SaveOfRanks(c.ranks));
        w.Open("Main");
        EXPECT_EQ(w.TextOf("Canvas/PlayerInfo/Username"), "Ada");
        EXPECT_EQ(w.TextOf("Canvas/PlayerInfo/Coins/Amount"), "1234");
        EXPECT_EQ(w.TextOf("Canvas/PlayerInfo/RankingScore"), std::string("排名  ") + c.shown + kSuffix) << c.shown;
    }
}

TEST(PlayerArea, ARenameIsStoredAndShownAfterARestart) {
    ProfileWorld w;
    w.Open("Main");
    EXPECT_EQ(w.field().text(), "Username");
    w.TapField();
    EXPECT_TRUE(w.field().isFocused());
    EXPECT_FALSE(w.Find("PlayerBoard")) << "a tap on the name edits it and opens no board";
    // "Username" has eight letters, so eight presses leave the field empty before the new name is
    // typed.
    for (int i = 0; i < 8; ++i) w.Key(engine::KeyCode::Backspace);
    w.backend().Inject(engine::TextEvent{"柚岚Lok"});
    w.Frame();
    w.Key(engine::KeyCode::Return);
    // The name is checked in memory and in storage, since either could be updated without the
    // other.
    EXPECT_EQ(StaticThings::profile.username, "柚岚Lok");
    ASSERT_TRUE(w.Stored<Profile>("Profile"));
    EXPECT_EQ(w.Stored<Profile>("Profile")->username, "柚岚Lok");
    EXPECT_EQ(w.Stored<Profile>("Profile")->Unlocked.size(), 15u) << "the rest of the profile is kept";

    w.Open("Main");  // the start-up load reads the stored profile again
    EXPECT_EQ(w.TextOf("Canvas/PlayerInfo/Username"), "柚岚Lok");

    // An empty name is stored as it is; the field shows its placeholder.
    w.TapField();
    // The name has five characters, so the sixth press meets an empty field and changes nothing.
    // Backspace takes whole characters: the two Chinese ones are three bytes each in UTF-8, and
    // six single bytes would not empty the name.
    for (int i = 0; i < 6; ++i) w.Key(engine::KeyCode::Backspace);
    w.Click("Canvas/ToChapter/Title");  // a tap elsewhere ends the editing too
    EXPECT_EQ(w.Stored<Profile>("Profile")->username, "");
    EXPECT_TRUE(w.Find("Canvas/PlayerInfo/Username/Placeholder")->GetComponent<engine::Text>()->enabled());
}

TEST(PlayerArea, TheBoardOpensOverABlurredCaptureOnlyWhenItMay) {
    ProfileWorld w;
    w.Open("Main");
    // With CanClick off the click must do nothing; the same click is repeated below with it on,
    // which shows that the flag alone made the difference.
    w.info().CanClick = false;
    w.Click("Canvas/PlayerInfo/Open");
    w.Frame();
    EXPECT_FALSE(w.Find("PlayerBoard"));

    w.info().CanClick = true;
    w.Click("Canvas/PlayerInfo/Open");
    w.RunFor(0.6);
    GameObject* board = w.Find("PlayerBoard");
    ASSERT_TRUE(board);
    auto* picture = w.Find("PlayerBoard/Picture")->GetComponent<engine::RawImage>();
    EXPECT_FLOAT_EQ(picture->color.a, 1) << "faded in";
    EXPECT_NE(picture->texture, nullptr) << "the blurred capture";
    EXPECT_EQ(w.TextOf("PlayerBoard/Card/Name"), "Username");
    EXPECT_EQ(w.TextOf("PlayerBoard/Card/Ranking"), w.TextOf("Canvas/PlayerInfo/RankingScore"));
    // The coins are changed only in storage, behind the menu's back, so the 99 on the label can
    // come only from reading the profile again.
    Profile richer = *w.Stored<Profile>("Profile");
    richer.coins = 99;
    w.Store("Profile", richer);
    w.Click("PlayerBoard/Close");
    EXPECT_EQ(w.TextOf("Canvas/PlayerInfo/Coins/Amount"), "99") << "closing refreshes the coins from storage";
    // Closing takes time as opening does, so the board's absence is checked only after the wait.
    w.RunFor(0.6);
    EXPECT_FALSE(w.Find("PlayerBoard"));
}

TEST(PlayerArea, TheLastPlayedLineNamesTheChosenSongWhenTheCatalogueHasIt) {
    // One song that the fixture catalogue has and one that it lacks. The settings file is written
    // before the menu opens, so the choice arrives as one kept from an earlier session would.
    for (const char* chart : {"Test/s1", "Gone/song"}) {
        ProfileWorld w;
        Settings settings = tovarin::FirstRunSettings(3);
        settings.SongSelected = chart;
        w.WriteData("Settings.json", engine::ToJson(settings));
        w.Open("Main");
        const std::string shown = w.TextOf("Canvas/PlayerInfo/LastPlayPlate/LastPlay");
        if (std::string(chart) == "Test/s1")
            EXPECT_EQ(shown, "Song 1  <color=#FF7200>  [ </color><color=#212121>line7</color><color=#FF7200> ]</color>");
        else
            EXPECT_EQ(shown, "还没有游玩记录") << "no such song: the label keeps its text";
    }
}

TEST(CharacterChooser, SkinsCycleAPickResetsTheSkinAndBothOutliveARestart) {
    ProfileWorld w;
    w.Open("Main");
    EXPECT_EQ(w.SkinShown("Canvas/Companion/Character"), 0);
    w.OpenChooser();
    ASSERT_TRUE(w.Find("CharacterPanel"));
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(w.Find("CharacterButton [" + std::to_string(i) + "]")) << i;
    EXPECT_EQ(w.TextOf("Character_Name_Text"), "角色0");
    EXPECT_EQ(w.TextOf("talking-contain"), "角色0");
    EXPECT_EQ(w.TextOf("talking-containing"), "第0句");
    // This pointer is used again after another character is picked, so the test relies on the
    // chooser keeping the same button and only switching whether it can be pressed.
    auto* skin = w.Find("ChangeSkin")->GetComponent<engine::Button>();
    EXPECT_TRUE(skin->interactable());
    // Character 0 has three skins, so the taps show skins 1, 2 and then 0 again. The setting and
    // the picture are both read, as one could move without the other.
    for (int tap = 1; tap <= 3; ++tap) {
        w.Click("ChangeSkin");
        EXPECT_EQ(StaticThings::CharaSkin, tap % 3);
        EXPECT_EQ(w.SkinShown("CharacterPanel/Stage/Character"), tap % 3);
    }
    // The third tap ended on skin 0. Without this fourth one, the reset checked after the next
    // pick would pass even if nothing had been reset.
    w.Click("ChangeSkin");  // skin 1 of character 0

    w.Click("CharacterButton [1]");
    EXPECT_EQ(StaticThings::CharaSkin, 0) << "another character starts with its first skin";
    EXPECT_EQ(w.TextOf("Character_Name_Text"), "角色1");
    EXPECT_FALSE(skin->interactable()) << "one skin: nothing to change";
    // The character is stored as soon as it is picked, while the skin is looked for in the
    // settings file only after the chooser is left.
    EXPECT_EQ(w.Stored<Profile>("Profile")->SelectedCharacters, 1);

    // Character 2 has two skins, so one tap leaves skin 1 on show. Neither value is a default,
    // which lets the checks after leaving and after the restart tell a kept choice from a fresh
    // one.
    w.Click("CharacterButton [2]");
    w.Click("ChangeSkin");
    w.Click("CharacterPanel/Back");
    w.Frame();
    EXPECT_FALSE(w.Find("CharacterPanel"));
    EXPECT_EQ(w.SkinShown("Canvas/Companion/Character"), 1) << "the menu's companion shows the new choice";
    auto stored = engine::ReadFile(w.dataFolder() / "Settings.json");
    ASSERT_TRUE(stored);
    EXPECT_EQ(engine::ParseRecord<Settings>(*stored, "Settings.json")->CharaSkin, 1) << "stored when the chooser is left";

    // Opening the menu again loads the stored files, so the character from the profile and the
    // skin from the settings have to fit together again.
    w.Open("Main");
    EXPECT_EQ(StaticThings::profile.SelectedCharacters, 2);
    EXPECT_EQ(w.SkinShown("Canvas/Companion/Character"), 1);
}

TEST(CharacterChooser, EscapeLeavesTheChooserAndThenTheBoard) {
    ProfileWorld w;
    w.Open("Main");
    w.OpenChooser();
    // Moves off skin 0, so that the stored 1 proves that leaving by Escape saves the skin just as
    // the Back button does.
    w.Click("ChangeSkin");
    w.Key(engine::KeyCode::Escape);
    EXPECT_FALSE(w.Find("CharacterPanel"));
    EXPECT_TRUE(w.Find("PlayerBoard")) << "one step back at a time";
    auto stored = engine::ReadFile(w.dataFolder() / "Settings.json");
    ASSERT_TRUE(stored);
    EXPECT_EQ(engine::ParseRecord<Settings>(*stored, "Settings.json")->CharaSkin, 1);
    // The second press reaches the board because the chooser is gone by now. The board then needs
    // its fade before it disappears.
    w.Key(engine::KeyCode::Escape);
    w.RunFor(0.6);
    EXPECT_FALSE(w.Find("PlayerBoard"));
}

TEST(CharacterChooser, AStoredChoiceTheListNoLongerHasShowsTheFirstCharacter) {
    ProfileWorld w;
    Profile p = tovarin::FirstRunProfile(15);
    // The list has three characters, so index 9 points past its end.
    p.SelectedCharacters = 9;
    w.Store("Profile", p);
    Settings settings = tovarin::FirstRunSettings(3);
    // Skin 2 exists for character 0, which has three. The expected 0 therefore shows that the skin
    // is reset along with the character, not merely limited to what the character has.
    settings.CharaSkin = 2;
    w.WriteData("Settings.json", engine::ToJson(settings));
    w.Open("Main");
    EXPECT_EQ(w.SkinShown("Canvas/Companion/Character"), 0);
    EXPECT_EQ(StaticThings::profile.SelectedCharacters, 0);
    EXPECT_EQ(StaticThings::CharaSkin, 0);
}

TEST(Screens, TheirControlCanvasesAreHitTestedByTheGameRaycaster) {
    // Looks for the raycaster component itself, scene by scene, because a click that happens to
    // land would not tell which raycaster found it.
    for (const char* scene : {"Main", "Chapter", "SongChoose", "Playing", "Score"}) {
        ProfileWorld w;
        w.Open(scene);
        GameObject* canvas = w.Find("Canvas");
        ASSERT_TRUE(canvas) << scene;
        EXPECT_TRUE(canvas->GetComponent<GraphicRaycasterBug>()) << scene;
    }
    // The board and the chooser exist only once opened, so they are reached by clicks in a world
    // of their own and looked up by their own names rather than under "Canvas".
    ProfileWorld w;
    w.Open("Main");
    w.Click("Canvas/PlayerInfo/Open");
    w.Frame();
    w.Click("PlayerBoard/Card/Characters");
    w.Frame();
    for (const char* overlay : {"PlayerBoard", "CharacterPanel"})
        EXPECT_TRUE(w.Find(overlay)->GetComponent<GraphicRaycasterBug>()) << overlay;
}

TEST(CharacterChooser, TheFigureStaysOnItsStageAndTheLineWrapsInsideTheBubbleOnEveryScreen) {
    // A wide, an upright and a very wide screen, since the layout differs with the shape and each
    // has to hold the figure and the text.
    for (auto [width, height] : {std::pair{1280, 720}, std::pair{1080, 1920}, std::pair{2560, 1080}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        ProfileWorld w(width, height);
        w.Open("Main");
        w.OpenChooser();
        const engine::Rect stage = w.ScreenRect("CharacterPanel/Stage");
        for (int c : {1, 2, 0}) {  // the first one shown last: picking it again shows it afresh
            w.Click("CharacterButton [" + std::to_string(c) + "]");
            w.Frame();
            const engine::Rect figure = w.ScreenRect("CharacterPanel/Stage/Character");
            // A rect's y is its lower edge here, so the three checks keep the feet from sinking
            // below the stage, the gap under them within 15 percent of the stage's height, and the
            // head below its top. On a stage 400 high, the feet may stand at most 60 above the
            // floor. The three characters differ in scale and height offset, so each one is
            // measured.
            EXPECT_GE(figure.y, stage.y) << "character " << c << " stands on the stage";
            EXPECT_LE(figure.y - stage.y, 0.15f * stage.height) << "character " << c << " stands near the floor";
            EXPECT_LE(figure.y + figure.height, stage.y + stage.height) << "character " << c;
        }

        auto& said = *w.Find("talking-containing")->GetComponent<engine::Text>();
        // The fixture's own lines have three characters and would fit anywhere; this one is long
        // enough to need wrapping.
        said.SetText("今天也一起让三棱唱起来吧！要听我新写的曲子吗？调律者，别太累了哦。");
        const float room = said.rectTransform().rect().width;
        // Without a second line the text has not wrapped, and the width checks below would prove
        // nothing about wrapping.
        ASSERT_GT(said.Layout().lines.size(), 1u);
        for (const auto& line : said.Layout().lines) EXPECT_LE(line.width, room);
    }
}

TEST(PlayerArea, TheBoardsAndTheChoosersPartsStayApartAndOnTheCanvasInBothShapes) {
    using namespace tovarin::scenes;
    // Strict comparisons, so boxes that only share an edge count as apart: one from 0 to 10 and
    // one from 10 to 20 do not overlap.
    auto overlap = [](const engine::Rect& a, const engine::Rect& b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    };
    // Edges may lie exactly on the canvas border.
    auto inside = [](const engine::Rect& r, engine::Vector2 canvas) {
        return r.x >= 0 && r.y >= 0 && r.x + r.width <= canvas.x && r.y + r.height <= canvas.y;
    };
    // Works on the layout plans alone, without opening a scene, so a box that is moved in a plan
    // is caught here for both shapes.
    for (ScreenShape shape : {ScreenShape::Wide, ScreenShape::Tall}) {
        const engine::Vector2 canvas = ReferenceOf(shape, kMenuReference);
        const BoardPlan board = PlanBoard(shape);
        const ChooserPlan chooser = PlanChooser(shape);
        // Parts are compared only within their group. The chooser's boxes may cover the board's,
        // because the chooser opens over it.
        const std::vector<std::pair<const char*, UIBox>> groups[] = {
            {{"card", board.card}, {"close", board.close}},
            {{"back", chooser.back},
             {"title", chooser.title},
             {"stage", chooser.stage},
             {"name", chooser.name},
             {"bubble", chooser.bubble},
             {"skin", chooser.skin},
             {"buttons", chooser.buttons}},
        };
        const char* tag = shape == ScreenShape::Tall ? "tall " : "wide ";
        for (const auto& parts : groups)
            for (std::size_t i = 0; i < parts.size(); ++i) {
                const engine::Rect r = RectIn(parts[i].second, canvas);
                EXPECT_TRUE(inside(r, canvas)) << tag << parts[i].first;
                // Starting at i + 1 visits each pair once and keeps a box from being compared with
                // itself.
                for (std::size_t j = i + 1; j < parts.size(); ++j)
                    EXPECT_FALSE(overlap(r, RectIn(parts[j].second, canvas))) << tag << parts[i].first << " / " << parts[j].first;
            }
        // Five buttons in rows of `columns` fit the grid's box.
        const engine::Rect grid = RectIn(chooser.buttons, canvas);
        // Integer division rounded up: with three columns, (5 + 2) / 3 gives two rows.
        const int rows = (5 + chooser.columns - 1) / chooser.columns;
        // Each button is counted with a gap of 16 and the last gap is taken off again, so two
        // columns of width 100 need 2 * 116 - 16 = 216.
        EXPECT_LE(static_cast<float>(chooser.columns) * (chooser.buttonSize.x + 16) - 16, grid.width) << tag;
        EXPECT_LE(static_cast<float>(rows) * (chooser.buttonSize.y + 16) - 16, grid.height) << tag;
    }
}

}  // namespace
