// The player area and the characters, on small scenes of their own: the ranking text, the
// name, the board, the last-played line, skins and the pick buttons.

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/PngImage.h"
#include "engine/render/Texture.h"
#include "engine/storage/JsonRecord.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "profile/CharacterChooser.h"
#include "profile/PlayerInformation.h"
#include "state/FreshRecords.h"
#include "state/StaticThings.h"
#include "support/PlayWorld.h"

namespace {

using engine::GameObject;

// Reads the profile back from the preferences, not from StaticThings::profile, so a test sees what
// was really written. Text that doesn't parse fails the test here, and the default profile lets
// the caller run on.
Profile StoredProfile() {
    auto p = engine::ParseRecord<Profile>(engine::PlayerPrefs::GetString("Profile"), "Profile");
    EXPECT_TRUE(static_cast<bool>(p));
    return p ? *p : Profile{};
}

TEST(PlayerInformation, RankingTextIsTheFirstFiveCharactersOfTheValue) {
    struct Case {
        float rank;
        const char* text;
    };
    // The text is cut, not rounded: 12.345678 gives "12.34", where rounding to two places would
    // give "12.35". The decimal point counts as one of the five characters, and shorter values are
    // not padded.
    const Case cases[] = {{8, "8"}, {0, "0"}, {12.345678f, "12.34"}, {9.5f, "9.5"}, {0.123456f, "0.123"}, {100, "100"}};
    for (const Case& c : cases) EXPECT_EQ(PlayerInformation::RankText(c.rank), c.text) << c.rank;
}

// Borrowed pointers to components of the scene passed to MakeArea, for use only while their
// objects exist.
struct Area {
    PlayerInformation* info;
    engine::Text* ranking;
    engine::InputField* name;
    engine::Text* coins;
};

// Builds the player area by hand and wires its fields before any frame runs. The ranking label
// starts with "排名 " because the component is expected to append to the text it finds there.
Area MakeArea(engine::Scene& s) {
    GameObject& root = engine::CreateUIObject(s, "PlayerInfo");
    auto& ranking = engine::CreateUIObject(s, "RankingScore", &root.transform()).AddComponent<engine::Text>();
    ranking.SetText("排名 ");
    GameObject& field = engine::CreateUIObject(s, "Username", &root.transform());
    auto& name = field.AddComponent<engine::InputField>();
    auto& coins = engine::CreateUIObject(s, "Coins", &root.transform()).AddComponent<engine::Text>();
    auto& info = root.AddComponent<PlayerInformation>();
    info.RankingScore = &ranking;
    info.Username = &name;
    info.Coins = &coins;
    // The capture refers to the component itself, not to this function's local name, so the
    // listener still works after the return.
    name.onEndEdit.AddListener([&info](const std::string&) { info.Rename(); });
    return {&info, &ranking, &name, &coins};
}

TEST(PlayerInformation, FillsTheAreaFromTheProfileAndTheStoredScores) {
    test::PlayWorld w;
    StaticThings::profile.username = "Lok";
    StaticThings::profile.coins = 420;
    Save save;
    // Two unplayed charts and eleven ranks over three songs; the ten highest are 12 + ... + 3.
    save.Scores.resize(3);
    // These two default scores stay in the list: sc below has 13 entries, 2 + 11, while the
    // ranking doesn't count them.
    save.Scores[0].scores.resize(2);
    // The remainder scatters the ranks: song 0 gets 3, 6, 9 and 12, song 1 gets 4, 7 and 10, song
    // 2 gets 2, 5, 8 and 11. The best ten can then only be found by sorting across songs. They sum
    // to 75, so the rank is 7.5, and the 2 is left out.
    for (int r = 2; r <= 12; ++r) {
        Score s;
        s.rank = static_cast<float>(r);
        save.Scores[static_cast<std::size_t>(r % 3)].scores.push_back(s);
    }
    // Has to be stored before the frame below, after which the area is expected to be filled.
    engine::PlayerPrefs::SetString("save", engine::ToJson(save));
    Area a = MakeArea(w.scene());
    w.Frame();
    EXPECT_EQ(a.name->text(), "Lok");
    EXPECT_EQ(a.coins->text(), "420");
    EXPECT_FLOAT_EQ(a.info->rank, 7.5f);
    ASSERT_EQ(a.info->sc.size(), 13u);
    EXPECT_EQ(a.info->sc.front().rank, 12);
    EXPECT_EQ(a.ranking->text(), "排名 7.5<color=#FF7200>  Rank</color>");

    // Changes a copy and writes it to the preferences alone, so 77 can only reach the label if
    // Refresh reads the store and not the profile in memory.
    Profile later = StaticThings::profile;
    later.coins = 77;
    engine::PlayerPrefs::SetString("Profile", engine::ToJson(later));
    a.info->Refresh();
    EXPECT_EQ(a.coins->text(), "77") << "Refresh reads the stored profile";
}

TEST(PlayerInformation, RenameStoresTheFieldsText) {
    test::PlayWorld w;
    StaticThings::profile.username = "Username";
    StaticThings::profile.coins = 5;
    Area a = MakeArea(w.scene());
    w.Frame();
    struct Case {
        const char* typed;
        const char* stored;
    };
    // The limit counts characters, not bytes: ten Chinese characters and "abcdef" make 16, though
    // they take 36 bytes in UTF-8.
    const Case cases[] = {
        {"柚岚Lok", "柚岚Lok"},
        {"", ""},                                              // an empty name is stored as it is
        {"一二三四五六七八九十abcdefghij", "一二三四五六七八九十abcdef"},  // 16 characters at most
        {"A\tB\nC", "ABC"},                                    // no control characters
    };
    // Calls Rename directly, without the end-edit event, and then checks both the profile in
    // memory and the stored one, which have to agree.
    for (const Case& c : cases) {
        a.name->SetText(c.typed);
        a.info->Rename();
        EXPECT_EQ(StaticThings::profile.username, c.stored) << c.typed;
        EXPECT_EQ(StoredProfile().username, c.stored) << c.typed;
        EXPECT_EQ(StoredProfile().coins, 5) << "the rest of the profile is kept";
    }
}

// The template's builder counts its runs through the pointer, so the counter has to outlive the
// template. The order of the children matters: the board test takes Picture as child 0 and Close
// as child 1. Picture starts with alpha 0, so that a fade in can be seen.
std::shared_ptr<engine::Template> Board(int* made) {
    return std::make_shared<engine::Template>(engine::Template{"Board", [made](GameObject& root) {
        ++*made;
        engine::Scene& s = root.scene();
        engine::EnsureRectTransform(root);
        engine::CreateUIObject(s, "Picture", &root.transform()).AddComponent<engine::RawImage>().color = {1, 1, 1, 0};
        engine::CreateUIObject(s, "Close", &root.transform()).AddComponent<engine::Button>();
    }});
}

TEST(PlayerInformation, TheBoardOpensOnlyWithCanClickAndClosesAfterItsFade) {
    test::PlayWorld w;
    // At 100 frames a second, the 60 frames after opening last 0.6 s, enough for the fade in.
    // After the close, 30 frames (0.3 s) land in the middle of the 0.5 s fade and 30 more go past
    // its end.
    w.engine().SetTargetFrameRate(100);
    Area a = MakeArea(w.scene());
    int made = 0;
    a.info->PlayerBoard = Board(&made);
    a.info->CanClick = false;
    w.Frame();
    a.info->Click();
    EXPECT_EQ(made, 0);
    EXPECT_FALSE(a.info->Initialized);

    a.info->CanClick = true;
    a.info->Click();
    a.info->Click();
    EXPECT_EQ(made, 1) << "a second tap while the board is open makes no second board";
    GameObject* board = a.info->Initialized.Get();
    ASSERT_NE(board, nullptr);
    auto* picture = board->transform().children()[0]->gameObject().GetComponent<engine::RawImage>();
    for (int i = 0; i < 60; ++i) w.Frame();
    EXPECT_FLOAT_EQ(picture->color.a, 1);
    // Watches the board by a handle, which turns false once the object is destroyed; the raw
    // pointers can't tell that.
    engine::Handle<GameObject> alive(board);
    board->transform().children()[1]->gameObject().GetComponent<engine::Button>()->Press();
    for (int i = 0; i < 30; ++i) w.Frame();
    // Has to stop the test if the board is already gone, since the next line reads the picture
    // through a raw pointer.
    ASSERT_TRUE(alive);
    EXPECT_LT(picture->color.a, 1) << "fading out";
    for (int i = 0; i < 30; ++i) w.Frame();
    EXPECT_FALSE(alive) << "gone 0.5 s after the close";
}

// Runs once with a chosen chart that the catalogue has and once with one it lacks.
TEST(MainManager, WritesTheLastPlayedSongWhenTheCatalogueHasIt) {
    for (const char* chart : {"Demo/song", "Gone/song"}) {
        test::PlayWorld w;
        std::string strings;
        // Seven filler lines put "上次游玩" on the eighth, index 7, where the manager is expected to
        // find it.
        for (int i = 0; i < 7; ++i) strings += "line " + std::to_string(i) + "\n";
        w.WriteContent("Languages/zh_hans/Strings.txt", strings + "上次游玩\n");
        Tovarin::SongList::ClassSongInfo song;
        song.FilePath = "Demo/song";
        song.Name = "Demo";
        StaticThings::ChapterList.SongInfos = {song};
        StaticThings::choosedChart = chart;
        auto& label = engine::CreateUIObject(w.scene(), "LastPlay").AddComponent<engine::Text>();
        label.SetText("—");
        w.scene().CreateGameObject("Manager").AddComponent<MainManager>().LastPlay = &label;
        w.Frame();
        if (std::string(chart) == "Demo/song")
            EXPECT_EQ(label.text(),
                      "Demo  <color=#FF7200>  [ </color><color=#212121>上次游玩</color><color=#FF7200> ]</color>");
        else
            EXPECT_EQ(label.text(), "—") << "no such song: the scene's text stays";
    }
}

// A list of three characters with 3, 1 and 2 skins, each skin a picture of its own width.
void WriteCharacters(test::PlayWorld& w) {
    // The number of skins differs per character, so tests can cover cycling (3), nothing to change
    // (1) and a skin index that is valid for one character but not for another.
    const int skins[] = {3, 1, 2};
    std::string list = R"({"Clist":[)";
    for (int c = 0; c < 3; ++c) {
        list += c ? "," : "";
        // Scale and height follow from the index, so a test can tell whose placement was applied:
        // character 1 has scale 2 and p_y -10.
        list += R"({"name":"C)" + std::to_string(c) + R"(","path":"x","scale":)" + std::to_string(1 + c) +
                R"(,"p_y":)" + std::to_string(-10 * c) + R"(,"dialog":["hello )" + std::to_string(c) +
                R"(","bye"],"skins":[)";
        for (int k = 0; k < skins[c]; ++k) {
            const std::string path = "Characters/C" + std::to_string(c) + "/" + std::to_string(k);
            // The width tells which skin is shown: skin k is 1 + k pixels wide, so a sprite of
            // width 3 is skin 2.
            auto picture = engine::Texture::Create("skin", 1 + k, 1, engine::Color::White());
            const auto png = engine::EncodePng(*picture);
            w.WriteContent(path + ".png", std::string(png.begin(), png.end()));
            // The list names the picture without the ".png" that the written file carries.
            list += (k ? ",\"" : "\"") + path + "\"";
        }
        list += "]}";
    }
    w.WriteContent("Languages/zh_hans/CharacterList.json", list + "]}");
}

