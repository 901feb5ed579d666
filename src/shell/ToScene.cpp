/*
 * Leaves a scene by build index and keeps the way back in process-wide state. Goto, GotoExtra and
 * Back each claim the cover, play the sound and start ChooseSence; they differ in where the index
 * comes from: the argument, StaticThings::ToScene or StaticThings::SceneNum.
 */
#include "shell/ToScene.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "state/StaticThings.h"

void ToScene::PlayFX() const {
    if (FX) engine::AudioSource::PlayClipAtPoint(FX, {0, 0, -10});
}

// Runs while the routine has only started waiting, so the active scene is the one being left.
void ToScene::Record(int num) const {
    const int shown = engine::Scenes::Active().buildIndex();
    // Leaving scene 2 for 5 stores 2; going from 2 to 2 stores nothing, so Back keeps its earlier
    // target. A negative index is not stored either.
    if (CanRecord && num != shown && shown >= 0) StaticThings::SceneNum = shown;
}

void ToScene::Goto(int num) {
    if (!Begin()) return;
    PlayFX();
    StartCoroutine(ChooseSence(num));
    Record(num);
}

void ToScene::GotoExtra(int num) {
    const int redirect = StaticThings::ToScene;
    // A refused call returns before the redirection is cleared, so it stays pending.
    if (!Begin()) return;
    PlayFX();
    if (redirect == -1) {
        StartCoroutine(ChooseSence(num));
        Record(num);
        return;
    }
    StartCoroutine(ChooseSence(redirect));
    // Makes the redirection one-shot: the next GotoExtra follows its own argument again.
    StaticThings::ToScene = -1;
}

void ToScene::Back() {
    if (!Begin()) return;
    PlayFX();
    StartCoroutine(ChooseSence(StaticThings::SceneNum));
}

void ToScene::SetScene(int num) { StaticThings::ToScene = num; }

engine::Coroutine ToScene::ChooseSence(int num) {
    Anim = gameObject().GetComponent<engine::Animator>();
    if (Anim) Anim->SetTrigger("Out");
    co_await engine::WaitForSeconds{kWaitAfterOut};
    engine::Scenes::LoadScene(num);
}
