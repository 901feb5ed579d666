#pragma once
// One full-screen effect of the chart's effect timeline: a camera image pass that draws the
// camera's picture through `shader` with the float "_Strength" = `strength`. Without a shader
// the picture passes through unchanged. The material is made from the shader on the first
// render and dropped when the component is disabled (the next render makes a new one).
//
// Every effect shader leaves the picture unchanged at strength 0 and shows its effect fully
// at 1; EffectLoader attaches these passes and eases their strengths. At strength 0 (and
// without a shader) the pass is skipped, so an effect costs nothing until it is raised.

#include <memory>

#include "engine/render/ImageEffect.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"

class ScreenEffect : public engine::ImageEffect {
public:
    std::shared_ptr<engine::Shader> shader;
    float strength = 0.5f;

    void OnRenderImage(const std::shared_ptr<engine::RenderTexture>& source,
                       const std::shared_ptr<engine::RenderTexture>& destination) override;
    void OnDisable() override;
    [[nodiscard]] bool leavesPictureUnchanged() const override { return !shader || strength == 0.0f; }

    /// The material of the pass; null before the first render and after a disable.
    [[nodiscard]] const std::shared_ptr<engine::Material>& material() const { return material_; }

private:
    std::shared_ptr<engine::Material> material_;
};
