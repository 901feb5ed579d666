/*
 * Makes chapter buttons from the song catalogue in StaticThings. Start builds them in one go, and
 * BuildButton is static so that ChapterButton can make the same buttons at its own pace.
 * ChapterCount bounds both loops, which keeps BuildButton's catalogue index valid.
 */
#include "story/ChapterDisplay.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/storage/ContentStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "state/StaticThings.h"
#include "story/ChapterChoose.h"

namespace {

// Null when there are too few children, which callers take as "skip this part". Only the upper
// bound is tested, so `index` must not be negative.
engine::GameObject* Child(engine::GameObject& g, int index) {
    engine::Transform* t = index < g.transform().childCount() ? g.transform().GetChild(index) : nullptr;
    return t ? &t->gameObject() : nullptr;
}

void SetChildText(engine::GameObject& button, int index, const std::string& text) {
    if (engine::GameObject* child = Child(button, index))
        if (auto* label = child->GetComponent<engine::Text>()) label->SetText(text);
}

}  // namespace

void ChapterDisplay::Start() {
    if (!ChapterButtonPrefab) {
        engine::Log::Warning("ChapterDisplay: no chapter button template; no chapter is shown");
        return;
    }
    // Stops at the first null: the parent that one button lacks would be lacking for the rest too.
    for (int i = 1; i <= ChapterCount(); ++i)
        if (!BuildButton(*this, *ChapterButtonPrefab, i, sprite, false)) return;
}

int ChapterDisplay::ChapterCount() {
    const auto& list = StaticThings::ChapterList;
    // With 3 chapters in the list, a ChapterNum of 5 gives 3 and one of -1 gives 0.
    return std::clamp(list.ChapterNum, 0, static_cast<int>(list.Chapters.size()));
}

engine::GameObject* ChapterDisplay::BuildButton(engine::Component& builder, const engine::Template& prefab, int i,
                                                std::shared_ptr<const engine::Sprite>& builderSprite, bool titleTwice) {
    engine::Scene& s = builder.scene();
    // Looked up before anything is instantiated, so a failure leaves no stray button behind.
    engine::GameObject* parent = s.FindIncludingInactive(kParentPath);
    if (!parent) {
        engine::Log::WarningOnce("ChapterDisplay.NoParent", "chapter buttons: the scene has no \"Chap/Chapters\"");
        return nullptr;
    }
    // Not range-checked: `i` must lie between 1 and ChapterCount().
    const auto& chapter = StaticThings::ChapterList.Chapters[static_cast<std::size_t>(i - 1)];
    engine::GameObject& button = s.Instantiate(prefab, &parent->transform());
    if (auto* rect = button.GetComponent<engine::RectTransform>())
        rect->SetAnchoredPosition({1200.0f * static_cast<float>(i) - 400, 375});
    // Names count from 1, IDs and pictures from 0: for `i` = 1 the button is "Chapter1", with ID 0
    // and picture "Chapters/0".
    if (auto* choose = button.GetComponent<ChapterChoose>()) choose->ID = i - 1;

    // Overwrites the builder's field on each call, so after a failed load it is null and not the
    // previous chapter's picture.
    builderSprite = engine::Resources::Load<engine::Sprite>("Chapters/" + std::to_string(i - 1));
    if (engine::GameObject* picture = Child(button, 0))
        if (auto* image = picture->GetComponent<engine::Image>(); image && builderSprite) image->sprite = *builderSprite;
    SetChildText(button, 1, chapter.SmallName);
    SetChildText(button, 2, chapter.BigName);
    if (titleTwice) SetChildText(button, 3, chapter.BigName);

    button.name = "Chapter" + std::to_string(i);
    button.transform().SetLocalScale({1, 1, 1});
    button.transform().SetLocalEulerAngles({0, 0, 0});
    // The position comes from the builder and does not depend on `i`.
    const engine::Vector3 own = builder.transform().localPosition();
    button.transform().SetLocalPosition({own.x, own.y, 0});
    return &button;
}
