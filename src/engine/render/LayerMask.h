#pragma once
// Sets of GameObject layers as 32-bit masks: bit n stands for layer n (0..31). Cameras cull by
// them and physics casts filter by them.

#include <initializer_list>

namespace engine::LayerMask {

inline constexpr int kLayerCount = 32;
inline constexpr int Everything = ~0;
inline constexpr int Nothing = 0;

/// True when `layer` is a valid layer number.
constexpr bool IsValidLayer(int layer) { return layer >= 0 && layer < kLayerCount; }

/// The mask holding only `layer`; 0 for a layer outside 0..31.
constexpr int Of(int layer) { return IsValidLayer(layer) ? static_cast<int>(1u << static_cast<unsigned>(layer)) : 0; }

/// The mask holding every listed layer (invalid ones are left out).
constexpr int Of(std::initializer_list<int> layers) {
    unsigned bits = 0;
    for (int l : layers) bits |= static_cast<unsigned>(Of(l));
    return static_cast<int>(bits);
}

/// True when `mask` holds `layer`; a layer outside 0..31 is in no mask.
constexpr bool Contains(int mask, int layer) {
    return IsValidLayer(layer) && ((static_cast<unsigned>(mask) >> static_cast<unsigned>(layer)) & 1u) != 0;
}

}  // namespace engine::LayerMask
