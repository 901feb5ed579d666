/*
 * One target made in Start joins both ends: the camera renders into it and the raw image shows it.
 */
#include "effects/CameraRender.h"

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/ui/RawImage.h"

void CameraRender::Start() {
    rawImage = GetComponent<engine::RawImage>();
    rendertexture = engine::RenderTexture::Create("CameraRender", engine::Screen::width(), engine::Screen::height(), 16);
    // Either end may be missing; the other is still connected.
    if (camera) camera->targetTexture = rendertexture;
    if (rawImage) rawImage->texture = rendertexture;
}

void CameraRender::LateUpdate() {
    if (camera) camera->Render();
}
