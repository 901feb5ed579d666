#pragma once
// The song-list chapter buttons, built one by one: CreateChapters starts GenerateChapter,
// which builds the button of each chapter in turn as ChapterDisplay does (child 3 of the
// template also gets the chapter's BigName), keeps it in TrList and waits 0.1 s before the
// next, so the first button shows at once. DeleteAllChapter removes every button made so far
// 0.2 s later and empties the list.
//
// One routine at a time: CreateChapters while the buttons are still being made is ignored,
// and DeleteAllChapter stops a routine that is still making them, so the list it empties
// stays empty. The routine belongs to this component and stops with it.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "engine/render/Sprite.h"

class ChapterButton : public engine::Component {
public:
    /// Seconds between two buttons.
    static constexpr float kInterval = 0.1f;
    /// Seconds from DeleteAllChapter to the buttons' removal.
    static constexpr float kDeleteDelay = 0.2f;

    /// The chapter button template; set in the scene.
    std::shared_ptr<const engine::Template> ChapterButtonPrefab;
    /// The chapter picture loaded last.
    std::shared_ptr<const engine::Sprite> sprite;

    void CreateChapters();
    void DeleteAllChapter();
    /// The routine CreateChapters starts.
    engine::Coroutine GenerateChapter();

    /// The buttons made and not yet deleted, in order.
    [[nodiscard]] const std::vector<engine::Handle<engine::GameObject>>& buttons() const { return TrList; }
    [[nodiscard]] bool isGenerating() const { return generating_; }

    void OnDisable() override { generating_ = false; }

private:
    std::string ChapterLog;  // kept from the original layout; nothing reads it
    std::vector<engine::Handle<engine::GameObject>> TrList;
    engine::CoroutineId routine_{};
    bool generating_ = false;
};
