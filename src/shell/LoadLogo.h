#pragma once
// The title screen's background animation: 166 pictures
// "ResourcePack/BackGround/StartBackGround/Start (1)" to "Start (166)", one per rendered frame
// (not per second), shown on the object's Image, or else its SpriteRenderer. At 60 frames per
// second the loop lasts 2.77 s. The first frame shows picture 2, then 3, ..., 166, 1, 2, ...

#include <array>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/render/Sprite.h"

class LoadLogo : public engine::Component {
public:
    static constexpr int kFrames = 166;

    /// Slots 1 to kFrames hold the pictures (slot 0 stays empty); a missing picture leaves
    /// its slot empty and shows nothing on its frame.
    std::array<std::shared_ptr<const engine::Sprite>, kFrames + 1> LogoList;
    /// The slot shown now.
    int timer = 0;

    /// The packaged path of picture k.
    static std::string PicturePath(int k);

    /// Loads the pictures into their slots and sets timer to 1.
    void Start() override;
    /// Advances timer (after kFrames back to 1) and shows that slot.
    void Update() override;
};
