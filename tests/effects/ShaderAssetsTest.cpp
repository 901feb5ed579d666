// The packaged effect shaders are found by name and have the passes their users draw with.
#include <gtest/gtest.h>

#include "effects/EffectLoader.h"
#include "effects/EffectWorld.h"
#include "engine/core/Log.h"
#include "engine/render/Shader.h"

namespace {

TEST(EffectShaders, EveryEffectAndBlurShaderIsPackagedWithItsPasses) {
    test::EffectWorld w;
    w.InstallShaders();
    // Capturing starts after the installation, so the count at the end covers the lookups and not
    // the copying.
    engine::LogCapture log;
    const auto shaders = EffectLoader::FindShaders();
    // The loops below pair shaders and names by index, which needs both lists to have the same
    // length.
    ASSERT_EQ(shaders.size(), EffectLoader::kEffectNames.size());
    for (std::size_t i = 0; i < shaders.size(); ++i) {
        ASSERT_TRUE(shaders[i]) << EffectLoader::kEffectNames[i];
        EXPECT_EQ(shaders[i]->passCount(), 1) << EffectLoader::kEffectNames[i];
        // The effects are driven through this one property, so a fragment stage that never
        // mentions it could not respond to its strength.
        EXPECT_NE(shaders[i]->passes[0].FragmentStage().find("_Strength"), std::string::npos);
    }
    const auto blur = engine::Shader::Find("Vesper/Sprite/BlurEffect");
    const auto masked = engine::Shader::Find("Hidden/UIBlurMasked");
    const auto grab = engine::Shader::Find("UI/UIBlurGrab");
    // A missing shader stops the test here, before the pass counts dereference it, and prints what
    // the loader logged.
    ASSERT_TRUE(blur && masked && grab) << log.Text();
    EXPECT_EQ(blur->passCount(), 3);
    EXPECT_EQ(masked->passCount(), 1);
    EXPECT_EQ(grab->passCount(), 1);
    EXPECT_EQ(grab->passes[0].grabTexture, "_GrabTexture");
    EXPECT_EQ(log.Count(engine::LogLevel::Warning) + log.Count(engine::LogLevel::Error), 0) << log.Text();
}

}  // namespace
