#include "engine/runtime/Runtime.h"

#include "engine/audio/AudioDecoders.h"
#include "engine/audio/AudioService.h"
#include "engine/audiocodec/SoundFile.h"
#include "engine/core/FreedMemory.h"
#include "engine/core/Log.h"
#include "engine/render/PngImage.h"
#include "engine/render/Shader.h"
#include "engine/render/TemporaryRenderTargets.h"
#include "engine/render/Sprite.h"
#include "engine/storage/TextUtil.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/UIEventSystem.h"

namespace engine {
namespace {

/// Flushes the preference store when the engine quits.
class StorageService final : public EngineService {
public:
    explicit StorageService(PreferenceStore& prefs) : prefs_(prefs) {}
    void OnQuit() override {
        if (auto status = prefs_.Flush(); !status.ok()) Log::Error(status.error());
    }

private:
    PreferenceStore& prefs_;
};

/// Ages the pool of temporary render targets once a frame, so unused ones are dropped.
class RenderTargetService final : public EngineService {
public:
    void OnStage(FrameStage stage) override {
        if (stage == FrameStage::EndFrame) TemporaryRenderTargets::EndFrame();
    }
};

}  // namespace

void RegisterStandardLoaders(ContentStore& content) {
    RegisterSoundFileDecoders();
    content.RegisterLoader<AudioClip>(
        [](const ResolvedAsset& asset) -> std::shared_ptr<AudioClip> {
            auto bytes = asset.ReadBytes();
            if (!bytes.ok()) {
                Log::Warning(bytes.error());
                return nullptr;
            }
            ClipLoadResult r = AudioDecoders::Decode(asset.file.filename().string(), *bytes);
            if (!r.ok()) {
                Log::Warning("cannot load audio " + Quoted(asset.path) + ": " + r.error);
                return nullptr;
            }
            return std::const_pointer_cast<AudioClip>(r.clip);
        },
        {".ogg", ".wav", ".flac"});

    content.RegisterLoader<Texture>(
        [](const ResolvedAsset& asset) -> std::shared_ptr<Texture> {
            auto bytes = asset.ReadBytes();
            if (!bytes.ok()) {
                Log::Warning(bytes.error());
                return nullptr;
            }
            // Kept compressed and decoded when drawn or read: a picture costs its file's size
            // until it is drawn, then (on a GPU) only its GPU copy, which the backend may free
            // and make again from the file.
            std::string error;
            auto texture = PngTexture(std::move(*bytes), asset.path, error);
            if (!texture) Log::Warning(error);
            return texture;
        },
        {".png"});

    // A sprite of a picture covers the whole texture, pivot in the centre, 100 pixels a unit;
    // it shares the texture loaded for the same path.
    content.RegisterLoader<Sprite>(
        [&content](const ResolvedAsset& asset) -> std::shared_ptr<Sprite> {
            auto texture = content.Load<Texture>(asset.path);
            if (!texture) return nullptr;
            return std::make_shared<Sprite>(Sprite::Create(texture));
        },
        {".png"});

    RegisterShaderLoader(content);
}

Runtime::Runtime(RuntimeOptions options) : dataFolder_(std::move(options.dataFolder)) {
    DataPaths paths(dataFolder_);
    if (auto status = paths.CreateIfMissing(); !status.ok()) Log::Error(status.error());
    dataFolder_ = paths.Folder();
    DataPaths::SetCurrent(paths);

    content_ = std::make_unique<ContentStore>(std::move(options.content));
    ContentStore::SetCurrent(content_.get());
    RegisterStandardLoaders(*content_);

    prefs_ = std::make_unique<PreferenceStore>(dataFolder_);
    PreferenceStore::SetCurrent(prefs_.get());

    engine_ = std::make_unique<Engine>(std::move(options.backend));
    if (options.targetFrameRate > 0) engine_->SetTargetFrameRate(options.targetFrameRate);
    // Stage order within a frame follows the order added: audio clock first, then the tweens,
    // then the UI (which sees this frame's tweened layout), then storage.
    engine_->AddService<AudioService>(MixerSettings{}, std::move(options.audioDevice));
    engine_->AddService<TweenManager>(*engine_);
    engine_->AddService<UIEventSystem>(*engine_);
    engine_->AddService<StorageService>(*prefs_);
    engine_->AddService<RenderTargetService>();
    // A screen's content is freed with it: once the next scene is built, assets that only the
    // store still holds go (the title screen's animation alone is over 150 MB of pixels), and
    // the heap gives that memory back to the system rather than keeping it for later.
    engine_->scenes().AddSceneLoadedListener([this](Scene&) {
        if (content_->ReleaseUnused() > 0) ReturnFreedMemory();
    });
}

Runtime::~Runtime() {
    Shutdown();
    engine_.reset();
    PreferenceStore::SetCurrent(nullptr);
    prefs_.reset();
    ContentStore::SetCurrent(nullptr);
    content_.reset();
    DataPaths::SetCurrent(std::nullopt);
}

void Runtime::Shutdown() {
    if (engine_) engine_->Shutdown();
}

}  // namespace engine
