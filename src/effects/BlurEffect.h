#pragma once
// A camera image pass that blurs the picture: it reduces it by 2^DownSampleNum on each axis
// (shader pass 0), then smooths it BlurIterations times with the two separable passes 1 and 2
// of "Vesper/Sprite/BlurEffect", widening the spread by one texel each round, and copies the
// result to the camera's output. It is also the blur engine of CameraBlurCapture.
//
// Shared settings: every BlurEffect copies its settings into the statics ChangeValue,
// ChangeValue2 and ChangeValue3 when it starts and reads them back every frame, so the one
// that started last sets them for all.
//
// DownSampleNum is used clamped to 0..14 (a target never gets smaller than 1 pixel).

#include <memory>
#include <string>

#include "engine/render/ImageEffect.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"

class BlurEffect : public engine::ImageEffect {
public:
    static constexpr const char* kShaderName = "Vesper/Sprite/BlurEffect";

    inline static int ChangeValue = 0;      ///< shared DownSampleNum
    inline static float ChangeValue2 = 0;   ///< shared BlurSpreadSize
    inline static int ChangeValue3 = 0;     ///< shared BlurIterations

    std::shared_ptr<engine::Shader> CurShader;
    int DownSampleNum = 2;        ///< reduction: 2 to this power on each axis
    float BlurSpreadSize = 3;     ///< base spread of the blur, in reduced texels
    int BlurIterations = 3;       ///< smoothing rounds

    /// The material of CurShader, made on first use.
    [[nodiscard]] std::shared_ptr<engine::Material> material();

    /// The reduction shift actually used: DownSampleNum clamped to 0..14.
    [[nodiscard]] static int Shift(int downSampleNum);
    /// "_DownSampleValue" of smoothing round `iteration`: 1 / 2^shift * spread + iteration
    /// (round 0's value is also the reduction pass's).
    [[nodiscard]] static float SpreadOf(int downSampleNum, float spread, int iteration);

    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnRenderImage(const std::shared_ptr<engine::RenderTexture>& source,
                       const std::shared_ptr<engine::RenderTexture>& destination) override;

    static void ResetStatics();

private:
    std::string ShaderName = kShaderName;
    std::shared_ptr<engine::Material> CurMaterial;
};
