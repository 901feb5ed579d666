/*
 * Builds small menus in a headless engine and clicks them by name through ClickUIObject, then
 * compares its report with what the buttons really received. Each test owns its own world. The
 * click counters are the independent witness: the report must agree with them, both when a click
 * lands and when something prevents it.
 */
#include <gtest/gtest.h>

#include "UITestWorld.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITestDriver.h"

using namespace engine;
using engine::testing::UIWorld;

namespace {

// The button listeners keep the addresses of play and quit, so a Menu has to stay where it was
// built.
struct Menu {
    UIWorld w;
    int play = 0, quit = 0;
    Button* playButton = nullptr;
    Button* quitButton = nullptr;

    Menu() : w(1080, 2340) {
        Canvas& canvas = w.AddCanvas("Canvas");
        playButton = &w.AddButton("Play", canvas.transform(), {340, 1000, 400, 150}, &play);
        // The label fills the button and lies on top of it, so a click on Play first meets the
        // label and has to reach the button through its parent.
        GameObject& label = CreateUIObject(w.scene(), "Label", &playButton->transform());
        label.GetComponent<RectTransform>()->StretchToParent();
        label.AddComponent<Text>().SetText("开始");
        quitButton = &w.AddButton("Quit", canvas.transform(), {340, 600, 400, 150}, &quit);
        w.Frame();
    }
};

TEST(ClickUIObject, ClicksByNameOrPathThroughRealInput) {
    Menu m;
    UIClickReport r = ClickUIObject(m.w.engine, "Play");
    EXPECT_TRUE(r.found);
    EXPECT_TRUE(r.clicked) << r.message;
    EXPECT_EQ(m.play, 1);
    // The centre of Play: 340 + 400 / 2 = 540 and 1000 + 150 / 2 = 1075.
    EXPECT_EQ(r.screenPoint, (Vector2{540, 1075}));
    EXPECT_EQ(r.topmost.Get(), m.w.scene().Find("Canvas/Play/Label"));

    r = ClickUIObject(m.w.engine, "Canvas/Play/Label", 4);  // a child clicks its button
    EXPECT_TRUE(r.clicked) << r.message;
    EXPECT_EQ(r.clickedObject.Get(), &m.playButton->gameObject());
    EXPECT_EQ(m.play, 2);
    EXPECT_EQ(m.quit, 0);
}

TEST(ClickUIObject, ReportsWhyNothingWasClicked) {
    Menu m;
    LogCapture log;
    UIClickReport r = ClickUIObject(m.w.engine, "Settings");
    EXPECT_FALSE(r.found);
    EXPECT_NE(r.message.find("Settings"), std::string::npos);

    m.quitButton->SetInteractable(false);
    r = ClickUIObject(m.w.engine, "Quit");
    EXPECT_TRUE(r.found);
    EXPECT_FALSE(r.clicked);
    EXPECT_EQ(m.quit, 0);
    EXPECT_NE(r.message.find("not interactable"), std::string::npos) << r.message;

    // Something on top takes the click: the report names it.
    m.quitButton->SetInteractable(true);
    int cover = 0;
    // Sorting order 10 puts this canvas above the menu's 0, and its button spans the whole 1080 x
    // 2340 screen.
    Canvas& popup = m.w.AddCanvas("Popup", 10);
    m.w.AddButton("Dialog", popup.transform(), {0, 0, 1080, 2340}, &cover);
    m.w.Frame();
    r = ClickUIObject(m.w.engine, "Quit");
    EXPECT_FALSE(r.clicked);
    // The click was really delivered, only to the cover.
    EXPECT_EQ(cover, 1);
    EXPECT_NE(r.message.find("Dialog"), std::string::npos) << r.message;
    EXPECT_TRUE(log.Contains("Dialog"));

    // Quit still exists, but x = 5000 is far beyond the 1080 wide screen, and that counts as not
    // found.
    m.quitButton->GetComponent<RectTransform>()->SetAnchoredPosition({5000, 0});
    r = ClickUIObject(m.w.engine, "Quit");
    EXPECT_FALSE(r.found);
    EXPECT_NE(r.message.find("off the screen"), std::string::npos);
}

TEST(ClickUIObject, AClickThatLoadsTheNextSceneStillCounts) {
    UIWorld w;
    w.engine.scenes().Register("Title", [](Scene& s) {
        GameObject& c = CreateUIObject(s, "Canvas");
        c.AddComponent<Canvas>();
        GameObject& start = CreateUIObject(s, "Start", &c.transform());
        start.AddComponent<Image>();
        start.AddComponent<Button>().onClick.AddListener([] { Scenes::LoadScene("Select"); });
    });
    w.engine.scenes().Register("Select", [](Scene&) {});
    w.engine.scenes().LoadNow("Title");
    w.Frame();
    // The listener replaces the active scene during the click, so the report has to stay valid
    // although Start's scene is no longer active. The load is complete by the time the call
    // returns.
    UIClickReport r = ClickUIObject(w.engine, "Start");
    EXPECT_TRUE(r.clicked) << r.message;
    EXPECT_EQ(w.scene().name(), "Select");
}

}  // namespace
