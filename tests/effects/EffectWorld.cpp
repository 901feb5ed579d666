/*
 * Turns drawing requests into lines of text and sets up the world in which the effect tests read
 * them. The world installs its recorder as the graphics device, after which each request adds one
 * line to the recorder's calls in the order made. Shader cache, free temporary targets and the
 * device are shared by the whole process, so the world clears them as it comes and goes.
 */
#include "effects/EffectWorld.h"

#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Shader.h"
#include "engine/render/TemporaryRenderTargets.h"
#include "engine/storage/ContentStore.h"

namespace test {

namespace {
std::string Size(const engine::Texture* t) {
    // A null texture stands for the active target, so "active" in a line means that no render
    // texture was given.
    return t ? std::to_string(t->width()) + "x" + std::to_string(t->height()) : "active";
}
}  // namespace

void RecordingDevice::RenderCamera(engine::Camera& camera) {
    calls.push_back("render " + camera.gameObject().name + " -> " + Size(camera.targetTexture.get()));
}

void RecordingDevice::Blit(const engine::Texture& source, const std::shared_ptr<engine::RenderTexture>& destination,
                           const engine::Material* material, int pass) {
    std::string line = "blit " + Size(&source) + " -> " + Size(destination.get());
    if (!material) {
        calls.push_back(line + " copy");
        return;
    }
    line += " " + material->shader + " pass " + std::to_string(pass);
    // Only float properties are written down; a test cannot see colours or textures in these
    // lines.
    for (const auto& [name, value] : material->properties.floats()) {
        std::string v = std::to_string(value);
        // std::to_string gives six decimals. "0.750000" becomes "0.75", and "1.000000" first
        // becomes "1." and then loses its point.
        v.erase(v.find_last_not_of('0') + 1);
        if (v.back() == '.') v.pop_back();
        line += " " + name + "=" + v;
    }
    calls.push_back(line);
}

void RecordingDevice::CopyActiveTarget(const std::shared_ptr<engine::RenderTexture>& destination) {
    calls.push_back("copy-active -> " + Size(destination.get()));
}

EffectWorld::EffectWorld() {
    engine::Shader::ClearCache();
    engine::TemporaryRenderTargets::DropFree();
    engine::Application::SetTargetFrameRate(100);
}

EffectWorld::~EffectWorld() {
    // The device is detached before the member that owns it is destroyed, so Graphics is not left
    // with a dangling pointer.
    engine::Graphics::SetDevice(nullptr);
    engine::Shader::ClearCache();
    engine::TemporaryRenderTargets::DropFree();
}

void EffectWorld::InstallShaders() {
    std::filesystem::copy(std::filesystem::path(TOVARIN_PACKAGED_CONTENT) / "Shaders", contentFolder() / "Shaders",
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    // Both caches are cleared after the copy, so a lookup made before the shaders were there is
    // not answered from memory.
    if (engine::ContentStore* store = engine::ContentStore::Current()) store->ClearCache();
    engine::Shader::ClearCache();
}

RecordingDevice& EffectWorld::Record() {
    // A second call destroys the earlier recorder, so a reference from the first call must not be
    // used afterwards.
    device_ = std::make_unique<RecordingDevice>();
    engine::Graphics::SetDevice(device_.get());
    return *device_;
}

}  // namespace test
