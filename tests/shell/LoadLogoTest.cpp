// The title background: one picture per frame, 2, 3, ..., 166, 1, 2, ... from the first frame,
// and a missing picture hides the display for its frame instead of drawing a plain rect.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "shell/LoadLogo.h"
#include "shell/ShellWorld.h"

namespace {

class LoadLogoTest : public ::testing::Test {
protected:
    /// Registers pictures 1..166 except `missing`, each a sprite named by its number.
    void Register(int missing = 0) {
        for (int k = 1; k <= LoadLogo::kFrames; ++k) {
            if (k == missing) continue;
            auto sprite = std::make_shared<engine::Sprite>(engine::Sprite::Create(engine::Texture::Create("t", 2, 2)));
            sprite->name = std::to_string(k);
            world_.runtime().content().Register<engine::Sprite>(LoadLogo::PicturePath(k), sprite);
        }
    }
    void Open() {
        world_.Show([](engine::Scene& s) {
            engine::GameObject& g = engine::CreateUIObject(s, "BackGround");
            g.AddComponent<engine::Image>();
            g.AddComponent<LoadLogo>();
        });
    }
    engine::Image& image() { return *world_.scene().Find("BackGround")->GetComponent<engine::Image>(); }
    std::string Shown() { return image().enabled() && image().sprite ? image().sprite->name : "none"; }

    shelltest::ShellWorld world_;
};

TEST_F(LoadLogoTest, ShowsOnePicturePerFrameStartingWithTheSecondAndLoops) {
    Register();
    Open();  // runs the first frame
    std::vector<std::string> shown{Shown()};
    for (int i = 0; i < LoadLogo::kFrames + 1; ++i) {
        world_.Frame();
        shown.push_back(Shown());
    }
    std::vector<std::string> expected;
    for (int k = 2; k <= LoadLogo::kFrames; ++k) expected.push_back(std::to_string(k));
    expected.insert(expected.end(), {"1", "2", "3"});
    EXPECT_EQ(shown, expected);
}

TEST_F(LoadLogoTest, AMissingPictureHidesTheDisplayForItsFrameOnly) {
    Register(/*missing=*/3);
    Open();
    EXPECT_EQ(Shown(), "2");
    world_.Frame();
    EXPECT_EQ(Shown(), "none");
    EXPECT_FALSE(world_.scene().Find("BackGround")->GetComponent<LoadLogo>()->LogoList[3]);
    world_.Frame();
    EXPECT_EQ(Shown(), "4");
}

}  // namespace
