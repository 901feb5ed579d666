// Cost of the UI per frame: hit-testing, the canvas layout pass, a whole engine frame with
// fingers on the screen, and text work (rich-text parsing and line breaking).
//
// The screens are shaped like the game's menus: a canvas of panels, each a column of rows with
// a background, an icon, a label and a button.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/HeadlessBackend.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIEventSystem.h"
#include "engine/ui/UIRaycaster.h"

using namespace engine;

namespace {

// Owns one engine with a ready-built menu, so a benchmark needs just this one object. The engine
// owns the headless backend; backend is a plain pointer kept for injecting touches and is valid as
// long as the engine lives.
struct Menu {
    HeadlessBackend* backend;
    Engine engine;
    UIEventSystem& events;

    explicit Menu(int rows) : Menu(std::make_unique<HeadlessBackend>(1080, 2340), rows) {}

private:
    // Fields initialise in declaration order, and this relies on it: backend takes the raw pointer
    // while b still holds it, then engine takes ownership, then events is created from the
    // finished engine. With engine declared before backend, the pointer would be null.
    Menu(std::unique_ptr<HeadlessBackend> b, int rows)
        : backend(b.get()), engine(std::move(b)), events(engine.AddService<UIEventSystem>(engine)) {
        Scene& s = engine.activeScene();
        GameObject& root = CreateUIObject(s, "Canvas");
        root.AddComponent<Canvas>();
        root.AddComponent<CanvasScaler>();
        const int panels = 4;
        for (int p = 0; p < panels; ++p) {
            GameObject& panel = CreateUIObject(s, "Panel" + std::to_string(p), &root.transform());
            RectTransform& prt = *panel.GetComponent<RectTransform>();
            // Panel p is anchored to its own quarter of the parent's width over the full height: p
            // = 1 runs from 0.25 to 0.5.
            prt.SetAnchors({0.25f * static_cast<float>(p), 0}, {0.25f * static_cast<float>(p + 1), 1});
            prt.SetSizeDelta({-20, -20});
            panel.AddComponent<Image>();
            auto& column = panel.AddComponent<VerticalLayoutGroup>();
            column.spacing = 4;
            column.childControlWidth = column.childForceExpandWidth = true;
            // Integer division: 40 rows give 10 in each of the four panels, while 42 would also
            // give 10. Keep row counts multiples of 4 so that the numbers derived from them stay
            // right.
            for (int r = 0; r < rows / panels; ++r) {
                GameObject& row = CreateUIObject(s, "Row", &panel.transform());
                row.GetComponent<RectTransform>()->SetSizeDelta({0, 60});
                row.AddComponent<Image>();
                row.AddComponent<Button>();
                GameObject& icon = CreateUIObject(s, "Icon", &row.transform());
                icon.GetComponent<RectTransform>()->SetSizeDelta({48, 48});
                icon.AddComponent<Image>().raycastTarget = false;
                GameObject& label = CreateUIObject(s, "Label", &row.transform());
                label.GetComponent<RectTransform>()->StretchToParent(60, 0, 0, 0);
                label.AddComponent<Text>().SetText("<b>曲目</b> Song " + std::to_string(r));
            }
        }
        // One frame runs before the caller's timed loop, so first-frame work stays out of the
        // measurement.
        engine.Frame();
    }
};

void BM_RaycastAll(benchmark::State& state) {
    Menu m(static_cast<int>(state.range(0)));
    Scene& s = m.engine.activeScene();
    Vector2 p{400, 2000};  // over a panel, a row, its label
    for (auto _ : state) benchmark::DoNotOptimize(UIRaycastAll(s, p));
    // Three graphics a row (background, icon, label) plus the four panel backgrounds: 40 rows give
    // 124. Change this when Menu gains or loses a graphic.
    state.counters["graphics"] = static_cast<double>(state.range(0) * 3 + 4);
}
BENCHMARK(BM_RaycastAll)->Arg(40)->Arg(200)->Arg(1000);

void BM_LayoutPass(benchmark::State& state) {
    Menu m(static_cast<int>(state.range(0)));
    Scene& s = m.engine.activeScene();
    // Nothing in the scene changes between iterations, so this is the cost of a forced pass over
    // an unchanged tree.
    for (auto _ : state) Canvas::ForceUpdateCanvases(s);
}
BENCHMARK(BM_LayoutPass)->Arg(40)->Arg(200)->Arg(1000);

// A whole frame with five fingers held and moving over the menu (layout, raycasts, drags).
void BM_FrameWithFiveFingers(benchmark::State& state) {
    Menu m(static_cast<int>(state.range(0)));
    // Fingers 0 to 4 go down at x = 100, 300, 500, 700 and 900. The untimed frame below takes in
    // the presses before the first move is injected.
    for (int f = 0; f < 5; ++f) m.backend->Inject(TouchEvent{f, TouchPhase::Began, {100.0f + 200 * f, 1500}});
    m.engine.Frame();
    float y = 1500;
    for (auto _ : state) {
        // Steps through 1501 to 1601, then back to 1500, so y differs from the previous frame's
        // every time and the moves are real ones.
        y = y > 1600 ? 1500 : y + 1;
        for (int f = 0; f < 5; ++f) m.backend->Inject(TouchEvent{f, TouchPhase::Moved, {100.0f + 200 * f, y}});
        m.engine.Frame();
    }
}
BENCHMARK(BM_FrameWithFiveFingers)->Arg(40)->Arg(200);

void BM_ParseRichText(benchmark::State& state) {
    const std::string text =
        "<b>判定</b>：<color=#FFCC00>大成功 PERFECT</color> x<b>128</b> <color=#FF000080>(-3ms)</color> 连击 Combo";
    for (auto _ : state) benchmark::DoNotOptimize(ParseRichText(text));
    // size() counts bytes, not characters, so a Chinese character weighs three in UTF-8.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseRichText);

void BM_TextLayoutWrapped(benchmark::State& state) {
    Menu m(4);
    GameObject& g = CreateUIObject(m.engine.activeScene(), "Story");
    g.GetComponent<RectTransform>()->SetSizeDelta({600, 2000});
    Text& t = g.AddComponent<Text>();
    std::string para;
    for (int i = 0; i < 8; ++i) para += "The <b>moon</b> rose over the <color=#88CCFF>river</color>. 月亮从河上升起。";
    t.SetText(para);
    // The rect is read once, outside the loop, so the timing covers LayoutInRect alone.
    Rect r = t.rectTransform().rect();
    for (auto _ : state) benchmark::DoNotOptimize(t.LayoutInRect(r));
}
BENCHMARK(BM_TextLayoutWrapped);

// The same text laid out once per frame by the drawing code: answered from the cache.
void BM_TextLayoutCached(benchmark::State& state) {
    Menu m(4);
    GameObject& g = CreateUIObject(m.engine.activeScene(), "Story");
    g.GetComponent<RectTransform>()->SetSizeDelta({600, 2000});
    Text& t = g.AddComponent<Text>();
    t.SetText("The <b>moon</b> rose over the <color=#88CCFF>river</color>. 月亮从河上升起。");
    for (auto _ : state) benchmark::DoNotOptimize(&t.Layout());
}
BENCHMARK(BM_TextLayoutCached);

}  // namespace

BENCHMARK_MAIN();
