#pragma once
// The play world of the effect tests: frames of 10 ms, the packaged shaders on request, and a
// drawing device that writes down every request it gets, so headless tests see what an image
// pass asks for ("blit 1920x1080 -> 480x270 Vesper/Sprite/BlurEffect pass 0 _DownSampleValue=0.75").

#include <memory>
#include <string>
#include <vector>

#include "engine/render/GraphicsDevice.h"
#include "support/PlayWorld.h"

namespace test {

class RecordingDevice final : public engine::GraphicsDevice {
public:
    std::vector<std::string> calls;
    void RenderCamera(engine::Camera& camera) override;
    void Blit(const engine::Texture& source, const std::shared_ptr<engine::RenderTexture>& destination,
              const engine::Material* material, int pass) override;
    void CopyActiveTarget(const std::shared_ptr<engine::RenderTexture>& destination) override;
    std::shared_ptr<engine::Texture> ReadPixels(const std::shared_ptr<engine::RenderTexture>&) override {
        return nullptr;  // Graphics then gives a clear texture of the right size
    }
    [[nodiscard]] engine::FrameStats lastFrameStats() const override { return {}; }
};

class EffectWorld : public PlayWorld {
public:
    EffectWorld();
    ~EffectWorld();
    /// Copies the packaged shaders into this world's content.
    void InstallShaders();
    /// Installs the recording device until the world goes.
    RecordingDevice& Record();

private:
    std::unique_ptr<RecordingDevice> device_;
};

}  // namespace test
