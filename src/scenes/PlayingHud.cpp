/*
 * Keeps HUD labels and the chart's picture in place while text and screen shape change. Each Start
 * looks up what its component needs by name or path and remembers it; each LateUpdate then derives
 * the place again from current sizes, so no resize event is needed. Shifts are worked out from a
 * neighbour or a remembered home, so repeated frames do not add up. When a sibling, canvas or
 * picture is missing, the component returns early or skips that part.
 */
#include "scenes/PlayingHud.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Texture.h"
#include "engine/storage/ContentStore.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "state/StaticThings.h"

namespace tovarin::scenes {

engine::Color DifficultyColor(int difficulty) {
    static constexpr engine::Color kColors[] = {
        {0.50f, 0.92f, 0.55f},  // EASY
        {0.45f, 0.75f, 1.00f},  // NORMAL
        {1.00f, 0.74f, 0.35f},  // ULTRA
        {1.00f, 0.42f, 0.48f},  // EXTREME
        {0.80f, 0.58f, 1.00f},  // NEO
    };
    if (difficulty < 0 || difficulty > 4) return {0.85f, 0.85f, 0.85f};
    return kColors[difficulty];
}

void DifficultyLine::Start() {
    level_ = engine::Handle<engine::Text>(GetComponent<engine::Text>());
    if (engine::Transform* parent = transform().parent())
        if (engine::Transform* t = parent->Find("DifficultyInfo"))
            name_ = engine::Handle<engine::Text>(t->gameObject().GetComponent<engine::Text>());
    const engine::Color c = DifficultyColor(StaticThings::difficulty);
    // Takes only red, green and blue from the difficulty and keeps each label's own alpha. Either
    // handle may be empty here.
    for (engine::Text* t : {name_.Get(), level_.Get()})
        if (t) t->color = engine::Color{c.r, c.g, c.b, t->color.a};
}

void DifficultyLine::LateUpdate() {
    engine::Text* name = name_.Get();
    engine::Text* level = level_.Get();
    if (!name || !level) return;
    engine::RectTransform& n = name->rectTransform();
    engine::RectTransform& l = level->rectTransform();
    const float x = n.anchoredPosition().x + name->preferredWidth() + gap;
    // Written only when off by more than 0.01, so a settled label is left alone. With the name at
    // x 100, 80 wide and a gap of 16, the level goes to 196; its own y is kept.
    if (std::fabs(l.anchoredPosition().x - x) > 0.01f) l.SetAnchoredPosition({x, l.anchoredPosition().y});
}

void ComboPlace::Start() {
    // The homes must be read before the first LateUpdate moves anything, since every later shift
    // is measured from them.
    if (auto* rt = gameObject().GetComponent<engine::RectTransform>()) home_ = rt->anchoredPosition();
    if (engine::Transform* parent = transform().parent())
        if (engine::Transform* t = parent->Find("ComboLabel")) {
            label_ = engine::Handle<engine::GameObject>(&t->gameObject());
            if (auto* rt = t->gameObject().GetComponent<engine::RectTransform>()) labelHome_ = rt->anchoredPosition();
        }
}

void ComboPlace::LateUpdate() {
    engine::Transform* parent = transform().parent();
    auto* canvas = parent ? parent->gameObject().GetComponent<engine::RectTransform>() : nullptr;
    if (!canvas) return;
    // A canvas 1440 high gives 0.3 * (1440 - 1080) = 108 units; at 1080 or less the shift is 0, so
    // the counter returns to its home.
    const float down = share * std::max(0.0f, canvas->rect().height - referenceHeight);
    auto place = [down](engine::GameObject* g, engine::Vector2 home) {
        auto* rt = g ? g->GetComponent<engine::RectTransform>() : nullptr;
        const engine::Vector2 to{home.x, home.y - down};
        if (rt && (std::fabs(rt->anchoredPosition().y - to.y) > 0.01f)) rt->SetAnchoredPosition(to);
    };
    place(&gameObject(), home_);
    place(label_.Get(), labelHome_);
}

engine::Rect CoverUv(float textureAspect, float boxAspect) {
    // The negated comparisons also catch NaN, which fails every comparison. Such input yields the
    // whole picture.
    if (!(textureAspect > 0) || !(boxAspect > 0) || !std::isfinite(textureAspect) || !std::isfinite(boxAspect))
        return {0, 0, 1, 1};
    // A 16:9 picture in a 2:1 box gives h = 1.778 / 2 = 0.889, starting at 0.056.
    if (boxAspect > textureAspect) {  // a wider box: all of the width, the middle of the height
        const float h = textureAspect / boxAspect;
        return {0, (1 - h) / 2, 1, h};
    }
    const float w = boxAspect / textureAspect;
    return {(1 - w) / 2, 0, w, 1};
}

void ChartBackground::Start() {
    auto* image = GetComponent<engine::RawImage>();
    engine::ContentStore* store = engine::ContentStore::Current();
    if (!image || !store || StaticThings::choosedChart.empty()) return;
    const std::string path = "Charts/" + StaticThings::choosedChart + "/bg";
    // Checked before loading, so a chart without this picture keeps the texture and tint the scene
    // gave the image.
    if (!store->Resolve(path, std::vector<std::string>{".png"})) return;  // a chart without a picture
    if (auto texture = store->Load<engine::Texture>(path)) {
        image->texture = std::move(texture);
        image->color = engine::Color::White();
    }
}

void ChartBackground::LateUpdate() {
    auto* image = GetComponent<engine::RawImage>();
    if (!image || !image->texture || image->texture->height() <= 0) return;
    const engine::Rect box = image->rectTransform().rect();
    if (box.height <= 0) return;
    image->uvRect = CoverUv(static_cast<float>(image->texture->width()) / static_cast<float>(image->texture->height()),
                            box.width / box.height);
}

}  // namespace tovarin::scenes
