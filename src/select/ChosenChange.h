#pragma once
// An arrow control of the wheel: steps the focus by one song. The arrow whose horizontal scale
// is positive goes back ("Left", above the focused tile), a mirrored one (negative scale)
// forward ("Right", below it).
//
// The wheel puts its position back to the one it remembers whenever they differ, so the step
// is committed to the wheel's OriginNum; the position stays within the wheel, and the preview
// of the song stepped to starts from its beginning.

#include "engine/core/Component.h"

namespace engine {
class Scene;
}

class ChosenChange : public engine::Component {
public:
    /// Bound to the arrow's click.
    void ChangeChosenNumber();

    /// Moves the focus of the wheel in `scene` by `steps` songs (positive: further down the
    /// list), kept within the wheel and committed as the arrows do.
    static void Step(engine::Scene& scene, int steps);
};
