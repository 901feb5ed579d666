#pragma once
// Toast messages: a panel made from the packaged template "Notes/Tips" shows one text for a
// given time, then plays its closing animation and is removed.
//
// The template holds, among its children, a text element that receives the message and an
// animator whose trigger "tar" plays the closing animation. Each toast makes its own panel;
// several may be on screen at once, stacked downwards so that each can be read. The routine
// belongs to the component that starts it, so a scene change stops it and the panel goes with
// the scene.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Coroutine.h"
#include "engine/core/Engine.h"
#include "engine/core/Template.h"

namespace engine {
class Scene;
}

/// Path of the toast template in the packaged data.
inline constexpr const char* kTipsTemplatePath = "Notes/Tips";

/// Seconds between the closing trigger and the panel's removal.
inline constexpr float kToastRemoveDelay = 0.66f;

/// The toast template loaded from the packaged data now; null (logged) when it is missing.
std::shared_ptr<engine::Template> LoadTipsTemplate();

/// An engine service that hears of every toast as it is shown (the scenario report lists them).
class ToastLog final : public engine::EngineService {
public:
    std::function<void(const engine::Scene& scene, const std::string& text, float seconds)> onShown;
};

/// MSGStopTime: creates a panel from `tips` in `scene`, puts `str` into its first text element,
/// waits `time` seconds of game time (at least one frame), fires "tar" on its first animator
/// and destroys the panel 0.66 s later. Without a template it logs once and shows nothing.
/// Start it on a component: component.StartCoroutine(ShowToast(...)).
engine::Coroutine ShowToast(engine::Scene& scene, std::shared_ptr<const engine::Template> tips, std::string str,
                            float time);
