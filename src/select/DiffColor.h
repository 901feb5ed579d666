#pragma once
// The difficulty badge: cycles EASY → NORMAL → ULTRA → EASY on tap (never EXTREME or NEO),
// moving the difficulty segments along, and colours and labels itself by difficulty. Its
// colour lives in a material of its own so it can be animated.

#include <array>
#include <memory>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace engine {
struct Material;
class Image;
class Text;
}  // namespace engine

class DiffColor : public engine::Component {
public:
    engine::Color targetColor{0, 1, 0, 1};  ///< not used
    float duration = 1;                    ///< seconds of a colour change
    std::shared_ptr<engine::Material> dynMat;
    engine::Image* img = nullptr;
    engine::Text* DiffText = nullptr;      ///< the badge's label (scene)
    std::array<engine::Color, 4> colors;   ///< per EASY, NORMAL, ULTRA, EXTREME
    std::array<std::string, 4> strings{"EASY", "NORMAL", "ULTRA", "EXTREME"};
    inline static DiffColor* dc = nullptr;

    DiffColor();
    void Awake() override;
    void OnDestroy() override;
    /// Recolours and relabels the badge for difficulty `to` (outside 0..3: nothing).
    void Move(int to);
    /// The badge's tap.
    void Add();

    static void ResetStatics();
};