struct Chooser {
    CharacterChooser* chooser;
    engine::Button* skin;
    engine::Image* image;
    engine::Text* name;
    engine::Text* line;
};

// Builds the chooser with its texts, picture and skin button. Only the button is handed over
// through a field.
Chooser MakeChooser(engine::Scene& s) {
    GameObject& root = engine::CreateUIObject(s, "Chooser");
    root.AddComponent<engine::Canvas>();  // laid out every frame, as on a screen
    // The chooser gets no pointers to these texts, so it has to find them by name; renaming one
    // here would leave it unfilled.
    for (const char* n : {"Character_Name_Text", "talking-contain", "talking-containing"})
        engine::CreateUIObject(s, n, &root.transform()).AddComponent<engine::Text>();
    GameObject& picture = engine::CreateUIObject(s, "Character", &root.transform());
    auto& image = picture.AddComponent<engine::Image>();
    auto& chooser = picture.AddComponent<CharacterChooser>();
    auto& skin = engine::CreateUIObject(s, "ChangeSkin", &root.transform()).AddComponent<engine::Button>();
    skin.onClick.AddListener([&chooser] { chooser.CharacterChangeSkin(); });
    chooser.ChangeSkin = &skin;
    return {&chooser, &skin, &image, s.Find("Character_Name_Text")->GetComponent<engine::Text>(),
            s.Find("talking-containing")->GetComponent<engine::Text>()};
}

