// The character list, the plot catalogue and the dialogue threads, with every file they name.

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "ContentFiles.h"
#include "engine/video/VideoDecoder.h"
#include "shell/BootIntroduction.h"

using namespace contenttest;

namespace {

using Strings = std::vector<std::string>;

// The key comparisons here and below cover order as well as presence, which works because Json is
// the ordered variant and Keys returns document order.
TEST(Characters, ListPicturesAndSkins) {
    const Json list = ReadJson("Languages/zh_hans/CharacterList");
    ASSERT_EQ(Keys(list), Strings{"Clist"});
    ASSERT_GE(list["Clist"].size(), 2u);
    // These flags record whether the list holds both a character with exactly one skin and one
    // with more than one. Dropping either kind from the content fails the test even if each
    // remaining entry is well formed.
    bool single = false, several = false;
    for (const auto& c : list["Clist"]) {
        EXPECT_EQ(Keys(c), (Strings{"name", "path", "skins", "scale", "p_y", "dialog"}));
        EXPECT_FALSE(c["name"].get<std::string>().empty());
        ASSERT_FALSE(c["skins"].empty());
        single |= c["skins"].size() == 1;
        several |= c["skins"].size() > 1;
        for (const auto& s : c["skins"]) EXPECT_TRUE(Find(s.get<std::string>())) << s;
        ASSERT_FALSE(c["dialog"].empty());
        EXPECT_GT(c["scale"].get<double>(), 0.0);
    }
    EXPECT_TRUE(single);
    EXPECT_TRUE(several);
}

// Checks the catalogue in two passes: first each plot on its own, then the chapters, whose
// branches place the plots on a map. The second pass uses branch ids as indices into the plots, so
// it relies on the id check of the first.
TEST(PlotCatalogue, ShapeAndFiles) {
    const Json root = ReadJson("Languages/zh_hans/Plots/PlotInfo");
    ASSERT_EQ(Keys(root), (Strings{"Chapters", "Plots"}));
    const auto& plots = root["Plots"];
    const auto songs = SongFolders();
    ASSERT_GE(root["Chapters"].size(), 2u);
    for (std::size_t i = 0; i < plots.size(); ++i) {
        const auto& p = plots[i];
        // The optional keys are appended only when present, so the comparison accepts their
        // absence but still fixes their place: FilePath comes before Rewards, and both come after
        // Summary.
        Strings expected = {"id", "SongID", "Name", "DisplayName", "Summary"};
        if (p.contains("FilePath")) expected.push_back("FilePath");
        if (p.contains("Rewards")) expected.push_back("Rewards");
        EXPECT_EQ(Keys(p), expected);
        // Rewards and branch ids refer to plots by position, so an id that differs from its index
        // would make those references point at another plot.
        EXPECT_EQ(p["id"].get<std::size_t>(), i);
        // Fatal, because the next line indexes the song folders with this number.
        ASSERT_LT(p["SongID"].get<std::size_t>(), songs.size());
        EXPECT_TRUE(Find("Charts/" + songs[p["SongID"].get<std::size_t>()] + "/bg"));
        if (p.contains("FilePath")) {
            EXPECT_TRUE(Find("Languages/zh_hans/" + p["FilePath"].get<std::string>())) << p["FilePath"];
        }
        // A plot without Rewards yields an empty array here, so the loop is skipped.
        for (int r : p.value("Rewards", Json::array())) {
            EXPECT_GE(r, 0);
            EXPECT_LT(r, static_cast<int>(plots.size()));
        }
    }
    // Shared by all chapters, so a plot placed in two different chapters is caught as well as one
    // placed twice in the same chapter.
    std::set<int> placed;
    for (const auto& c : root["Chapters"]) {
        EXPECT_EQ(Keys(c), (Strings{"BigName", "SmallName", "ImagePath", "Summary", "Branches"}));
        EXPECT_TRUE(Find(c["ImagePath"].get<std::string>())) << c["ImagePath"];
        const auto& branches = c["Branches"];
        ASSERT_GE(branches.size(), 4u);
        for (const auto& b : branches) {
            Strings expected = {"id", "Position"};
            if (b.contains("Child")) expected.push_back("Child");
            EXPECT_EQ(Keys(b), expected);
            EXPECT_EQ(b["Position"].size(), 2u);
            EXPECT_TRUE(placed.insert(b["id"].get<int>()).second) << "plot on two nodes: " << b["id"];
            // Child holds positions within this chapter's own Branches, not plot ids, so the upper
            // bound is the number of branches.
            for (int k : b.value("Child", Json::array())) {
                EXPECT_GE(k, 0);
                EXPECT_LT(k, static_cast<int>(branches.size()));
            }
        }
        // Every node of a map is joined to the others by its lines.
        std::vector<std::set<int>> adj(branches.size());
        for (std::size_t i = 0; i < branches.size(); ++i)
            for (int k : branches[i].value("Child", Json::array())) {
                // Each line is entered in both directions, because being joined does not depend on
                // which end lists the other. If node 0 has Child [2] and node 1 has Child [2],
                // node 1 is reached from 0 through 2.
                adj[i].insert(k);
                adj[static_cast<std::size_t>(k)].insert(static_cast<int>(i));
            }
        // The walk starts at node 0, which exists because the chapter was asserted to have at
        // least four branches. A node is visited only when its insertion is new, so loops in the
        // map end.
        std::set<int> seen{0};
        std::function<void(int)> visit = [&](int n) {
            for (int k : adj[static_cast<std::size_t>(n)])
                if (seen.insert(k).second) visit(k);
        };
        visit(0);
        // Nodes opened by a player's name need no line.
        for (std::size_t i = 0; i < branches.size(); ++i)
            if (!plots[branches[i]["id"].get<std::size_t>()].contains("Rewards") && adj[i].empty()) seen.insert(static_cast<int>(i));
        // A node that no line reaches leaves seen smaller than the branch list. Nodes that have
        // neither lines nor Rewards were added above and do not count against the map.
        EXPECT_EQ(seen.size(), branches.size()) << c["BigName"];
    }
    // Insertions into placed were checked to be new, so equal sizes mean that there are as many
    // distinct placed ids as plots: none is left off the maps.
    EXPECT_EQ(placed.size(), plots.size());
}

TEST(PlotCatalogue, EveryLockedSongWithoutAPriceIsAPlotsSong) {
    // Such a song tells the player to advance the story (string line 1), which holds only if a
    // plot plays it. The introduction is opened by the title screen's first touch instead.
    const Json songs = ReadJson("ChapterList");
    const Json plots = ReadJson("Languages/zh_hans/Plots/PlotInfo")["Plots"];
    std::set<int> played;
    for (const auto& p : plots) played.insert(p["SongID"].get<int>());
    for (const auto& chapter : songs["Chapters"]) {
        for (int id : chapter["SongIDs"]) {
            const auto& song = songs["SongInfos"][static_cast<std::size_t>(id)];
            // A price gives the player another way to the song, so only songs with cost 0 need a
            // plot. The introduction is exempt for the reason given above.
            if (song["cost"].get<int>() != 0 || id == BootIntroduction::kSongID) continue;
            EXPECT_TRUE(played.contains(id)) << "song " << id << " (" << song["FilePath"].get<std::string>()
                                             << ") costs nothing, so its lock sends the player to the story, but no plot plays it";
        }
    }
}

// Computes what can be reached from plot 0 by following Rewards, then compares the remainder with
// the exact set of exceptions. A new plot that nothing rewards fails here, and so does an
// exception that becomes reachable.
TEST(PlotCatalogue, RewardsOpenTheStoryFromItsFirstPlot) {
    const Json root = ReadJson("Languages/zh_hans/Plots/PlotInfo");
    const auto& plots = root["Plots"];
    std::set<int> open{0};
    // Repeats until a pass adds nothing. If plot 0 rewards 2 and plot 2 rewards 1, the first pass
    // opens 2, the second opens 1, and the third finds nothing new and ends the loop.
    for (bool grew = true; grew;) {
        grew = false;
        // Iterates over a copy, so a pass covers just the plots that were open when it began;
        // those it opens are followed in the next pass.
        for (int p : std::set<int>(open))
            for (int r : plots[static_cast<std::size_t>(p)].value("Rewards", Json::array())) grew |= open.insert(r).second;
    }
    // All but the two plots that the plot map opens by the player's name (17 at chapter 2,
    // branch 3; 19 at chapter 2, branch 5).
    std::set<int> closed;
    for (int i = 0; i < static_cast<int>(plots.size()); ++i)
        if (!open.contains(i)) closed.insert(i);
    EXPECT_EQ(closed, (std::set<int>{17, 19}));
    // Chapters and branches count from zero here, so chapter 2 is the third one. The lines below
    // tie the two exceptions to their places on the map, and moving either node requires changing
    // this test.
    const auto& third = root["Chapters"][2]["Branches"];
    EXPECT_EQ(third[3]["id"], 17);
    EXPECT_EQ(third[5]["id"], 19);
}

/// Checks one event list of a thread; collects which features are used.
void CheckEvents(const Json& events, std::size_t sounds, std::size_t characters, bool curtainStart, std::set<std::string>& used) {
    for (std::size_t i = 0; i < events.size(); ++i) {
        const auto& e = events[i];
        SCOPED_TRACE(e.dump());
        const std::vector<std::string> order = {"CharacterTexture", "Emoji", "Sound", "imgMove", "imgScale", "imgAlpha", "CharacterName",
                                                "Content", "Title", "ShowCharacter", "WhiteScreen", "LastFor", "Effects", "Options"};
        // The cursor only moves forward through the allowed order. With Sound followed by Emoji it
        // stands at 2, finds no later Emoji and runs to the end, which fails. An unknown key does
        // the same, and the keys after it in that event then fail too.
        std::size_t at = 0;
        for (const auto& k : Keys(e)) {
            while (at < order.size() && order[at] != k) ++at;
            EXPECT_LT(at, order.size()) << "key out of order: " << k;
        }
        ASSERT_TRUE(e.contains("CharacterName"));
        ASSERT_TRUE(e.contains("Content") || e.contains("Title"));
        ASSERT_TRUE(e.contains("Sound"));
        ASSERT_TRUE(e.contains("LastFor"));
        const int sound = e["Sound"];
        // -1 means no sound; other values index the thread's Sounds list.
        EXPECT_GE(sound, -1);
        EXPECT_LT(sound, static_cast<int>(sounds));
        // The maximum with 1 lets a thread without characters still carry index 0. The unsigned
        // read turns a negative index into a huge number, which fails the bound.
        EXPECT_LT(e["CharacterTexture"].get<std::size_t>(), std::max<std::size_t>(1, characters));
        // Only the first event of a curtain is held to this; events inserted by an option are
        // passed false and may start with a timed event or a choice.
        if (curtainStart && i == 0) {
            EXPECT_EQ(e["LastFor"], -1);
            EXPECT_FALSE(e.contains("Options"));
        }
        if (e.contains("imgMove")) {
            EXPECT_EQ(e["imgMove"].size(), 6u);
            EXPECT_LE(e["imgMove"][5].get<int>(), 3);
            used.insert("move");
        }
        for (const char* k : {"imgScale", "imgAlpha"})
            if (e.contains(k)) {
                EXPECT_EQ(e[k].size(), 4u);
                EXPECT_LE(e[k][3].get<int>(), 3);
                used.insert(k);
            }
        if (e.contains("Title")) used.insert("title");
        if (e["LastFor"].get<int>() >= 0) used.insert("timed");
        if (sound >= 0) used.insert("sound");
        if (e["WhiteScreen"].get<bool>()) used.insert("white");
        if (e.contains("Options")) {
            EXPECT_GE(e["Options"].size(), 2u);
            for (const auto& o : e["Options"]) {
                EXPECT_FALSE(o["Name"].get<std::string>().empty());
                // An option without TargetEvent is valid and inserts nothing.
                if (o.contains("TargetEvent")) {
                    used.insert("inserted");
                    CheckEvents(o["TargetEvent"], sounds, characters, false, used);
                }
            }
            used.insert("choice");
        }
    }
}

// Besides checking every thread, gathers the names of the features met and compares them at the
// end with the full list, so content that stops exercising one of them fails even when each thread
// is valid.
TEST(DialogueThreads, EveryThreadPlaysAndUsesTheWholeFormat) {
    const Json root = ReadJson("Languages/zh_hans/Plots/PlotInfo");
    std::set<std::string> used;
    int threads = 0;
    for (const auto& p : root["Plots"]) {
        if (!p.contains("FilePath")) {
            // A plot with no thread is itself a case the content must contain.
            used.insert("no dialogue");
            continue;
        }
        ++threads;
        const std::string path = "Languages/zh_hans/" + p["FilePath"].get<std::string>();
        SCOPED_TRACE(path);
        const Json t = ReadJson(path);
        EXPECT_EQ(Keys(t), (Strings{"id", "summary", "Sounds", "Characters", "Targets", "Curtains", "CanSkip"}));
        for (const auto& s : t["Sounds"]) EXPECT_TRUE(Find("Sounds/" + s.get<std::string>())) << s;
        for (const auto& c : t["Characters"]) {
            ASSERT_FALSE(c["Emotions"].empty());
            for (const auto& e : c["Emotions"]) EXPECT_TRUE(Find(e.get<std::string>())) << e;
        }
        ASSERT_FALSE(t["Curtains"].empty());
        if (t["Curtains"].size() > 1) used.insert("curtains");
        for (const auto& c : t["Curtains"]) {
            EXPECT_EQ(Keys(c), (Strings{"Background", "Video", "Music", "VideoLoop", "Events"}));
            if (!c["Background"].get<std::string>().empty()) {
                EXPECT_TRUE(Find(c["Background"].get<std::string>())) << c["Background"];
            }
            if (const std::string video = c["Video"].get<std::string>(); !video.empty()) {
                // The curtain's video opens with the game's decoder at its generated size.
                const auto file = Find(video);
                // Fatal, because the path is dereferenced to open the decoder.
                ASSERT_TRUE(file) << video;
                std::string error;
                auto decoder = engine::VideoDecoder::Open(*file, video, error);
                ASSERT_TRUE(decoder) << error;
                EXPECT_EQ(decoder->width(), 480);
                EXPECT_EQ(decoder->height(), 270);
                EXPECT_NEAR(decoder->duration(), 3.0, 0.2);
                used.insert("video");
            }
            if (!c["Music"].get<std::string>().empty()) {
                EXPECT_TRUE(Find(c["Music"].get<std::string>())) << c["Music"];
                used.insert("music");
            }
            ASSERT_FALSE(c["Events"].empty());
            // The sizes of the thread's own lists are the bounds for the indices in its events.
            CheckEvents(c["Events"], t["Sounds"].size(), t["Characters"].size(), true, used);
        }
    }
    EXPECT_GE(threads, 8);
    // Compared as whole sets, so a missing feature fails. A new tag inserted anywhere above must
    // be added here too.
    EXPECT_EQ(used, (std::set<std::string>{"choice", "curtains", "imgAlpha", "imgScale", "inserted", "move", "music", "no dialogue", "sound",
                                           "timed", "title", "video", "white"}));
}

}  // namespace
