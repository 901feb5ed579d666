/*
 * Answers a click with a sound, a first wait, the trigger "Out", a second wait and the scene load.
 * OnClick starts the timed part, ChooseSence.
 */
#include "shell/ToPlaying.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/storage/ContentStore.h"

void ToPlaying::OnClick() {
    // The flag is set before the sound and the routine, so a repeated click returns here.
    if (transitioning_) return;
    transitioning_ = true;
    FX = engine::Resources::Load<engine::AudioClip>(kSound);
    if (FX) engine::AudioSource::PlayClipAtPoint(FX, {0, 0, -10});
    StartCoroutine(ChooseSence());
}

engine::Coroutine ToPlaying::ChooseSence() {
    co_await engine::WaitForSeconds{kWaitBeforeOut};
    Anim = gameObject().GetComponent<engine::Animator>();
    // Without an animator the exit animation is skipped, but the wait and the load still follow.
    if (Anim) Anim->SetTrigger("Out");
    co_await engine::WaitForSeconds{kWaitAfterOut};
    engine::Scenes::LoadScene(kScene);
}

// Deactivating the object stops the routine; a later click may start the transition again.
void ToPlaying::OnDisable() { transitioning_ = false; }
