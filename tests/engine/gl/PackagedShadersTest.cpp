// Every shader packaged with the game compiles and links on OpenGL ES 3.0, pass by pass.
#include <gtest/gtest.h>

#include <filesystem>

#include "GlTestSupport.h"

#include "engine/core/Log.h"
#include "engine/gl/GlDevice.h"
#include "engine/render/Shader.h"
#include "engine/storage/ContentStore.h"

namespace engine {
namespace {

TEST(PackagedShaders, EveryPassBuilds) {
    auto backend = test::MakeOffscreenBackend(16, 16);
    ASSERT_TRUE(backend);
    namespace fs = std::filesystem;
    const fs::path root = fs::path(TOVARIN_TEST_FIXTURES) / ".." / ".." / "content";
    const fs::path shaders = root / "Shaders";
    ASSERT_TRUE(fs::is_directory(shaders)) << shaders;
    ContentStore store(root);
    RegisterShaderLoader(store);
    // Shaders are looked up by name through the current store, so the loader and the store must be
    // in place before the first Find.
    ContentStore::SetCurrent(&store);
    int checked = 0;
    for (const auto& entry : fs::recursive_directory_iterator(shaders)) {
        if (entry.path().extension() != ".glsl") continue;
        // The name is the path below the shader folder without its extension, with forward slashes
        // on every platform: UI/Blur.glsl would become UI/Blur.
        std::string name = fs::relative(entry.path(), shaders).replace_extension().generic_string();
        // A new capture for each file keeps the messages of earlier shaders out of this one's
        // failure text.
        LogCapture log;
        auto shader = Shader::Find(name);
        ASSERT_TRUE(shader) << name << ": " << log.Text();
        for (int pass = 0; pass < shader->passCount(); ++pass)
            EXPECT_NE(backend->device().resources().Program(*shader, pass), nullptr) << name << " pass " << pass << ": " << log.Text();
        ++checked;
    }
    // Without this, a folder holding no shaders would pass with nothing checked.
    EXPECT_GT(checked, 0);
    // The store is a local object, so the global pointer to it must be cleared before it is
    // destroyed.
    ContentStore::SetCurrent(nullptr);
    Shader::ClearCache();
}

}  // namespace
}  // namespace engine
