#pragma once
// A polyline on a canvas: the plot map's lines from a node to its children. Points are in the
// local space of the object's RectTransform (relative to its pivot); each segment is drawn as
// a band `thickness` units wide in the graphic's colour. A segment that runs back over the one
// before it (the map's lines go out to a child and back) is drawn once.

#include <vector>

#include "engine/core/Vector.h"
#include "engine/ui/MeshGraphic.h"

class UILineRenderer : public engine::MeshGraphic {
public:
    float thickness = 6;

    [[nodiscard]] const std::vector<engine::Vector2>& points() const { return points_; }
    [[nodiscard]] int positionCount() const { return static_cast<int>(points_.size()); }
    void SetPositions(std::vector<engine::Vector2> points);

protected:
    void OnPopulateMesh(engine::UIMesh& mesh) override;

private:
    std::vector<engine::Vector2> points_;
};
