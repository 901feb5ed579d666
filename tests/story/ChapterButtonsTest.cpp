// The song-list chapter buttons, built all at once (ChapterDisplay) and one by one
// (ChapterButton), on a small scene with a three-chapter catalogue.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/GameStatics.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/HeadlessBackend.h"
#include "engine/core/SceneManager.h"
#include "engine/storage/ContentStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "state/StaticThings.h"
#include "story/ChapterButton.h"
#include "story/ChapterChoose.h"
#include "story/ChapterDisplay.h"

namespace {

using Tovarin::SongList::ClassChapters;

/// The chapter button template: a ChapterChoose, then an image and three labels.
std::shared_ptr<const engine::Template> ButtonTemplate() {
    auto t = std::make_shared<engine::Template>();
    t->name = "ChapterCard";
    t->build = [](engine::GameObject& root) {
        engine::EnsureRectTransform(root);
        root.AddComponent<ChapterChoose>();
        engine::Scene& s = root.scene();
        // The order of creation fixes the child numbers that the tests use: 0 is the picture, 1
        // Small, 2 Big and 3 Shadow. The shared text "template" shows which labels a builder left
        // alone.
        engine::CreateUIObject(s, "Picture", &root.transform()).AddComponent<engine::Image>();
        for (const char* name : {"Small", "Big", "Shadow"})
            engine::CreateUIObject(s, name, &root.transform()).AddComponent<engine::Text>().SetText("template");
    };
    return t;
}

// Shared fixture for both builders. `Builder` is the component under test and must have a
// `ChapterButtonPrefab` member. SetUp only registers the scene, so a test can still change the
// catalogue before it calls Open.
template <class Builder>
class ChapterButtonsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The catalogue is static and outlives a test, so it is reset here before it is filled and
        // again in TearDown.
        tovarin::ResetGameStatics();
        engine::ContentStore::SetCurrent(&content_);
        for (int i = 0; i < 3; ++i) {
            auto sprite = std::make_shared<engine::Sprite>();
            sprite->name = "picture" + std::to_string(i);
            content_.Register<engine::Sprite>("Chapters/" + std::to_string(i), sprite);
        }
        StaticThings::ChapterList.ChapterNum = 3;
        StaticThings::ChapterList.Chapters = {ClassChapters{"Dawn", "I", {}}, ClassChapters{"City", "II", {}},
                                              ClassChapters{"Heart", "III", {}}};
        eng_.SetTargetFrameRate(60);
        eng_.scenes().Register("Chapter", [](engine::Scene& s) {
            engine::GameObject& chap = engine::CreateUIObject(s, "Chap");
            engine::CreateUIObject(s, "Chapters", &chap.transform());
            engine::GameObject& builder = s.CreateGameObject("Builder");
            // Three different non-zero values, so a test can tell that x and y are taken over and
            // that z becomes 0.
            builder.transform().SetLocalPosition({7, 9, 4});
            builder.template AddComponent<Builder>().ChapterButtonPrefab = ButtonTemplate();
        });
    }
    void TearDown() override {
        // The scene goes first, while the content store is still set. The store pointer is then
        // cleared because `content_` dies with the fixture.
        eng_.scenes().UnloadActive();
        engine::ContentStore::SetCurrent(nullptr);
        tovarin::ResetGameStatics();
    }

    // A failed ASSERT leaves only this helper, not the test that called it. Calling Open again
    // loads the scene anew, so references taken from the earlier scene must not be kept.
    void Open() {
        ASSERT_TRUE(eng_.scenes().LoadNow("Chapter"));
        eng_.Frame();
    }
    Builder& builder() { return *eng_.activeScene().Find("Builder")->template GetComponent<Builder>(); }
    engine::Transform& chapters() { return eng_.activeScene().FindIncludingInactive("Chap/Chapters")->transform(); }
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        // Buttons that are marked for destruction but still attached are left out. Tests that must
        // count those too ask `childCount()` directly.
        for (int i = 0; i < chapters().childCount(); ++i)
            if (!chapters().GetChild(i)->gameObject().IsDestroyRequested()) names.push_back(chapters().GetChild(i)->gameObject().name);
        return names;
    }
    std::string TextOf(int button, int child) {
        return chapters().GetChild(button)->GetChild(child)->gameObject().template GetComponent<engine::Text>()->text();
    }
    void RunFor(double seconds) {
        // Frames are whole, so the clock stops at `until` or up to one frame past it. The small
        // slack in the loop keeps rounding in the summed frame times from adding an extra frame.
        const double until = engine::Time::time() + seconds;
        while (engine::Time::time() < until - 1e-9) eng_.Frame();
    }

    // The folder is not meant to exist: the pictures come from Register alone. The store is
    // declared before the engine so that it is destroyed after it.
    engine::ContentStore content_{std::filesystem::path("no-such-content-folder")};
    engine::Engine eng_{std::make_unique<engine::HeadlessBackend>()};
};

