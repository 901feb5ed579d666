/*
 * Turns a chapter click into a scene change, storing the chosen chapter before the transition is
 * started.
 */
#include "story/ChapterChoose.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "shell/ToScene.h"
#include "state/StaticThings.h"

void ChapterChoose::Start() { Load = scene().FindIncludingInactive(kLoadName); }

void ChapterChoose::OnClick() {
    // The handle from the start may be empty, so the click searches once more.
    if (!Load) Load = scene().FindIncludingInactive(kLoadName);
    auto* transition = Load ? Load->GetComponent<ToScene>() : nullptr;
    if (!transition) {
        engine::Log::WarningOnce("ChapterChoose.NoLoad", "ChapterChoose: no \"Load\" with a ToScene in the scene; the chapter click does nothing");
        return;
    }
    if (SceneTransition::AnyRunning(*Load)) return;
    StaticThings::chosenChapterID = ID;
    transition->Goto(kSongChooseIndex);
    // Without a camera or animator only the push-in is lost; Goto has already been called.
    if (engine::GameObject* camera = scene().Find("Main Camera"))
        if (auto* animator = camera->GetComponent<engine::Animator>()) animator->SetTrigger(kCameraTrigger);
}
