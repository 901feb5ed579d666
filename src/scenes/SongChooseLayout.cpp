#include "scenes/SongChooseLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "scenes/PlayingHud.h"
#include "scenes/SongChooseArt.h"
#include "select/HollowTriangleProgress.h"

namespace tovarin::scenes {
namespace {

/// The focused tile's local place in the wheel (ChosenTriangle).
constexpr engine::Vector3 kFocusPlace{3, 0, 3};
constexpr float kTileHeight = 1.4f;
/// How far apart the unfocused tiles stand, and how far behind the focused one (ChosenTriangle).
constexpr float kSpacing = 1.5f, kBehind = 4;
/// How far the arrows reach left of the focused tile's centre, for a tile 144 units high.
constexpr float kArrowReach = -kArrowX + kArrowSize / 2;
/// The focused tile's height on tall screens, in canvas units, as near as whole tiles allow.
constexpr float kTallFocusTile = 170;
constexpr float kMargin = 24;
/// Height kept above the panel on tall screens for the coin counter, at corner scale 1.
constexpr float kCornerBand = 40;
constexpr float kDegrees = 3.14159265f / 180.0f;

}  // namespace

float WholeTilesShare(float areaHeight, float fieldOfView) {
    // With the focused tile a share h of the area high, it stands at distance
    // D = kTileHeight / (t h) from the camera (t: the view's height at distance 1), the others
    // kBehind further, kSpacing apart: (kSpacing / (t (D + kBehind))) of the area from one to
    // the next. k tiles each side with the edges halfway to the next: that step is 1 / (2k + 1).
    const float t = 2 * std::tan(fieldOfView * 0.5f * kDegrees);
    float best = 0.2f, bestMiss = 1e30f;
    for (int k = 2; k <= 12; ++k) {
        const float rest = kSpacing * static_cast<float>(2 * k + 1) - kBehind * t;
        if (rest <= 0) continue;
        const float share = kTileHeight / rest;
        const float miss = std::fabs(share * areaHeight - kTallFocusTile);
        if (miss < bestMiss) best = share, bestMiss = miss;
    }
    return best;
}

SongChoosePlacement PlaceSongChoose(int width, int height, float fieldOfView) {
    SongChoosePlacement p;
    const float w = static_cast<float>(std::max(1, width));
    const float h = static_cast<float>(std::max(1, height));
    if (w >= h) {
        // Canvas 720 units high; the panel in the left half.
        p.matchWidthOrHeight = 1;
        const float cw = w * kSongChooseReference.y / h, ch = kSongChooseReference.y;
        const float rw = cw / 2 - 2 * kMargin, rh = ch - 2 * kMargin;
        p.panelScale = std::min(rw / kPanelSize.x, rh / kPanelSize.y);
        p.panelCentre = {cw / 4, ch / 2};
        // The focused tile a fifth of the height high, unless its row (the arrows, the tile and
        // its rank picture) would not fit the right half (a 4:3 screen): then smaller.
        const TileTextPlan tile = PlanTileText();
        const float perWorld = 0.2f * ch / kTileHeight;  // canvas units per world unit
        const float right = (tile.rank.position.x + tile.rank.size.x / 2) / 100 * perWorld;
        const float left = kArrowReach * 0.2f * ch / 144;
        const float fit = std::min(1.0f, (cw / 2 - 2 * kMargin) / (left + right));
        p.focusShare = 0.2f * fit;
        p.focusX = std::min(0.64f, (cw - kMargin - right * fit) / cw);
    } else {
        // Canvas 1280 units wide; the panel in the upper 56 % below a band for the coin
        // counter, the wheel below.
        p.matchWidthOrHeight = 0;
        p.cornerScale = 1.8f;
        const float cw = kSongChooseReference.x, ch = h * kSongChooseReference.x / w;
        const float top = ch * 0.56f;
        const float band = kCornerBand * p.cornerScale;
        const float rw = cw - 2 * kMargin, rh = top - band - 2 * kMargin;
        p.panelScale = std::min(rw / kPanelSize.x, rh / kPanelSize.y);
        p.panelCentre = {cw / 2, ch - band - (top - band) / 2};
        // The wheel's camera covers the part below the panel, a margin clear of it, so no tile
        // is drawn under the panel.
        const float panelBottom = p.panelCentre.y - kPanelSize.y / 2 * p.panelScale;
        const float area = std::max(0.05f, (panelBottom - kMargin) / ch);
        p.cameraRect = {0, 0, 1, area};
        p.focusX = 0.56f;
        p.focusShare = WholeTilesShare(area * ch, fieldOfView);
    }
    return p;
}

TileTextPlan PlanTileText() {
    TileTextPlan p;
    // The plate starts a little inside the picture's right edge.
    p.plateX = SongChooseArt::kTileWidth / 2 - 0.15f + TileTextPlan::plateWidth / 2;
    const float plateLeft = (p.plateX - TileTextPlan::plateWidth / 2) * 100;
    const float plateRight = (p.plateX + TileTextPlan::plateWidth / 2) * 100;
    constexpr float inset = 34, levelWidth = 60, gap = 8;
    const float levelLeft = plateRight - 6 - levelWidth;
    const float textWidth = levelLeft - gap - (plateLeft + inset);
    p.title = At({plateLeft + inset, 2}, {textWidth, 34}).WithPivot(Anchor::BottomLeft);
    p.composer = At({plateLeft + inset, -4}, {textWidth, 26}).WithPivot(Anchor::TopLeft);
    p.level = At({levelLeft + levelWidth / 2, 0}, {levelWidth, 40});
    p.rank = At({plateRight + 34, 0}, {56, 56});
    return p;
}

void SongChooseLayout::LateUpdate() {
    const int w = engine::Screen::width(), h = engine::Screen::height();
    // The stored size starts at -1, so the first pass applies the layout. Changing the handles or
    // followers later has no effect until the size changes or Apply is called.
    if (w == width_ && h == height_) return;
    Apply();
}

void SongChooseLayout::Apply() {
    width_ = engine::Screen::width();
    height_ = engine::Screen::height();
    engine::Camera* cam = camera.Get();
    const SongChoosePlacement p = cam ? PlaceSongChoose(width_, height_, cam->fieldOfView) : PlaceSongChoose(width_, height_);
    for (const auto& s : scalers)
        if (auto* scaler = s.Get()) scaler->matchWidthOrHeight = p.matchWidthOrHeight;

    auto place = [](engine::RectTransform& rt, engine::Vector2 at, float scale) {
        rt.SetAnchors({0, 0}, {0, 0});
        rt.SetAnchoredPosition(at);
        rt.transform().SetLocalScale({scale, scale, 1});
    };
    if (auto* rt = panel.Get()) place(*rt, p.panelCentre, p.panelScale);
    for (const Follower& f : panelFollowers)
        if (auto* rt = f.rect.Get()) place(*rt, p.panelCentre + f.offset * p.panelScale, p.panelScale);
    for (const auto& c : corners)
        if (auto* rt = c.Get()) rt->transform().SetLocalScale({p.cornerScale, p.cornerScale, 1});
    for (const auto& g : wideOnly)
        if (auto* object = g.Get()) object->SetActive(width_ >= height_);

    // The wheel: the focused tile at its viewport point, as tall as its share of the screen.
    engine::Transform* pool = wheel.Get();
    if (!cam || !pool) return;
    cam->rect = p.cameraRect;
    const float tanHalf = std::tan(cam->fieldOfView * 0.5f * kDegrees);
    const float depth = kTileHeight / (2 * tanHalf * p.focusShare);
    const engine::Vector3 focus = cam->ViewportToWorldPoint({p.focusX, 0.5f, depth});
    const engine::Vector3 at = focus - kFocusPlace;
    if (auto* rect = pool->gameObject().GetComponent<engine::RectTransform>()) {
        // A world-space canvas: its x and y belong to its rectangle.
        rect->SetAnchoredPosition({at.x, at.y});
        pool->SetLocalPosition({at.x, at.y, at.z});
    } else {
        pool->SetPosition(at);
    }

    const float canvasHeight = p.matchWidthOrHeight == 1 ? kSongChooseReference.y
                                                         : static_cast<float>(height_) * kSongChooseReference.x / static_cast<float>(std::max(1, width_));
    const float canvasWidth = canvasHeight * static_cast<float>(width_) / static_cast<float>(std::max(1, height_));
    const engine::Vector2 focusCanvas{p.focusScreen().x * canvasWidth, p.focusScreen().y * canvasHeight};
    const float tileCanvas = p.focusShare * p.cameraRect.height * canvasHeight;  // the focused tile's height
    for (const Follower& f : focusFollowers)
        if (auto* rt = f.rect.Get()) {
            const float s = tileCanvas / 144.0f;  // offsets are given for a tile 144 units high
            rt->SetAnchors({0, 0}, {0, 0});
            rt->SetAnchoredPosition(focusCanvas + f.offset * s);
            const engine::Vector3 old = rt->transform().localScale();
            rt->transform().SetLocalScale({std::copysign(s, old.x), std::copysign(s, old.y), 1});
        }
}

void CoverPicture::LateUpdate() {
    auto* image = GetComponent<engine::RawImage>();
    if (!image) return;
    // While the source has no texture, the picture already shown stays.
    if (auto* from = source.Get(); from && from->texture && image->texture != from->texture) image->texture = from->texture;
    if (!image->texture || image->texture->height() <= 0) return;
    const engine::Rect box = image->rectTransform().rect();
    if (box.height <= 0) return;
    const engine::Rect uv = CoverUv(static_cast<float>(image->texture->width()) / static_cast<float>(image->texture->height()),
                                    box.width / box.height);
    if (!(image->uvRect == uv)) image->uvRect = uv;
}

void LiveLabel::LateUpdate() {
    // Calling an empty std::function would throw.
    if (!text) return;
    if (auto* label = GetComponent<engine::Text>()) label->SetText(text());
}

// Restarts the fill each time the ring is enabled.
void LoadingRing::OnEnable() {
    t_ = 0;
    if (auto* ring = GetComponent<HollowTriangleProgress>()) ring->SetProgress(0);
}

void LoadingRing::Update() {
    auto* ring = GetComponent<HollowTriangleProgress>();
    if (!ring) return;
    t_ += engine::Time::deltaTime();
    // With 2.5 seconds, the ring is at 0.4 after one second. A duration of zero or less shows it
    // full and avoids the division.
    ring->SetProgress(seconds > 0 ? std::min(1.0f, t_ / seconds) : 1.0f);
}

// Collects the strip's direct children once, so segments added later are not faded. Each graphic
// and its original raycastTarget are stored at the same index, which LateUpdate relies on.
void SegmentFade::Start() {
    for (engine::Transform* child : transform().children()) {
        Segment s;
        s.rect = child->gameObject().GetComponent<engine::RectTransform>();
        for (auto* g : child->gameObject().GetComponentsInChildren<engine::Graphic>(true)) {
            s.graphics.emplace_back(g);
            s.hittable.push_back(g->raycastTarget);
        }
        if (s.rect) segments_.push_back(std::move(s));
    }
}

void SegmentFade::LateUpdate() {
    for (const Segment& s : segments_) {
        const engine::RectTransform* rt = s.rect.Get();
        if (!rt) continue;
        const float d = std::fabs(rt->anchoredPosition().x);
        // With the defaults, a distance of 230 gives 1 - 100 / 200 = 0.5. The two outer cases also
        // keep the division from running when fullAt equals goneAt.
        const float a = d <= fullAt ? 1.0f : d >= goneAt ? 0.0f : 1.0f - (d - fullAt) / (goneAt - fullAt);
        // A segment faded out of sight cannot be pressed either.
        for (std::size_t i = 0; i < s.graphics.size(); ++i) {
            engine::Graphic* g = s.graphics[i].Get();
            if (!g) continue;
            // Replaces the graphic's own alpha, so a translucent graphic becomes opaque near the
            // centre.
            if (std::fabs(g->color.a - a) > 0.001f) g->color.a = a;
            // Combining with the stored flag keeps graphics that were never raycast targets from
            // becoming pressable.
            g->raycastTarget = s.hittable[i] && a > 0.05f;
        }
    }
}

}  // namespace tovarin::scenes
