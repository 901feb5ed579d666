#pragma once
// The difficulty strip of the selection screen: segments that slide sideways so the chosen
// difficulty stands in place (segment i goes to x = 120 × (chosen − i)), and one button per
// difficulty of the focused song. The chosen difficulty is the static diffNum, which the
// selection screen follows every frame.

#include <vector>

#include "engine/core/Component.h"

namespace engine {
class GameObject;
}

class DifficulttiesSegments : public engine::Component {
public:
    std::vector<engine::GameObject*> Content;     ///< the sliding segments, in difficulty order (scene)
    std::vector<engine::GameObject*> Addition;    ///< not used
    std::vector<engine::GameObject*> ButtonList;  ///< one button per difficulty, in order (scene)
    int difCount = 0;    ///< difficulties of the focused song
    int diffCount = -1;  ///< not used
    inline static int diffNum = 0;  ///< the chosen difficulty
    inline static DifficulttiesSegments* ds = nullptr;  ///< the screen's instance

    /// Horizontal distance between segment places, canvas units.
    static constexpr float kSegmentStep = 120;
    static constexpr float kSlideSeconds = 0.4f;

    void Start() override;
    void OnDestroy() override;
    /// Slides to difficulty `difInt` and makes it the chosen one (also in the shared state).
    void Move(int difInt);
    /// Shows the focused song's buttons; a chosen difficulty beyond them moves to its last.
    void Refresh();

    static void ResetStatics();
};
