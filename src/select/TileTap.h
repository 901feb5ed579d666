#pragma once
// Turns a tap on a song tile into the tile's SelectThis(). A tap is a first touch that begins
// and ends on the same tile (ray cast from the main camera against the tiles' box colliders)
// without moving the wheel (a swipe step of 0) and not over a UI control. It is recognised in
// the frame the touch ends; the component sits on "Main Camera" before the wheel, so the
// wheel's Detection() of that frame commits the new position.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Vector.h"

class ChosenTriangle;

class TileTap : public engine::Component {
public:
    void Update() override;

    /// The tile under a screen point, or null.
    [[nodiscard]] static ChosenTriangle* TileAt(engine::Vector2 screenPoint);

private:
    int fingerId_ = -1;
    engine::Vector2 began_;
    engine::Handle<ChosenTriangle> tile_;
};
