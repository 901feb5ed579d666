#pragma once
// Shows the texture of the raw image on its own object cropped to fill the image's box, so a
// picture keeps its proportions on any screen shape (backgrounds, videos, illustrations). An
// image without a texture draws nothing.

#include "engine/core/Component.h"

namespace tovarin::scenes {

class CoverImage final : public engine::Component {
public:
    void LateUpdate() override;
};

}  // namespace tovarin::scenes
