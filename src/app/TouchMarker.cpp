/*
 * Builds a root canvas and, under it, a 24 by 24 image carrying Test_Touch, in the scene just
 * loaded.
 */
#include "app/TouchMarker.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "judge/Test_Touch.h"

namespace tovarin::app {

void TouchMarker::OnSceneLoaded(engine::Scene& scene) {
    // No object is kept in a member, so every load builds a new pair in the scene it is given.
    engine::GameObject& root = engine::CreateUIObject(scene, "Test_Touch Canvas");
    auto& canvas = root.AddComponent<engine::Canvas>();
    canvas.sortingOrder = 32000;
    engine::GameObject& marker = engine::CreateUIObject(scene, "Test_Touch", &root.transform());
    auto& image = marker.AddComponent<engine::Image>();
    image.raycastTarget = false;  // the query must see what lies below the marker
    engine::FindRectTransform(marker)->SetSizeDelta({24, 24});
    marker.AddComponent<Test_Touch>();
}

}  // namespace tovarin::app
