/*
 * Without a Button on the same object, Awake logs a warning and binds nothing, so Quit then runs
 * only when called directly.
 */
#include "shell/ExitButton.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"

void ExitButton::Awake() {
    auto* button = GetComponent<engine::Button>();
    if (button == nullptr) {
        engine::Log::Warning("ExitButton on \"" + gameObject().name + "\": no Button to bind");
        return;
    }
    button->onClick.AddListener(*this, [this] { Quit(); });
}

void ExitButton::Quit() { engine::Application::Quit(); }
