/*
 * Draws the camera picture through one shader, reading strength afresh at each render so that a
 * tween on the field shows in the next picture.
 */
#include "effects/ScreenEffect.h"

#include "engine/render/Graphics.h"

void ScreenEffect::OnRenderImage(const std::shared_ptr<engine::RenderTexture>& source,
                                 const std::shared_ptr<engine::RenderTexture>& destination) {
    if (!shader) {
        engine::Graphics::Blit(source, destination);
        return;
    }
    if (!material_) material_ = engine::Material::Create(shader->name);
    material_->properties.SetFloat("_Strength", strength);
    engine::Graphics::Blit(source, destination, material_, -1);
}

void ScreenEffect::OnDisable() { material_.reset(); }
