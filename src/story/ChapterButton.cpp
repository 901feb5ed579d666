/*
 * Builds the chapter buttons over time through ChapterDisplay::BuildButton and removes them as a
 * group. `generating_` guards against a second routine and tells DeleteAllChapter whether there is
 * one to stop. Once a run has finished, call DeleteAllChapter before CreateChapters, or a second
 * set joins the first in TrList.
 */
#include "story/ChapterButton.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "story/ChapterDisplay.h"

void ChapterButton::CreateChapters() {
    if (generating_) return;
    if (!ChapterButtonPrefab) {
        engine::Log::Warning("ChapterButton: no chapter button template; no chapter is shown");
        return;
    }
    // Set before the start: a routine that ended inside StartCoroutine would clear the flag, and
    // setting it afterwards would leave it stuck.
    generating_ = true;
    routine_ = StartCoroutine(GenerateChapter());
}

engine::Coroutine ChapterButton::GenerateChapter() {
    // The template is held by the routine, so a change of the field meanwhile cannot free it.
    const std::shared_ptr<const engine::Template> prefab = ChapterButtonPrefab;
    const int count = ChapterDisplay::ChapterCount();
    for (int i = 1; i <= count; ++i) {
        engine::GameObject* button = ChapterDisplay::BuildButton(*this, *prefab, i, sprite, true);
        // Leaves the loop rather than the routine, so the flag is still cleared and a later call
        // can try again.
        if (!button) break;
        TrList.emplace_back(button);
        // No wait follows the last button, so the flag clears as soon as it is made.
        if (i < count) co_await engine::WaitForSeconds{kInterval};
    }
    generating_ = false;
}

void ChapterButton::DeleteAllChapter() {
    if (generating_) {
        StopCoroutine(routine_);
        generating_ = false;
    }
    for (auto& button : TrList)
        if (button) scene().Destroy(*button, kDeleteDelay);
    TrList.clear();
}
