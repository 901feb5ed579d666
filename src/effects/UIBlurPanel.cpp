/*
 * Gives the object's raw image a material of its own on waking, then writes the current blur size
 * into that material at each update.
 */
#include "effects/UIBlurPanel.h"

#include "engine/core/Log.h"
#include "engine/ui/RawImage.h"

void UIBlurPanel::Awake() {
    rawImage_ = GetComponent<engine::RawImage>();
    material_ = engine::Material::Create(kShaderName);
    if (rawImage_) rawImage_->material = material_;
    else engine::Log::Error("UIBlurPanel on \"" + gameObject().name + "\" has no RawImage to draw with the blur");
}

void UIBlurPanel::Update() { material_->properties.SetFloat("_BlurSize", blurSize); }
