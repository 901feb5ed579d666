#pragma once
// Places the children of an object in a row or a column.
//
// Children taken: active ones with a RectTransform and without an enabled LayoutElement that
// says ignoreLayout, in sibling order (reversed with reverseArrangement). Each is anchored
// to the group's upper-left corner and given its position and size; its own anchors and
// position are overwritten, its pivot is kept.
//
// Sizes: along an axis the group controls (childControlWidth / childControlHeight), a child
// gets its preferred size (LayoutElement preferred size, else a Text's preferred size, else
// 0); along one it does not control, the child keeps its current size. childForceExpand*
// shares the space left over equally: along the main axis it widens the controlled children,
// or widens the slot each uncontrolled child is aligned in; across, a controlled child fills
// the inner height (width).
//
// Placement: the inner area is the group's rect minus padding; children follow each other
// with `spacing` between them, and the block (and each child across) is aligned by
// childAlignment. With fitToContent the group sets its own size along the main axis to hold
// its children exactly.

#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
};

/// Per-child layout settings (a child without one uses the defaults).
class LayoutElement final : public Component {
public:
    bool ignoreLayout = false;
    /// Negative: not set.
    float preferredWidth = -1;
    float preferredHeight = -1;
};

class LayoutGroup : public Component {
public:
    RectOffset padding;
    float spacing = 0;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    bool childControlWidth = false;
    bool childControlHeight = false;
    bool childForceExpandWidth = false;
    bool childForceExpandHeight = false;
    bool reverseArrangement = false;
    bool fitToContent = false;

    [[nodiscard]] RectAxis axis() const { return axis_; }

    /// Positions the children now (the canvas layout pass also does it every frame).
    void Arrange();
    /// The children the group places, in placement order.
    [[nodiscard]] std::vector<RectTransform*> LayoutChildren() const;

protected:
    explicit LayoutGroup(RectAxis axis) : axis_(axis) {}

private:
    friend class Canvas;
    /// Sets the children's layout values (and with fitToContent the group's own size) without
    /// writing Transforms, for a group whose parent rect is `parentRect` (the layout pass
    /// writes the Transforms right after).
    void ArrangeChildren(const Rect& parentRect);
    RectAxis axis_;
};

class HorizontalLayoutGroup final : public LayoutGroup {
public:
    HorizontalLayoutGroup() : LayoutGroup(RectAxis::Horizontal) {}
};

class VerticalLayoutGroup final : public LayoutGroup {
public:
    VerticalLayoutGroup() : LayoutGroup(RectAxis::Vertical) {}
};

}  // namespace engine
