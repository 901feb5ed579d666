#pragma once
// The song-list chapter buttons, built all at once when the component starts: one button per
// chapter of the song catalogue (StaticThings::ChapterList, its first ChapterNum chapters),
// made from ChapterButtonPrefab under the scene object "Chap/Chapters", whose layout arranges
// them.
//
// Button i (from 1) is named "Chapter" + i and carries a ChapterChoose with ID i − 1; its
// child 0 image shows the picture "Chapters/" + (i − 1), child 1 the chapter's SmallName and
// child 2 its BigName. A template with fewer children gets what fits; a missing picture
// leaves the image as the template made it. ChapterNum beyond the catalogue's chapters builds
// buttons only for the chapters that exist.

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Template.h"
#include "engine/render/Sprite.h"

namespace engine {
class GameObject;
}

class ChapterDisplay : public engine::Component {
public:
    /// Path of the object the buttons are made under.
    static constexpr const char* kParentPath = "Chap/Chapters";

    /// The chapter button template; set in the scene.
    std::shared_ptr<const engine::Template> ChapterButtonPrefab;
    /// The chapter picture loaded last.
    std::shared_ptr<const engine::Sprite> sprite;

    void Start() override;

    /// How many buttons the catalogue asks for: ChapterNum, at most the chapters it holds.
    static int ChapterCount();
    /// Builds the button of chapter `i` (from 1) from `prefab` by the rules above, placed at
    /// the local position of `builder`'s object; `builderSprite` receives the picture. With
    /// `titleTwice` child 3 also gets the BigName. Null when there is no "Chap/Chapters" (logged).
    static engine::GameObject* BuildButton(engine::Component& builder, const engine::Template& prefab, int i,
                                           std::shared_ptr<const engine::Sprite>& builderSprite, bool titleTwice);

private:
    std::string ChapterLog;  // kept from the original layout; nothing reads it
};
