#pragma once
// The assembled engine: a backend, the private data folder with its preference store, the
// packaged content, and every engine service, in one object whose lifetime is the program's.
//
// Order of teardown: the scene's objects first (their OnDestroy may still write preferences
// or read content), then the services (OnQuit: the preference store is flushed), then the
// stores themselves.
//
//   RuntimeOptions o;
//   o.backend = std::make_unique<HeadlessBackend>();
//   o.dataFolder = "scratch-data";  // a folder of its own, never the player's
//   o.content.root = "content";
//   Runtime rt(std::move(o));
//   rt.engine().scenes().Register("Title", BuildTitle);
//   rt.engine().scenes().LoadNow("Title");
//   rt.engine().RunFrames(600);

#include <filesystem>
#include <memory>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/storage/ContentStore.h"
#include "engine/storage/DataPaths.h"
#include "engine/storage/PreferenceStore.h"

namespace engine {

struct RuntimeOptions {
    std::unique_ptr<Backend> backend;
    std::filesystem::path dataFolder;  ///< the private data folder; created if missing
    ContentRoots content;              ///< the packaged content root and its overlays
    int targetFrameRate = 0;           ///< 0 keeps the engine default
    /// Where sound goes (e.g. SdlAudioDevice); none, or one that fails to start, means the
    /// silent device on the engine clock (virtual time in headless runs).
    std::unique_ptr<AudioDevice> audioDevice;
};

class Runtime {
public:
    /// Builds everything; a data folder that cannot be created is logged (saving will then
    /// report its own errors) and the runtime still starts.
    explicit Runtime(RuntimeOptions options);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    [[nodiscard]] Engine& engine() { return *engine_; }
    [[nodiscard]] PreferenceStore& prefs() { return *prefs_; }
    [[nodiscard]] ContentStore& content() { return *content_; }
    [[nodiscard]] const std::filesystem::path& dataFolder() const { return dataFolder_; }

    /// Unloads the scene and flushes stored state; idempotent (the destructor calls it).
    void Shutdown();

private:
    std::filesystem::path dataFolder_;
    std::unique_ptr<ContentStore> content_;
    std::unique_ptr<PreferenceStore> prefs_;
    std::unique_ptr<Engine> engine_;
};

/// Registers the engine's loaders for packaged assets with a content store: audio clips from
/// .ogg, .wav and .flac files through the registered decoders (libsndfile's among them);
/// textures and sprites from .png pictures (PngTexture: decoded when first drawn or read, not
/// readable, so their CPU pixels go once they are on the GPU); shaders from .glsl files (Shader.h). Templates and
/// other assets made in code are registered with Register<T>.
void RegisterStandardLoaders(ContentStore& content);

}  // namespace engine
