/*
 * Packs float colours into bytes and reports the first fault in a mesh's index list.
 */
#include "engine/ui/UIMesh.h"

#include <algorithm>
#include <cmath>

namespace engine {

Color32 ToColor32(Color c) {
    // Clamping first keeps the result in 0..255, and halves round up: 0.5 gives 127.5 and so 128.
    auto byte = [](float v) {
        // NaN would be undefined behaviour in the conversion; it reads as 0.
        return static_cast<std::uint8_t>(std::isnan(v) ? 0 : std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

std::optional<std::string> UIMesh::Validate() const {
    if (indices.size() % 3 != 0)
        return std::to_string(indices.size()) + " indices do not make whole triangles";
    // Stops at the first bad index. An empty mesh passes both checks.
    for (std::size_t i = 0; i < indices.size(); ++i)
        if (indices[i] >= vertices.size())
            return "index " + std::to_string(i) + " names vertex " + std::to_string(indices[i]) + " of " +
                   std::to_string(vertices.size());
    return std::nullopt;
}

}  // namespace engine
