/*
 * Computes positions and sizes for a group's children along one main axis, with the other axis as
 * cross axis. ArrangeChildren measures the children, optionally resizes the group to fit them,
 * then shares or aligns the free space and writes anchors, size and position into each child.
 * Arrange runs that step first and then has each child apply its new values. A single routine
 * serves rows and columns by choosing x or y through the horizontal flag.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

float Preferred(const RectTransform& rt, RectAxis axis) {
    const UIComponents& ui = rt.uiComponents();
    if (auto* e = ui.layoutElement; e && e->enabled()) {
        float v = axis == RectAxis::Horizontal ? e->preferredWidth : e->preferredHeight;
        // Zero counts as a set size; a negative value falls through to the text, separately for
        // each axis.
        if (v >= 0) return v;
    }
    if (auto* t = ui.text; t && t->enabled())
        return axis == RectAxis::Horizontal ? t->preferredWidth() : t->preferredHeight();
    return 0;
}

// 0 start, 0.5 centre, 1 end of the free space, along x (left..right) or y (top..bottom).
float AlignX(TextAnchor a) { return static_cast<float>(static_cast<int>(a) % 3) / 2; }
// An anchor value of 5 gives 5 % 3 = 2, so 1 along x, and 5 / 3 = 1, so 0.5 along y.
float AlignY(TextAnchor a) { return static_cast<float>(static_cast<int>(a) / 3) / 2; }

}  // namespace

std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
    std::vector<RectTransform*> out;
    for (Transform* child : transform().children()) {
        GameObject& g = child->gameObject();
        if (!g.activeInHierarchy()) continue;
        RectTransform* rt = FindRectTransform(g);
        if (!rt) continue;
        if (auto* e = rt->uiComponents().layoutElement; e && e->enabled() && e->ignoreLayout) continue;
        out.push_back(rt);
    }
    // Reversed after filtering, so the last sibling that takes part is placed first.
    if (reverseArrangement) std::reverse(out.begin(), out.end());
    return out;
}

void LayoutGroup::Arrange() {
    RectTransform* self = FindRectTransform(gameObject());
    if (!self) return;
    ArrangeChildren(self->parentRect());
    for (RectTransform* c : LayoutChildren()) c->ApplyLayout();
}

void LayoutGroup::ArrangeChildren(const Rect& parentRect) {
    RectTransform* self = FindRectTransform(gameObject());
    if (!self) return;
    // Children the group does not control are measured against the rect as it was before
    // fitToContent. A stretched child would otherwise change size with the group while the group
    // is being sized from it.
    Rect before = self->RectIn(parentRect);
    std::vector<RectTransform*> kids = LayoutChildren();
    bool horizontal = axis_ == RectAxis::Horizontal;
    bool controlMain = horizontal ? childControlWidth : childControlHeight;
    bool controlCross = horizontal ? childControlHeight : childControlWidth;
    bool expandMain = horizontal ? childForceExpandWidth : childForceExpandHeight;
    bool expandCross = horizontal ? childForceExpandHeight : childForceExpandWidth;
    RectAxis crossAxis = horizontal ? RectAxis::Vertical : RectAxis::Horizontal;
    float padMainStart = horizontal ? padding.left : padding.top;
    float padMainEnd = horizontal ? padding.right : padding.bottom;
    float padCrossStart = horizontal ? padding.top : padding.left;
    float padCrossEnd = horizontal ? padding.bottom : padding.right;
    auto mainOf = [&](Vector2 v) { return horizontal ? v.x : v.y; };
    auto crossOf = [&](Vector2 v) { return horizontal ? v.y : v.x; };

    std::size_t n = kids.size();
    std::vector<float> mainSize(n), crossSize(n);
    float total = 0;
    for (std::size_t i = 0; i < n; ++i) {
        mainSize[i] = controlMain ? Preferred(*kids[i], axis_) : mainOf(kids[i]->RectIn(before).size());
        total += mainSize[i];
    }
    if (n > 1) total += spacing * static_cast<float>(n - 1);

    if (fitToContent) {
        // The pivot's place does not depend on the size, so only the size changes here.
        float wanted = total + padMainStart + padMainEnd;
        // A rect's size is its anchor span times the parent's size plus sizeDelta. To be 300 wide
        // with anchors 0..1 in a 500-wide parent, the group needs a sizeDelta.x of 300 - 500 =
        // -200.
        if (horizontal)
            self->sizeDelta_.x = wanted - (self->anchorMax_.x - self->anchorMin_.x) * parentRect.width;
        else
            self->sizeDelta_.y = wanted - (self->anchorMax_.y - self->anchorMin_.y) * parentRect.height;
    }
    // Read again because fitToContent may just have changed the group's size.
    Rect r = self->RectIn(parentRect);
    float innerMain = (horizontal ? r.width : r.height) - padMainStart - padMainEnd;
    float innerCross = (horizontal ? r.height : r.width) - padCrossStart - padCrossEnd;

    for (std::size_t i = 0; i < n; ++i) {
        if (controlCross)
            crossSize[i] = expandCross ? innerCross : Preferred(*kids[i], crossAxis);
        else
            crossSize[i] = crossOf(kids[i]->RectIn(before).size());
    }

    float alignMain = horizontal ? AlignX(childAlignment) : AlignY(childAlignment);
    float alignCross = horizontal ? AlignY(childAlignment) : AlignX(childAlignment);
    float extra = innerMain - total;
    // With 300 inside and a total of 240 for three children, 60 is left over and each slot grows
    // by 20. Children that already overflow get no share and are not shrunk.
    float share = (expandMain && extra > 0 && n > 0) ? extra / static_cast<float>(n) : 0;
    // Shared slots use up the free space, so the block is shifted only when there is no share. On
    // overflow extra is negative: 100 inside, a total of 140 and centre alignment start the block
    // 20 before the padding edge, so it sticks out equally at both ends.
    float cursor = padMainStart + (share > 0 ? 0 : extra * alignMain);

    for (std::size_t i = 0; i < n; ++i) {
        RectTransform& c = *kids[i];
        float slot = mainSize[i] + share;
        float size = controlMain ? slot : mainSize[i];
        // Non-zero only for an uncontrolled child in a widened slot; a controlled child fills its
        // slot.
        float offsetInSlot = (slot - size) * alignMain;
        float mainPos = cursor + offsetInSlot;  // from the start edge, growing inwards
        float crossPos = padCrossStart + (innerCross - crossSize[i]) * alignCross;
        cursor += slot + spacing;

        float w = horizontal ? size : crossSize[i];
        float h = horizontal ? crossSize[i] : size;
        float left = horizontal ? mainPos : crossPos;
        float top = horizontal ? crossPos : mainPos;
        // Anchored to the upper-left corner of the group: x grows right, y grows down.
        c.anchorMin_ = c.anchorMax_ = Vector2{0, 1};
        // Both anchors are the same point, so sizeDelta is the full size. This also keeps an
        // uncontrolled child's size unchanged on the next pass.
        c.sizeDelta_ = {w, h};
        // Gives the pivot's place relative to that corner; pivot y counts from the bottom, hence 1
        // - y. A 100 by 40 child at left 10, top 5 with a centred pivot gets (60, -25).
        c.anchoredPosition_ = {left + c.pivot_.x * w, -(top + (1 - c.pivot_.y) * h)};
    }
}

}  // namespace engine