// Writes the selection to the preferences only and leaves StaticThings::profile as it was, so a
// test that follows with a load shows that the stored value is used.
void StoreSelection(int character) {
    Profile p = StaticThings::profile;
    p.SelectedCharacters = character;
    engine::PlayerPrefs::SetString("Profile", engine::ToJson(p));
}

TEST(CharacterChooser, ShowsTheSelectedCharacterAndCyclesItsSkins) {
    test::PlayWorld w;
    WriteCharacters(w);
    StoreSelection(0);
    Chooser c = MakeChooser(w.scene());
    w.Frame();
    EXPECT_EQ(c.name->text(), "C0");
    EXPECT_EQ(w.scene().Find("talking-contain")->GetComponent<engine::Text>()->text(), "C0");
    EXPECT_EQ(c.line->text(), "hello 0");
    EXPECT_TRUE(c.skin->interactable());
    ASSERT_TRUE(c.image->sprite.has_value());
    EXPECT_EQ(c.image->sprite->texture->width(), 1);
    // Character 0 has three skins, so the taps give skins 1, 2 and then 0 again, with widths 2, 3
    // and 1.
    for (int tap = 1; tap <= 3; ++tap) {
        c.skin->Press();
        EXPECT_EQ(StaticThings::CharaSkin, tap % 3);
        EXPECT_EQ(c.image->sprite->texture->width(), tap % 3 + 1);
    }

    StoreSelection(1);
    // Loads again without a new scene or frame; the name and the button's state have to change at
    // once.
    c.chooser->LoadCharater();
    EXPECT_EQ(c.name->text(), "C1");
    EXPECT_FALSE(c.skin->interactable()) << "one skin: nothing to change";
    w.Frame();  // the layout keeps the placement
    EXPECT_EQ(c.chooser->transform().localPosition().y, -10);
    EXPECT_EQ(c.chooser->transform().localScale(), (engine::Vector3{2, 2, 1}));
}

