/*
 * Builds a canvas with the controls that Setable and ToggleAnim work on, without the look of the
 * full screen. BuildPanel creates the sliders, labels and switches through the small helpers and
 * adds Setable after them. Setable is handed no references here and the tests fetch controls by
 * name, so the object names are part of the contract.
 */
#pragma once
// The settings screen's controls built bare, for the component tests: the six sliders with
// the game's ranges, the four labels, and the three switches with their knobs, plus a
// Setable. The scene's toggles start as `togglesOn` says (the scene's own state).

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "settings/ButtonController.h"
#include "settings/Setable.h"
#include "settings/ToggleAnim.h"
#include "state/SettingsRanges.h"

namespace settingstest {

// The two ends of a knob's travel; only x differs, so tests compare x alone.
inline constexpr engine::Vector3 kKnobOff{-20, 0, 0};
inline constexpr engine::Vector3 kKnobOn{20, 0, 0};

inline engine::GameObject& UiChild(engine::Scene& s, const char* name, engine::Transform& parent) {
    engine::GameObject& g = s.CreateGameObject(name, &parent);
    g.AddComponent<engine::RectTransform>();
    return g;
}

// Takes limits and whole-number mode from the range, so the tests meet the same ends as the game.
inline engine::Slider& AddSlider(engine::Scene& s, const char* name, engine::Transform& parent, const SettingRange& r) {
    auto& slider = UiChild(s, name, parent).AddComponent<engine::Slider>();
    slider.SetMinValue(r.min);
    slider.SetMaxValue(r.max);
    slider.SetWholeNumbers(r.wholeNumbers);
    return slider;
}

inline engine::Toggle& AddSwitch(engine::Scene& s, const char* name, engine::Transform& parent, bool on) {
    engine::GameObject& g = UiChild(s, name, parent);
    auto& toggle = g.AddComponent<engine::Toggle>();
    // Set without notifying, and before ToggleAnim is added, so the starting state does not count
    // as a change.
    toggle.SetIsOnWithoutNotify(on);
    for (const char* knob : {"On", "Off"}) {
        engine::GameObject& k = UiChild(s, knob, g.transform());
        // The knobs start where the state puts them, since ToggleAnim moves nothing until a
        // change.
        engine::FindRectTransform(k)->SetAnchoredPosition({on ? kKnobOn.x : kKnobOff.x, 0});
        k.AddComponent<engine::Image>();
    }
    UiChild(s, "Display", g.transform()).AddComponent<engine::Text>();
    auto& anim = g.AddComponent<ToggleAnim>();
    // Order matters: the off position comes first, the on position second.
    anim.Positions = {kKnobOff, kKnobOn};
    return toggle;
}

struct PanelOptions {
    bool togglesOn = false;
    bool wholeOffset = true;  ///< the offset slider moves in whole ms
};

inline void BuildPanel(engine::Scene& s, PanelOptions o = {}) {
    engine::GameObject& canvas = s.CreateGameObject("Canvas");
    canvas.AddComponent<engine::RectTransform>();
    canvas.AddComponent<engine::Canvas>();
    engine::Transform& c = canvas.transform();
    // A copy, so that the option changes this panel's slider and leaves the shared range alone.
    SettingRange offset = SettingsRanges::kOffset;
    offset.wholeNumbers = o.wholeOffset;
    AddSlider(s, "OffSlider", c, offset);
    AddSlider(s, "SNOSlider", c, SettingsRanges::kShowNotesOffset);
    AddSlider(s, "LightSlider", c, SettingsRanges::kBackGroundLight);
    AddSlider(s, "TempoLineLightSlider", c, SettingsRanges::kTempoLineLight);
    AddSlider(s, "SpeedSlider", c, SettingsRanges::kSpeed);
    AddSlider(s, "DisSlider", c, SettingsRanges::kNoteDistance);
    for (const char* label : {"ms", "SNOms", "sp", "ms2"}) UiChild(s, label, c).AddComponent<engine::Text>();
    for (const char* toggle : {"Auto", "SE", "AddNoteSpeed"}) AddSwitch(s, toggle, c, o.togglesOn);
    // Added last, so that the controls already exist when Setable starts.
    s.CreateGameObject("Setable").AddComponent<Setable>();
}

}  // namespace settingstest
