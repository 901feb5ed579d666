/*
 * Places the play screen's labels, colours the difficulty and crops the chart's picture. Three
 * functions work out colours, boxes and picture parts from their arguments alone and keep no
 * state. The two components read the difficulty or chart from StaticThings once, in Start, so both
 * must be set before the scene starts. Their LateUpdate measures again on later frames, so that
 * changed text or a resized box is followed.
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
    // Must come before the lookup: the table has entries 0 to 4, so -1 or 5 would read outside it.
    if (difficulty < 0 || difficulty > 4) return {0.85f, 0.85f, 0.85f};
    return kColors[difficulty];
}

void DifficultyLine::Start() {
    level_ = engine::Handle<engine::Text>(GetComponent<engine::Text>());
    // The name is looked up by object name under the shared parent. If it is not found the handle
    // stays empty, and LateUpdate then leaves both boxes alone.
    if (engine::Transform* parent = transform().parent())
        if (engine::Transform* t = parent->Find("DifficultyInfo"))
            name_ = engine::Handle<engine::Text>(t->gameObject().GetComponent<engine::Text>());
    const engine::Color c = DifficultyColor(StaticThings::difficulty);
    // Keeps each label's own alpha, so a label built half transparent stays so.
    for (engine::Text* t : {name_.Get(), level_.Get()})
        if (t) t->color = engine::Color{c.r, c.g, c.b, t->color.a};
}

void DifficultyLine::LateUpdate() {
    engine::Text* name = name_.Get();
    engine::Text* level = level_.Get();
    if (!name || !level) return;
    engine::RectTransform& n = name->rectTransform();
    engine::RectTransform& l = level->rectTransform();
    // One unit of slack, so the name never wraps at its own width.
    const float width = std::ceil(name->preferredWidth()) + 1;
    // Differences up to 0.01 are ignored, so a settled line is not written again on each frame.
    if (std::fabs(n.sizeDelta().x - width) > 0.01f) n.SetSizeDelta({width, n.sizeDelta().y});
    // A name at x 40 with a preferred width of 99.3 gets a box of 101, so with a gap of 16 the
    // level goes to 157. This holds while the name's x is its left edge.
    const float x = n.anchoredPosition().x + width + gap;
    if (std::fabs(l.anchoredPosition().x - x) > 0.01f) l.SetAnchoredPosition({x, l.anchoredPosition().y});
}

PlayingHudPlan PlanPlayingHud(ScreenShape shape) {
    const UIBox progress = Row(1, 8).WithPivot(Anchor::Top);
    // The combo and its label have centre pivots, so they cover 207 to 313 and 332 to 368 units
    // below the top, with 19 units between them.
    if (shape == ScreenShape::Tall)
        return {.progress = progress,
                .songInfo = Pinned(Anchor::TopLeft, {40, -28}, {440, 50}),
                .difficultyInfo = Pinned(Anchor::TopLeft, {40, -80}, {220, 38}),
                .difficultyNumber = Pinned(Anchor::TopLeft, {200, -80}, {120, 38}),
                .score = Pinned(Anchor::TopRight, {-140, -22}, {400, 76}),
                .pause = Pinned(Anchor::TopRight, {-28, -24}, {96, 96}),
                .combo = Pinned(Anchor::Top, {0, -260}, {300, 106}).WithPivot(Anchor::Centre),
                .comboLabel = Pinned(Anchor::Top, {0, -350}, {300, 36}).WithPivot(Anchor::Centre),
                .accuracy = Pinned(Anchor::TopRight, {-140, -100}, {400, 46}),
                .errorBar = CentredAt(Anchor::Bottom, {0, 260}, {760, 64})};
    // The score's box runs from -150 left to -490, and the accuracy ends at -510, 20 units before
    // it.
    return {.progress = progress,
            .songInfo = Pinned(Anchor::TopLeft, {40, -20}, {560, 50}),
            .difficultyInfo = Pinned(Anchor::TopLeft, {40, -72}, {220, 38}),
            .difficultyNumber = Pinned(Anchor::TopLeft, {200, -72}, {120, 38}),
            .score = Pinned(Anchor::TopRight, {-150, -16}, {340, 76}),
            .pause = Pinned(Anchor::TopRight, {-36, -20}, {96, 96}),
            .combo = Pinned(Anchor::Left, {160, 36}, {240, 106}).WithPivot(Anchor::Centre),
            .comboLabel = Pinned(Anchor::Left, {160, -56}, {240, 36}).WithPivot(Anchor::Centre),
            .accuracy = Pinned(Anchor::TopRight, {-510, -30}, {220, 50}),
            .errorBar = CentredAt(Anchor::Bottom, {0, 70}, {760, 64})};
}

engine::Rect CoverUv(float textureAspect, float boxAspect) {
    // The negated comparisons also catch NaN; an aspect that cannot be used gives the whole
    // picture.
    if (!(textureAspect > 0) || !(boxAspect > 0) || !std::isfinite(textureAspect) || !std::isfinite(boxAspect))
        return {0, 0, 1, 1};
    if (boxAspect > textureAspect) {  // a wider box: all of the width, the middle of the height
        // A square picture in a box of aspect 2 gives h = 0.5, starting at 0.25.
        const float h = textureAspect / boxAspect;
        return {0, (1 - h) / 2, 1, h};
    }
    // Equal aspects also come here and give w = 1, the whole picture.
    const float w = boxAspect / textureAspect;
    return {(1 - w) / 2, 0, w, 1};
}

void ChartBackground::Start() {
    auto* image = GetComponent<engine::RawImage>();
    engine::ContentStore* store = engine::ContentStore::Current();
    if (!image || !store || StaticThings::choosedChart.empty()) return;
    const std::string path = "Charts/" + StaticThings::choosedChart + "/bg";
    if (!store->Resolve(path, std::vector<std::string>{".png"})) return;  // a chart without a picture
    if (auto texture = store->Load<engine::Texture>(path)) {
        image->texture = std::move(texture);
        // Set only once the texture is loaded, so without one the image keeps the colour it was
        // built with.
        image->color = engine::Color::White();
    }
}

void ChartBackground::LateUpdate() {
    auto* image = GetComponent<engine::RawImage>();
    if (!image || !image->texture || image->texture->height() <= 0) return;
    const engine::Rect box = image->rectTransform().rect();
    // Like the texture's height above, this is a divisor below, so zero must stop here.
    if (box.height <= 0) return;
    image->uvRect = CoverUv(static_cast<float>(image->texture->width()) / static_cast<float>(image->texture->height()),
                            box.width / box.height);
}

}  // namespace tovarin::scenes
