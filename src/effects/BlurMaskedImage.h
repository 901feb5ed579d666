#pragma once
// Frosted glass on a UI image: each time the image is about to be drawn, a reduced copy of
// what has been drawn so far is blurred twice with pass 0 of "Hidden/UIBlurMasked" and put
// into the image's texture; the image itself is drawn with the same shader, which samples
// that copy at each pixel's screen position, blurred inside "_MaskRect" (the image's
// rectangle in screen pixels: left, bottom, width, height) and plain outside it.
//
// The image's texture receives the copy when it is a render target. Otherwise the component
// makes a render target of its own of the reduced size and gives it to the image to show
// (a RawImage's texture, an Image's sprite), since a blur nobody shows is of no use.
//
// The image's rectangle is taken to lie in a screen-space overlay canvas (world space =
// screen pixels). Besides the two named parameters the material gets "_MaskScreen" = (screen
// width, screen height, 0, 0), so the shader can place the mask while drawing the reduced copy.

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Vector.h"
#include "engine/render/CommandList.h"
#include "engine/render/ImageEffect.h"
#include "engine/render/Material.h"

namespace engine {
class Graphic;
}

class BlurMaskedImage : public engine::Component, public engine::WillRenderObject {
public:
    static constexpr const char* kShaderName = "Hidden/UIBlurMasked";

    float blurSize = 4;   ///< "_BlurSize": the blur's reach in reduced texels
    int downSample = 2;   ///< the copy is the screen size shifted right by this (clamped 0..14)

    void Awake() override;
    void OnDestroy() override;
    void OnWillRenderObject() override;

    [[nodiscard]] const std::shared_ptr<engine::Material>& material() const { return material_; }
    [[nodiscard]] const engine::CommandList& commandList() const { return commands_; }
    /// The last "_MaskRect" set (left, bottom, width, height in screen pixels).
    [[nodiscard]] engine::Vector4 maskRect() const;

private:
    /// The image's texture when it is a render target of size w x h; else the own target,
    /// (re)made at that size and handed to the image.
    std::shared_ptr<engine::RenderTexture> CopyTarget(int w, int h);

    engine::Graphic* image_ = nullptr;
    std::shared_ptr<engine::Material> material_;
    engine::CommandList commands_{"UIBlurMasked"};
    std::shared_ptr<engine::RenderTexture> ownTarget_;
};
