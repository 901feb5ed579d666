/*
 * Feeds short sources to Shader::Parse and checks the passes, their states and the stage texts
 * made from them, then checks how Shader::Find resolves a name. Sections remember the source line
 * where their body starts, and the stage texts repeat it in #line directives so that compile
 * messages can point into the shader file. Find prefers registered shaders to those in the current
 * content store and keeps what it finds, so the last test has to manage both the current store and
 * the cache.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "engine/core/Log.h"
#include "engine/render/Shader.h"
#include "engine/storage/ContentStore.h"

using namespace engine;

namespace {

TEST(Shader, ParsesPassesStatesAndSections) {
    const char* src =
        "uniform sampler2D _MainTex;\n"   // 1
        "#pass Down\n"                    // 2
        "#blend off\n"                    // 3
        "float k = 1.0;\n"                // 4
        "#fragment\n"                     // 5
        "void main() { fragColor = texture(_MainTex, v_uv) * k; }\n"  // 6
        "#pass\n"                         // 7
        "#grab _GrabTexture\n"            // 8
        "#vertex\n"                       // 9
        "void main() { gl_Position = vec4(0.0); }\n"  // 10
        "#fragment\n"                     // 11
        "out vec4 o; void main() { o = vec4(1.0); }\n";  // 12
    auto r = Shader::Parse("Test/Two", src);
    ASSERT_TRUE(r.ok()) << r.error();
    const Shader& s = *r;
    ASSERT_EQ(s.passCount(), 2);
    EXPECT_EQ(s.passes[0].name, "Down");
    EXPECT_EQ(s.passes[0].blend, ShaderBlend::Off);
    EXPECT_FALSE(s.passes[0].vertex.has_value());
    EXPECT_EQ(s.passes[0].fragment.line, 6);
    // A pass that sets no blend gets the default; the "off" of the pass before it does not carry
    // over.
    EXPECT_EQ(s.passes[1].blend, ShaderBlend::Default);
    EXPECT_EQ(s.passes[1].grabTexture, "_GrabTexture");
    ASSERT_TRUE(s.passes[1].vertex.has_value());
    EXPECT_EQ(s.passes[1].vertex->line, 10);

    // The standard stages declare the varyings; a custom vertex stage gets nothing extra.
    std::string frag0 = s.passes[0].FragmentStage();
    // Searching backwards from position 0 can match only at the start, so this is a starts-with
    // test. GLSL wants #version ahead of all other code.
    EXPECT_EQ(frag0.rfind("#version 300 es\n", 0), 0u);
    EXPECT_NE(frag0.find("in vec2 v_uv;"), std::string::npos);
    // #line resets the compiler's line count, so the text above the first pass counts from 1 and
    // the fragment body from 6. Otherwise the lines inserted in front would shift every reported
    // number.
    EXPECT_NE(frag0.find("#line 1\nuniform sampler2D _MainTex;"), std::string::npos);
    EXPECT_NE(frag0.find("#line 6\nvoid main()"), std::string::npos);
    EXPECT_NE(frag0.find("float k = 1.0;"), std::string::npos);
    EXPECT_NE(s.passes[0].VertexStage().find("gl_Position = u_matrix"), std::string::npos);
    EXPECT_EQ(s.passes[1].FragmentStage().find("in vec2 v_uv;"), std::string::npos);
    EXPECT_NE(s.passes[1].VertexStage().find("#line 10\nvoid main() { gl_Position = vec4(0.0); }"), std::string::npos);
}

TEST(Shader, RejectsMalformedFilesNamingTheLine) {
    struct Case {
        const char* what;
        const char* source;
        const char* message;
    };
    // Most sources break one rule, and line numbers count from 1. The last row has a sound second
    // pass, to show that each pass is checked; passes count from 0.
    const Case cases[] = {
        {"no pass", "void main() {}\n", "no #pass"},
        {"pass without fragment", "#pass\n#vertex\nvoid main(){}\n", "has no #fragment"},
        {"state before a pass", "#blend off\n#pass\n#fragment\n", "line 1: #blend comes before the first #pass"},
        {"section before a pass", "#fragment\n", "line 1: #fragment comes before"},
        {"unknown blend", "#pass\n#blend multiply\n#fragment\n", "line 2: #blend needs"},
        {"grab without name", "#pass\n#grab\n#fragment\n", "line 2: #grab needs"},
        {"two fragments", "#pass\n#fragment\n#fragment\n", "line 3: a second #fragment"},
        {"vertex after fragment", "#pass\n#fragment\n#vertex\n", "line 3: #vertex must come before"},
        {"first pass lacks fragment", "#pass\n#pass\n#fragment\n", "pass 0 has no #fragment"},
    };
    for (const Case& c : cases) {
        auto r = Shader::Parse("Bad", c.source);
        ASSERT_FALSE(r.ok()) << c.what;
        EXPECT_NE(r.error().find(c.message), std::string::npos) << c.what << ": " << r.error();
        EXPECT_NE(r.error().find("shader \"Bad\""), std::string::npos) << c.what;
    }
}

TEST(Shader, VersionLinesAreDroppedButKeepTheNumbering) {
    auto r = Shader::Parse("V", "#version 300 es\n#pass\n#fragment\nvoid main() { fragColor = v_color; }\n");
    ASSERT_TRUE(r.ok()) << r.error();
    std::string frag = r->passes[0].FragmentStage();
    // The first and last match are at the same place when the text occurs once; a version line
    // kept from the source would set them apart.
    EXPECT_EQ(frag.find("#version 300 es"), frag.rfind("#version 300 es")) << "only the backend's own line";
    EXPECT_EQ(r->passes[0].fragment.line, 4);
}

TEST(Shader, FindsBuiltInsRegisteredAndPackagedShaders) {
    for (std::string_view name : {Shader::kUnlit, Shader::kSprite, Shader::kUI, Shader::kText, Shader::kBlit}) {
        auto s = Shader::Find(name);
        ASSERT_TRUE(s) << name;
        EXPECT_EQ(s->passCount(), 1) << name;
        // Equal pointers: a second lookup returns the object already made instead of parsing
        // again.
        EXPECT_EQ(Shader::Find(name), s) << "one shared object";
    }

    namespace fs = std::filesystem;
    // The random suffix keeps test runs on the same machine out of each other's folders.
    fs::path root = fs::temp_directory_path() / ("tovarin-shaders-" + std::to_string(std::random_device{}()));
    fs::create_directories(root / "Shaders" / "UI");
    // The unnamed stream closes at the end of the statement, so the file is complete before the
    // store reads it.
    std::ofstream(root / "Shaders" / "UI" / "UIBlurGrab.glsl")
        << "uniform float _BlurSize;\n#pass\n#grab _GrabTexture\n#fragment\nvoid main() { fragColor = v_color; }\n";
    std::ofstream(root / "Shaders" / "Broken.glsl") << "#pass\n";
    fs::create_directories(root / "Shaders" / "Test");
    std::ofstream(root / "Shaders" / "Test" / "Registered.glsl") << "#pass\n#grab _G\n#fragment\nvoid main() {}\n";
    {
        // The inner scope ends the store's life before the folder below it is removed.
        ContentStore store(root);
        RegisterShaderLoader(store);
        ContentStore::SetCurrent(&store);
        // Cleared after the switch of store, so that no earlier lookup can answer for the new
        // content.
        Shader::ClearCache();
        LogCapture log;
        auto grab = Shader::Find("UI/UIBlurGrab");
        ASSERT_TRUE(grab);
        EXPECT_EQ(grab->name, "UI/UIBlurGrab");
        EXPECT_EQ(grab->passes[0].grabTexture, "_GrabTexture");
        EXPECT_EQ(Shader::Find("ui/uiblurgrab")->passCount(), 1) << "content is case-insensitive";
        EXPECT_FALSE(Shader::Find("Missing/Shader"));
        // A file that does not parse gives null just as a missing one does; the reason goes to the
        // log.
        EXPECT_FALSE(Shader::Find("Broken"));
        EXPECT_TRUE(log.Contains("has no #fragment")) << log.Text();

        ASSERT_TRUE(Shader::Register("Test/Registered", "#pass\n#fragment\nvoid main() { fragColor = vec4(1.0); }\n").ok());
        // The content file of this name grabs "_G" and the registered source grabs nothing, so an
        // empty name shows which one was found.
        EXPECT_TRUE(Shader::Find("Test/Registered")->passes[0].grabTexture.empty()) << "registered beats content";
        EXPECT_FALSE(Shader::Register("X", "nothing").ok());
        // The current store is set as a plain pointer and would dangle once the scope ends.
        // Clearing the cache keeps later lookups from getting shaders found in this store.
        ContentStore::SetCurrent(nullptr);
        Shader::ClearCache();
    }
    fs::remove_all(root);
}

}  // namespace
