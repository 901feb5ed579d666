#pragma once
// On hit bursts: each time the burst's object is created or taken from the pool it sets its
// own local position z to -0.8, its rotation to zero and its scale to (1, 0.6, 1). DesSelf()
// hands the object back to the pool; the burst's own animation calls it when it ends, or, for
// a burst without one, `lifetime` seconds after each spawn when lifetime > 0.

#include "engine/core/Component.h"

class HitParticle : public engine::Component {
public:
    float lifetime = 0;  ///< > 0: DesSelf runs by itself this long after each spawn

    void OnEnable() override;
    void Update() override;
    void DesSelf();

private:
    float age_ = 0;
};
