/*
 * Awake looks up, loads and shows the picture in one pass, and any step that yields nothing ends
 * it with the image untouched.
 */
#include "effects/quhuiSelect.h"

#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/storage/ContentStore.h"
#include "engine/ui/Image.h"
#include "state/StaticThings.h"

void quhuiSelect::Awake() {
    engine::ContentStore* store = engine::ContentStore::Current();
    if (!store || StaticThings::choosedChart.empty()) return;
    const std::string path = "Charts/" + StaticThings::choosedChart + "/bg";
    // Resolving .png first means Load is not called for a song without such a picture.
    if (!store->Resolve(path, std::vector<std::string>{".png"})) return;
    BackGround = store->Load<engine::Texture>(path);
    if (!BackGround) return;
    Illistion = engine::Sprite::Create(BackGround, std::nullopt, {0.5f, 0.5f});
    if (auto* image = GetComponent<engine::Image>()) {
        image->sprite = Illistion;
        image->color = engine::Color::White();
    }
}
