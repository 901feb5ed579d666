/*
 * Picks the scene that follows the results screen, checks that the build holds it, and hands it to
 * the cover's ToScene component. Without that component it logs and stays where it is.
 */
#include "select/BackToChoose.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "shell/ToScene.h"
#include "state/StaticThings.h"

void BackToChoose::Back() {
    engine::GameObject* load = scene().FindIncludingInactive(kLoadName);
    auto* change = load ? load->GetComponent<ToScene>() : nullptr;
    if (!change) {
        engine::Log::Warning("BackToChoose: no scene change on \"Load\"");
        return;
    }
    int target = StaticThings::isPlotMode ? kStoryMap : kSongSelection;
    const engine::SceneManager& scenes = engine::Engine::Current().scenes();
    // -1 stands for no redirection; otherwise the pending index is the one checked.
    const int pending = StaticThings::ToScene;
    if (!scenes.NameOf(pending != -1 ? pending : target)) {
        engine::Log::Warning("BackToChoose: the build has no scene " + std::to_string(pending != -1 ? pending : target) +
                             "; going to the song selection");
        // Cleared because GotoExtra would still prefer the missing scene over the new target.
        StaticThings::ToScene = -1;
        target = kSongSelection;
    }
    change->GotoExtra(target);
}
