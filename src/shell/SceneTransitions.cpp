/*
 * Plays a click's sound and runs the timed exit to a scene, with names and waits taken from
 * route_. ToScore feeds the same OnClick from Update.
 */
#include "shell/SceneTransitions.h"

#include "chart/ChartLoader.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/storage/ContentStore.h"

void NamedTransition::OnClick() {
    // Claiming the cover comes first, so a refused click makes no sound and starts no second
    // routine.
    if (!Begin()) return;
    if (route_.sound) {
        FX = engine::Resources::Load<engine::AudioClip>(route_.sound);
        if (FX) engine::AudioSource::PlayClipAtPoint(FX, {0, 0, -10});
    }
    StartCoroutine(ChooseSence());
}

engine::Coroutine NamedTransition::ChooseSence() {
    if (route_.waitBeforeOut > 0) co_await engine::WaitForSeconds{route_.waitBeforeOut};
    Anim = gameObject().GetComponent<engine::Animator>();
    if (Anim) Anim->SetTrigger("Out");
    co_await engine::WaitForSeconds{route_.waitAfterOut};
    engine::Scenes::LoadScene(route_.scene);
}

void ToScore::Update() {
    if (started_ || ChartLoader::jindutiao < kEndProgress) return;
    // Set before OnClick and not cleared here, so progress that stays at 0.995 or above does not
    // click again every frame.
    started_ = true;
    OnClick();
}