using DisplayTest = ChapterButtonsTest<ChapterDisplay>;
using ButtonTest = ChapterButtonsTest<ChapterButton>;

TEST_F(DisplayTest, BuildsEveryChapterAtOnceWithItsIdPictureNamesAndTheBuildersPlace) {
    Open();
    ASSERT_EQ(Names(), (std::vector<std::string>{"Chapter1", "Chapter2", "Chapter3"}));
    // ClassChapters takes the big name first, so {"Dawn", "I"} puts "I" in child 1 and "Dawn" in
    // child 2.
    const std::vector<std::string> small{"I", "II", "III"}, big{"Dawn", "City", "Heart"};
    for (int i = 0; i < 3; ++i) {
        engine::GameObject& button = chapters().GetChild(i)->gameObject();
        SCOPED_TRACE(button.name);
        EXPECT_EQ(button.GetComponent<ChapterChoose>()->ID, i);
        const auto& picture = button.transform().GetChild(0)->gameObject().GetComponent<engine::Image>()->sprite;
        ASSERT_TRUE(picture.has_value());
        EXPECT_EQ(picture->name, "picture" + std::to_string(i));
        EXPECT_EQ(TextOf(i, 1), small[static_cast<std::size_t>(i)]);
        EXPECT_EQ(TextOf(i, 2), big[static_cast<std::size_t>(i)]);
        EXPECT_EQ(TextOf(i, 3), "template") << "only the one-by-one builder fills child 3";
        const engine::Vector3 p = button.transform().localPosition();
        EXPECT_FLOAT_EQ(p.x, 7);
        EXPECT_FLOAT_EQ(p.y, 9);
        EXPECT_FLOAT_EQ(p.z, 0);
    }
    EXPECT_EQ(builder().sprite->name, "picture2") << "the picture loaded last";
}

TEST_F(DisplayTest, BuildsTheChaptersChapterNumAsksForThatExist) {
    struct Case {
        int chapterNum;
        std::size_t buttons;
    };
    // The count is limited at both ends: 5 with three chapters listed gives 3 buttons, and -1
    // gives none. Each pass loads the scene again, so buttons do not add up from case to case.
    for (Case c : {Case{0, 0}, Case{2, 2}, Case{5, 3}, Case{-1, 0}}) {
        StaticThings::ChapterList.ChapterNum = c.chapterNum;
        Open();
        EXPECT_EQ(Names().size(), c.buttons) << "ChapterNum " << c.chapterNum;
    }
}

TEST_F(DisplayTest, AChapterWithoutAPictureKeepsTheTemplatesImage) {
    StaticThings::ChapterList.Chapters.push_back(ClassChapters{"Extra", "IV", {}});  // no "Chapters/3"
    StaticThings::ChapterList.ChapterNum = 4;
    Open();
    ASSERT_EQ(Names().size(), 4u);
    EXPECT_FALSE(chapters().GetChild(3)->GetChild(0)->gameObject().GetComponent<engine::Image>()->sprite.has_value())
        << "not the picture of the chapter before";
    EXPECT_EQ(TextOf(3, 1), "IV");
}

