/*
 * Computes a widening factor from the screen's pixel size and applies it to the main camera in
 * Awake.
 */
#include "shell/ScreenInit.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"

float ScreenInit::FieldOfViewScale(int w, int h) {
    if (w <= 0 || h <= 0) return 1;
    // 64-bit products: no overflow on any screen size.
    const auto tall = static_cast<long long>(h) * 1080, wide = static_cast<long long>(w) * 1920;
    if (tall <= wide) return 1;
    // On 1080 × 2400, tall is 2592000 and wide 2073600, so the factor is 2592000 / 1080 / 1920 =
    // 1.25.
    return static_cast<float>(static_cast<double>(tall) / static_cast<double>(w) / 1920.0);
}

void ScreenInit::Awake() {
    engine::Camera* camera = engine::Camera::main(scene());
    if (camera == nullptr) {
        engine::Log::Warning("ScreenInit: the scene has no main camera to fit");
        return;
    }
    // Scales the value already on the camera, so applying it twice would widen the view twice.
    camera->fieldOfView *= FieldOfViewScale(engine::Screen::width(), engine::Screen::height());
}
