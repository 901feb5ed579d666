/*
 * Finds the "OnPause" object, inactive or not, and clears its toggle if present.
 */
#include "judge/Continue.h"

#include "engine/core/Scene.h"
#include "engine/ui/Toggle.h"

void Continue::ContinuePlay() {
    engine::GameObject* g = scene().FindIncludingInactive("OnPause");
    if (auto* toggle = g ? g->GetComponent<engine::Toggle>() : nullptr) toggle->SetIsOn(false);
}
