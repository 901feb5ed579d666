/*
 * Holds a wide and a tall box for each placed rect and writes the matching one whenever LateUpdate
 * sees a screen size other than the last one applied.
 */
#include "scenes/MainLayout.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"

namespace tovarin::scenes {

// Only records the boxes: a rect added after Apply keeps its geometry until the screen size
// changes or Apply runs again.
void MainLayout::Place(engine::GameObject& object, const UIBox& wide, const UIBox& tall) {
    entries.push_back({&engine::EnsureRectTransform(object), wide, tall});
}

void MainLayout::LateUpdate() {
    // The stored size starts at -1, so the first call applies.
    if (engine::Screen::width() != width_ || engine::Screen::height() != height_) Apply();
}

void MainLayout::Apply() {
    width_ = engine::Screen::width();
    height_ = engine::Screen::height();
    tall_ = IsTallScreen(width_, height_);
    for (auto& scaler : scalers) {
        if (!scaler) continue;
        scaler->referenceResolution = tall_ ? engine::Vector2{kMenuReference.y, kMenuReference.x} : kMenuReference;
        scaler->screenMatchMode = engine::ScreenMatchMode::Expand;
    }
    for (auto& e : entries) {
        if (!e.rect) continue;
        const UIBox& box = tall_ ? e.tall : e.wide;
        e.rect->SetAnchors(box.anchorMin, box.anchorMax);
        e.rect->SetPivot(box.pivot);
        e.rect->SetSizeDelta(box.size);
        e.rect->SetAnchoredPosition(box.position);
    }
    if (onShape) onShape(tall_);
}

}  // namespace tovarin::scenes
