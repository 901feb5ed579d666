/*
 * Start requests the whole picture sequence up front, so Update only advances the slot and swaps
 * the sprite.
 */
#include "shell/LoadLogo.h"

#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/storage/ContentStore.h"
#include "engine/ui/Image.h"

std::string LoadLogo::PicturePath(int k) {
    return "ResourcePack/BackGround/StartBackGround/Start (" + std::to_string(k) + ")";
}

void LoadLogo::Start() {
    timer = 1;
    for (int k = 1; k <= kFrames; ++k) LogoList[static_cast<std::size_t>(k)] = engine::Resources::Load<engine::Sprite>(PicturePath(k));
}

void LoadLogo::Update() {
    // Advances before showing: 165 becomes 166, and 166 wraps to 1, which keeps the index off the
    // empty slot 0.
    timer = timer + 1 > kFrames ? 1 : timer + 1;
    const auto& picture = LogoList[static_cast<std::size_t>(timer)];
    // A missing picture hides the display for its frame rather than drawing a plain rect.
    if (auto* image = GetComponent<engine::Image>()) {
        if (picture) image->sprite = *picture;
        // Set on each frame, so the next picture that exists turns the display back on.
        image->SetEnabled(picture != nullptr);
    } else if (auto* renderer = GetComponent<engine::SpriteRenderer>()) {
        if (picture) renderer->sprite = *picture;
        renderer->SetEnabled(picture != nullptr);
    }
}
