#pragma once
// The difficulty badge: cycles EASY → NORMAL → ULTRA → EASY on tap (never EXTREME or NEO),
// moving the difficulty segments along, and colours and labels itself by difficulty. Its
// colour lives in a material of its own so it can be animated. It also follows a difficulty
// chosen elsewhere (the strip, a song's fallback), so it never names another one than the
// screen has in focus; NEO, which it never selects itself, is shown in the NEO colour.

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
    /// Follows the chosen difficulty when something else changed it.
    void Update() override;
    void OnDestroy() override;
    /// Recolours and relabels the badge for difficulty `to` (4 is NEO; outside 0..4: nothing).
    void Move(int to);
    /// The badge's tap.
    void Add();

    static void ResetStatics();

private:
    int shown_ = -1;  ///< the difficulty the badge shows; -1 before the first Move
};