TEST(CharacterButton, PicksItsCharacterWithTheFirstSkin) {
    test::PlayWorld w;
    WriteCharacters(w);
    StoreSelection(0);
    // Skin 2 exists for character 0 but not for character 2, which has only skins 0 and 1, so
    // picking has to reset the index.
    StaticThings::CharaSkin = 2;
    GameObject& g = engine::CreateUIObject(w.scene(), "CharacterButton [2]");
    auto& own = g.AddComponent<engine::Image>();
    auto& button = g.AddComponent<CharacterButton>();
    button.id = 2;
    w.Frame();
    // The test never sets ima: the button takes the Image on its own object by the end of the
    // first frame.
    EXPECT_EQ(button.ima.Get(), &own);
    button.ChooseCharacter();
    EXPECT_EQ(StaticThings::CharaSkin, 0);
    EXPECT_EQ(StaticThings::profile.SelectedCharacters, 2);
    EXPECT_EQ(StoredProfile().SelectedCharacters, 2);
}

TEST(LoadCharacter, ShowsTheSelectionAndFallsBackWhenTheListNoLongerHasIt) {
    struct Case {
        int stored, skin;
        int shownCharacter, shownSkin;
    };
    // Characters 7 and -1 are not in the list, so character 0 is shown with skin 0, even where
    // skin 1 was stored. In the last case character 1 exists but has a single skin: the character
    // stays and only skin 4 falls back to 0.
    const Case cases[] = {{2, 1, 2, 1}, {0, 2, 0, 2}, {7, 1, 0, 0}, {-1, 0, 0, 0}, {1, 4, 1, 0}};
    for (const Case& k : cases) {
        test::PlayWorld w;
        WriteCharacters(w);
        StoreSelection(k.stored);
        // Sets the selection in memory as well as in the store, the state that ChooseCharacter
        // leaves behind.
        StaticThings::profile.SelectedCharacters = k.stored;
        StaticThings::CharaSkin = k.skin;
        GameObject& g = engine::CreateUIObject(w.scene(), "Companion");
        auto& image = g.AddComponent<engine::Image>();
        auto& load = g.AddComponent<LoadCharacter>();
        w.Frame();
        EXPECT_EQ(load.sc.name, "C" + std::to_string(k.shownCharacter)) << k.stored;
        ASSERT_TRUE(image.sprite.has_value());
        EXPECT_EQ(image.sprite->texture->width(), k.shownSkin + 1) << k.stored << "/" << k.skin;
        EXPECT_EQ(StaticThings::CharaSkin, k.shownSkin) << "the next SaveSettings stores what is shown";
        EXPECT_EQ(StaticThings::profile.SelectedCharacters, k.shownCharacter)
            << "the next profile write stores what is shown";
    }
}

}  // namespace
