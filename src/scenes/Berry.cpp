#include "scenes/Berry.h"

#include "effects/illusory.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "scenes/ScreenKit.h"

namespace tovarin::scenes {

void AddBerry(engine::Scene& s, engine::GameObject& picture, const SpritePtr& badge) {
    using namespace palette;
    engine::GameObject& berry = UIObject(s, "Berry", picture.transform(), Pinned(Anchor::TopRight, {-14, -14}, {64, 64}));
    Picture(berry, badge, kMagenta);
    Label(UIObject(s, "Label", berry.transform(), Fill()), "莓", 30, engine::TextAnchor::MiddleCenter).bold = true;
    berry.SetActive(false);
    // On the parent: illusory runs every frame, also while the badge itself is hidden.
    picture.ParentObject()->AddComponent<illusory>().Berry = &berry;
}

}  // namespace tovarin::scenes
