/*
 * Blurs the camera picture by passing it between temporary render targets: one draw into a reduced
 * target, then two draws per round through a second target and back. Settings go from the fields
 * into the statics in Start and return to the fields in each Update, so a field changed after
 * Start is overwritten on the next frame unless the static is changed too.
 */
#include "effects/BlurEffect.h"

#include <algorithm>

#include "engine/render/Graphics.h"

int BlurEffect::Shift(int downSampleNum) { return std::clamp(downSampleNum, 0, 14); }

float BlurEffect::SpreadOf(int downSampleNum, float spread, int iteration) {
    // With downSampleNum 2 and spread 3, rounds 0, 1 and 2 give 0.75, 1.75 and 2.75.
    const float f = 1.0f / static_cast<float>(1 << Shift(downSampleNum));
    return f * spread + static_cast<float>(std::max(iteration, 0));
}

void BlurEffect::ResetStatics() {
    ChangeValue = 0;
    ChangeValue2 = 0;
    ChangeValue3 = 0;
}

std::shared_ptr<engine::Material> BlurEffect::material() {
    // The cached material stays with the shader it was made from; a later change of CurShader
    // counts only once OnDisable has dropped it.
    if (!CurMaterial && CurShader) CurMaterial = engine::Material::Create(CurShader->name);
    return CurMaterial;
}

void BlurEffect::Start() {
    ChangeValue = DownSampleNum;
    ChangeValue2 = BlurSpreadSize;
    ChangeValue3 = BlurIterations;
    CurShader = engine::Shader::Find(ShaderName);
    if (!engine::Graphics::supportsImageEffects()) SetEnabled(false);
}

void BlurEffect::Update() {
    DownSampleNum = ChangeValue;
    BlurSpreadSize = ChangeValue2;
    BlurIterations = ChangeValue3;
}

void BlurEffect::OnDisable() { CurMaterial.reset(); }

void BlurEffect::OnRenderImage(const std::shared_ptr<engine::RenderTexture>& source,
                               const std::shared_ptr<engine::RenderTexture>& destination) {
    using engine::RenderTexture;
    if (!CurShader || !source) {
        engine::Graphics::Blit(source, destination);
        return;
    }
    const int n = Shift(DownSampleNum);
    const std::shared_ptr<engine::Material> m = material();
    m->properties.SetFloat("_DownSampleValue", SpreadOf(n, BlurSpreadSize, 0));
    source->filterMode = engine::FilterMode::Bilinear;

    const int w = source->width() >> n;
    const int h = source->height() >> n;
    std::shared_ptr<RenderTexture> b = RenderTexture::GetTemporary(w, h, 0, source->format(), engine::FilterMode::Bilinear);
    engine::Graphics::Blit(source, b, m, 0);

    for (int i = 0; i < BlurIterations; ++i) {
        m->properties.SetFloat("_DownSampleValue", SpreadOf(n, BlurSpreadSize, i));
        // A target is released once the draw that reads it is issued, so at most two are held, and
        // b alone is left after the loop, even with zero rounds.
        std::shared_ptr<RenderTexture> t = RenderTexture::GetTemporary(w, h, 0, source->format(), engine::FilterMode::Bilinear);
        engine::Graphics::Blit(b, t, m, 1);
        RenderTexture::ReleaseTemporary(b);
        b = RenderTexture::GetTemporary(w, h, 0, source->format(), engine::FilterMode::Bilinear);
        engine::Graphics::Blit(t, b, m, 2);
        RenderTexture::ReleaseTemporary(t);
    }
    engine::Graphics::Blit(b, destination);
    RenderTexture::ReleaseTemporary(b);
}