TEST_F(DisplayTest, AChapterClickWithoutATransitionCoverChangesNothing) {
    Open();
    // The click is on chapter 2, so a wrongly stored choice would show up as 2 instead of 0.
    StaticThings::chosenChapterID = 0;
    chapters().GetChild(2)->gameObject().GetComponent<ChapterChoose>()->OnClick();
    eng_.Frame();
    EXPECT_EQ(StaticThings::chosenChapterID, 0) << "no chapter is chosen that no screen change follows";
    EXPECT_EQ(eng_.activeScene().name(), "Chapter");
}

TEST_F(ButtonTest, ShowsTheButtonsATenthOfASecondApartWithTheTitleTwice) {
    Open();
    EXPECT_TRUE(Names().empty()) << "nothing before CreateChapters";
    builder().CreateChapters();
    EXPECT_EQ(Names(), std::vector<std::string>{"Chapter1"}) << "the first button at once";
    // Starts with 0 for the first button, which is there before any frame runs. The loop then
    // notes the time at which the count grows, and gives up after one second.
    std::vector<double> shownAt{0};
    const double start = engine::Time::time();
    while (shownAt.size() < 3 && engine::Time::time() < start + 1) {
        eng_.Frame();
        if (Names().size() > shownAt.size()) shownAt.push_back(engine::Time::time() - start);
    }
    ASSERT_EQ(shownAt.size(), 3u);
    // A button can only appear on a frame, so the tolerance is one and a half frames, or 25 ms.
    EXPECT_NEAR(shownAt[1], 0.1, 1.5 / 60);
    EXPECT_NEAR(shownAt[2], 0.2, 1.5 / 60);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Chapter1", "Chapter2", "Chapter3"}));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(chapters().GetChild(i)->gameObject().GetComponent<ChapterChoose>()->ID, i);
        EXPECT_EQ(TextOf(i, 3), TextOf(i, 2));
    }
    EXPECT_EQ(builder().buttons().size(), 3u);
    EXPECT_FALSE(builder().isGenerating());
}

TEST_F(ButtonTest, DeleteAllChapterRemovesTheButtonsAFifthOfASecondLater) {
    Open();
    builder().CreateChapters();
    // The third button is due at 0.2 s, so 0.3 s covers the whole build.
    RunFor(0.3);
    ASSERT_EQ(Names().size(), 3u);
    builder().DeleteAllChapter();
    // The builder forgets its buttons at once, while their objects stay in the scene for another
    // 0.2 s.
    EXPECT_TRUE(builder().buttons().empty());
    // This asks for 0.175 s, or 10.5 frames, which becomes 11 whole frames (0.183 s). The three
    // frames that follow reach 0.233 s, so the two checks stand on either side of 0.2 s.
    RunFor(0.2 - 1.5 / 60);
    EXPECT_EQ(chapters().childCount(), 3) << "still shown before 0.2 s";
    RunFor(3.0 / 60);
    EXPECT_EQ(chapters().childCount(), 0);

    builder().CreateChapters();  // and they can be made again
    RunFor(0.3);
    EXPECT_EQ(Names().size(), 3u);
}

TEST_F(ButtonTest, ASecondCreateWhileBuildingAndADeleteWhileBuildingLeaveNoStrayButtons) {
    Open();
    builder().CreateChapters();
    // This call comes while the first routine still waits to make its second button. If both ran,
    // there would be more than three buttons.
    builder().CreateChapters();
    RunFor(0.5);
    EXPECT_EQ(Names().size(), 3u) << "one routine at a time";

    builder().DeleteAllChapter();
    // Lets the delayed removal finish, so the next build starts from an empty parent.
    RunFor(0.3);
    builder().CreateChapters();
    RunFor(0.05);  // one button made, the routine waits
    ASSERT_EQ(Names().size(), 1u);
    builder().DeleteAllChapter();
    // Long enough for the removal at 0.2 s and for the two buttons that a routine still running
    // would have added.
    RunFor(0.5);
    EXPECT_EQ(chapters().childCount(), 0) << "the routine stopped with the delete";
    EXPECT_TRUE(builder().buttons().empty());
}

}  // namespace
