/*
 * Drives sliders, toggles and scrollbars both from code and through simulated touches, and checks
 * the resulting values, notifications and visuals. Controls are built under a canvas with fixed
 * pixel rectangles, so each touch position maps to a value that can be worked out by hand. A touch
 * is queued first and takes effect when a frame runs, so the tests call Frame after each one
 * before they look at the control. The anchors of the fill and handle rectangles show how a value
 * is drawn.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "UITestWorld.h"
#include "engine/core/Log.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

using namespace engine;
using engine::testing::UIWorld;

namespace {

// One range, one input and the value the slider must then hold. min may be greater than max, which
// describes a reversed range.
struct SliderCase {
    float min, max;
    bool whole;
    float input, expected;
};

// Halves round away from zero: 3.5 gives 4 and -2.5 gives -3. The result must still lie inside the
// range, so 2.5 in 0.5..2.5 becomes 2 and not 3. Between 0.2 and 0.8 there is no whole number at
// all, and the slider falls back to its minimum.
TEST(Slider, ClampsToTheRangeAndRoundsWholeNumbers) {
    const SliderCase cases[] = {
        {0, 1, false, 0.5f, 0.5f},   {0, 1, false, 1.5f, 1},      {0, 1, false, -2, 0},
        {0, 10, true, 3.4f, 3},      {0, 10, true, 3.5f, 4},      {0, 10, true, 9.6f, 10},
        {0, 10, true, 11, 10},       {0, 10, true, -0.4f, 0},     {-5, 5, true, -2.5f, -3},
        {0.5f, 2.5f, true, 0.6f, 1}, {0.5f, 2.5f, true, 0.5f, 1}, {0.5f, 2.5f, true, 2.5f, 2},
        {10, 0, false, 12, 10},      {10, 0, false, 5, 5},        {0.2f, 0.8f, true, 0.5f, 0.2f},
    };
    UIWorld w;
    GameObject& g = CreateUIObject(w.scene(), "Slider");
    Slider& s = g.AddComponent<Slider>();
    for (const SliderCase& c : cases) {
        // The same slider serves every case, and a new limit may re-clamp the value left from the
        // previous one. The input therefore has to be set last.
        s.SetMinValue(c.min);
        s.SetMaxValue(c.max);
        s.SetWholeNumbers(c.whole);
        s.SetValue(c.input);
        EXPECT_FLOAT_EQ(s.value(), c.expected) << c.min << ".." << c.max << (c.whole ? " whole " : " ") << c.input;
    }
    s.SetMinValue(10);
    s.SetMaxValue(0);
    s.SetWholeNumbers(false);
    // Normalised, this is (2 - 10) / (0 - 10) = 0.8.
    s.SetValue(2);
    EXPECT_FLOAT_EQ(s.normalizedValue(), 0.8f) << "a reversed range runs from min to max";
}

// Listeners hear of a change only when the stored value differs afterwards, whether SetValue or a
// new limit caused it. The expected list is thus 4.4, then 7 from rounding 7.2, then 5 from
// lowering the maximum; the silent change to 6 is missing from it.
TEST(Slider, NotifiesOnlyRealChangesAndIgnoresBadInput) {
    UIWorld w;
    GameObject& g = CreateUIObject(w.scene(), "Volume");
    Slider& s = g.AddComponent<Slider>();
    std::vector<float> seen;
    s.onValueChanged.AddListener([&seen](float v) { seen.push_back(v); });
    s.SetMaxValue(10);
    s.SetValue(4.4f);
    s.SetValue(4.4f);           // unchanged
    s.SetValueWithoutNotify(6);
    s.SetWholeNumbers(true);    // 6 stays 6
    s.SetValue(7.2f);           // rounds to 7
    s.SetMaxValue(5);           // re-clamps 7 to 5
    LogCapture log;
    // NaN is refused: the value stays 5, no listener is called, and the log names the object.
    s.SetValue(NAN);
    EXPECT_EQ(seen, (std::vector<float>{4.4f, 7, 5}));
    EXPECT_FLOAT_EQ(s.value(), 5);
    EXPECT_TRUE(log.Contains("\"Volume\""));
}

// A slider on a track from x = 100 to x = 500 with whole values from 0 to 100, so 4 pixels make
// one unit. The fill sits in an area stretched over the track.
struct SliderWorld {
    UIWorld w;
    Slider* slider = nullptr;
    RectTransform* fill = nullptr;

    SliderWorld() {
        Canvas& canvas = w.AddCanvas("Canvas");
        Image& track = w.AddImage("Slider", canvas.transform(), {100, 100, 400, 40});
        slider = &track.gameObject().AddComponent<Slider>();
        GameObject& area = CreateUIObject(w.scene(), "FillArea", &track.transform());
        area.GetComponent<RectTransform>()->StretchToParent();
        GameObject& f = CreateUIObject(w.scene(), "Fill", &area.transform());
        fill = f.GetComponent<RectTransform>();
        // With no size of its own, the fill is sized by its anchors alone, and these are what the
        // slider moves.
        fill->SetSizeDelta({0, 0});
        slider->fillRect = fill;
        slider->SetMaxValue(100);
        slider->SetWholeNumbers(true);
        // Runs one frame so that the layout is in place before a test sends its first touch.
        w.Frame();
    }
};

// The value is the pointer's share of the track: (200 - 100) / 400 gives 25, and x = 399 gives
// 74.75, rounded to 75. Positions beyond the track are clamped to the nearest end.
TEST(Slider, PressAndDragSetTheValueFromThePointer) {
    SliderWorld sw;
    UIWorld& w = sw.w;
    Slider& s = *sw.slider;
    w.Touch(0, TouchPhase::Began, {200, 120});  // a quarter along the track
    w.Frame();
    EXPECT_FLOAT_EQ(s.value(), 25);
    w.Touch(0, TouchPhase::Moved, {203, 120});  // follows at once: no drag threshold
    w.Frame();
    EXPECT_FLOAT_EQ(s.value(), 26);  // 25.75 rounded
    w.Touch(0, TouchPhase::Moved, {399, 300});  // off the slider vertically still drags
    w.Frame();
    EXPECT_FLOAT_EQ(s.value(), 75);
    w.Touch(0, TouchPhase::Moved, {900, 120});
    w.Frame();
    EXPECT_FLOAT_EQ(s.value(), 100);
    EXPECT_EQ(sw.fill->anchorMax(), (Vector2{1, 1}));
    w.Touch(0, TouchPhase::Ended, {900, 120});
    w.Frame();

    s.SetValue(40);
    EXPECT_FLOAT_EQ(sw.fill->anchorMax().x, 0.4f);
    auto fillCorners = sw.fill->GetWorldCorners();
    EXPECT_NEAR(fillCorners[2].x, 100 + 160, 1e-3f) << "the fill covers 40% of the track";

    // Turning the direction keeps the value at 40 but draws it from the right, so the fill now
    // starts at 1 - 0.4 = 0.6. The tap at a quarter of the track then means 75 instead of 25.
    s.SetDirection(SliderDirection::RightToLeft);
    EXPECT_FLOAT_EQ(sw.fill->anchorMin().x, 0.6f);
    w.Tap({200, 120});
    EXPECT_FLOAT_EQ(s.value(), 75);

    s.SetInteractable(false);
    w.Tap({450, 120});
    EXPECT_FLOAT_EQ(s.value(), 75);
}

// The toggles lie 200 pixels apart and are 100 wide, so taps at x = 250 and x = 450 hit the second
// and the third. While allowSwitchOff is not set, the group refuses to let its active toggle go
// off, by touch or from code.
TEST(Toggle, GroupKeepsOneOnAndReportsEveryChange) {
    UIWorld w;
    Canvas& canvas = w.AddCanvas("Canvas");
    GameObject& groupObj = CreateUIObject(w.scene(), "Difficulty", &canvas.transform());
    ToggleGroup& group = groupObj.AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    std::vector<std::string> log;
    for (int i = 0; i < 3; ++i) {
        std::string name = "T";
        name += std::to_string(i);
        Image& img = w.AddImage(name, canvas.transform(), {i * 200.0f, 0, 100, 100});
        Toggle& t = img.gameObject().AddComponent<Toggle>();
        Image& check = w.AddImage("Check", img.transform(), {0, 0, 50, 50});
        t.graphic = &check;
        t.SetGroup(&group);
        // Captures i by value, since the listener outlives the loop round; log is captured by
        // reference and collects the calls in order.
        t.onValueChanged.AddListener([&log, i](bool on) { log.push_back(std::to_string(i) + (on ? "+" : "-")); });
        toggles.push_back(&t);
    }
    toggles[0]->SetIsOn(true);
    w.Frame();
    EXPECT_TRUE(toggles[0]->graphic->enabled());
    EXPECT_FALSE(toggles[1]->graphic->enabled());

    w.Tap({250, 50});  // T1
    EXPECT_FALSE(toggles[0]->isOn());
    EXPECT_TRUE(toggles[1]->isOn());
    EXPECT_FALSE(toggles[0]->graphic->enabled());
    w.Tap({250, 50});  // the one that is on cannot be switched off
    EXPECT_TRUE(toggles[1]->isOn());
    toggles[1]->SetIsOn(false);  // not from code either
    EXPECT_TRUE(toggles[1]->isOn());
    EXPECT_EQ(group.ActiveToggles(), (std::vector<Toggle*>{toggles[1]}));
    // The toggle that loses its place reports before the new one does, and the two refused
    // attempts leave no entry.
    EXPECT_EQ(log, (std::vector<std::string>{"0+", "0-", "1+"}));

    group.allowSwitchOff = true;
    w.Tap({250, 50});
    EXPECT_FALSE(group.AnyTogglesOn());

    toggles[2]->SetGroup(nullptr);  // alone, it simply flips
    toggles[2]->SetIsOn(true);
    // Switching on a member of the group must not affect the toggle that has left it.
    toggles[0]->SetIsOn(true);
    EXPECT_TRUE(toggles[2]->isOn());
    w.Tap({450, 50});
    EXPECT_FALSE(toggles[2]->isOn());
    toggles[2]->SetInteractable(false);
    w.Tap({450, 50});
    EXPECT_FALSE(toggles[2]->isOn());
}

// The handle takes up 0.2 of the track and the value moves it over the remaining 0.8. At 0.5 it
// starts at 0.5 * 0.8 = 0.4 and ends at 0.6.
TEST(Scrollbar, SnapsToStepsAndDragsItsHandle) {
    UIWorld w;
    Canvas& canvas = w.AddCanvas("Canvas");
    Image& track = w.AddImage("Bar", canvas.transform(), {100, 100, 500, 20});
    Scrollbar& bar = track.gameObject().AddComponent<Scrollbar>();
    GameObject& area = CreateUIObject(w.scene(), "Area", &track.transform());
    area.GetComponent<RectTransform>()->StretchToParent();
    GameObject& handle = CreateUIObject(w.scene(), "Handle", &area.transform());
    RectTransform& hrt = *handle.GetComponent<RectTransform>();
    hrt.SetSizeDelta({0, 0});
    handle.AddComponent<Image>();
    bar.handleRect = &hrt;
    bar.SetSize(0.2f);
    bar.SetValue(0.5f);
    EXPECT_NEAR(hrt.anchorMin().x, 0.4f, 1e-6f);
    EXPECT_NEAR(hrt.anchorMax().x, 0.6f, 1e-6f);

    // Five steps allow 0, 0.25, 0.5, 0.75 and 1. The nearest one is taken: 0.3 * 4 = 1.2 rounds to
    // 1, giving 0.25, and 0.4 * 4 = 1.6 rounds to 2, giving 0.5.
    bar.SetNumberOfSteps(5);
    bar.SetValue(0.3f);
    EXPECT_FLOAT_EQ(bar.value(), 0.25f);
    bar.SetValue(0.4f);
    EXPECT_FLOAT_EQ(bar.value(), 0.5f);
    bar.SetValue(7);
    EXPECT_FLOAT_EQ(bar.value(), 1);
    bar.SetNumberOfSteps(0);

    // Grab the handle off-centre (its centre is at x = 100 + 500 * 0.9 = 550) and drag it left.
    w.Frame();
    w.Touch(0, TouchPhase::Began, {560, 110});
    w.Frame();
    EXPECT_FLOAT_EQ(bar.value(), 1) << "pressing the handle does not move it";
    // The grab was 10 pixels right of the centre, and that offset is kept during the drag. The
    // start at 0.4, divided by the free 0.8, gives the value 0.5.
    w.Touch(0, TouchPhase::Moved, {360, 110});
    w.Frame();
    EXPECT_NEAR(bar.value(), 0.5f, 1e-5f);  // centre at 350: start 0.4 of the track
    w.Touch(0, TouchPhase::Ended, {360, 110});
    w.Frame();
    w.Tap({150, 110});  // on the track left of the handle: jumps there, clamped at 0
    EXPECT_FLOAT_EQ(bar.value(), 0);
}

}  // namespace
