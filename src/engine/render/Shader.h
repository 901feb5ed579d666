#pragma once
// Shaders by name. A shader is GLSL ES 3.00 source with one or more passes; materials, blits
// and full-screen passes name it (Material::shader, FullScreenPass::shader). Shader::Find
// looks a name up among the built-in shaders, then as the packaged file
// "Shaders/" + name + ".glsl" (names may contain '/': "UI/UIBlurGrab" is
// content/Shaders/UI/UIBlurGrab.glsl). Parsing needs no GPU, so a missing or broken shader is
// found the same way headless; compiling is the drawing backend's business.
//
// File format (see README.md in this folder for the full contract and an example):
//
//   <prelude: GLSL shared by every stage of every pass>
//   #pass [name]            starts a pass; passes are numbered from 0 in file order
//   #blend off|alpha|premultiplied|additive
//   #grab NAME              copy the current target into sampler NAME before drawing
//   <GLSL shared by both stages of this pass>
//   #vertex                 optional; without it the standard vertex stage is used
//   <vertex stage>
//   #fragment               required
//   <fragment stage>
//
// Without #blend, renderers and UI graphics blend by alpha and blits overwrite.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/storage/Result.h"

namespace engine {

class ContentStore;

enum class ShaderBlend {
    Default,        ///< alpha for renderers and UI, off for blits
    Off,            ///< overwrite
    Alpha,          ///< src * a + dst * (1 - a)
    Premultiplied,  ///< src + dst * (1 - a)
    Additive,       ///< src * a + dst
};

/// A piece of a shader file and the file line it starts on (1-based).
struct ShaderSourcePiece {
    std::string text;
    int line = 1;
};

struct ShaderPass {
    std::string name;
    ShaderBlend blend = ShaderBlend::Default;
    /// Sampler that receives a copy of the current target before each draw; empty for none.
    std::string grabTexture;
    ShaderSourcePiece prelude;  ///< the file's text before the first #pass
    ShaderSourcePiece shared;   ///< the pass's text before its first section
    /// The vertex section; none: the standard vertex stage.
    std::optional<ShaderSourcePiece> vertex;
    ShaderSourcePiece fragment;

    /// Complete GLSL ES 3.00 text of each stage, as the backend compiles it (README.md
    /// lists what is declared for the shader). #line directives keep the file's numbering.
    [[nodiscard]] std::string VertexStage() const;
    [[nodiscard]] std::string FragmentStage() const;
};

class Shader {
public:
    std::string name;
    std::vector<ShaderPass> passes;
    /// The drawing backend's compiled programs; the shader data never reads it.
    std::shared_ptr<void> backendData;

    [[nodiscard]] int passCount() const { return static_cast<int>(passes.size()); }

    /// Splits shader source into passes; the error names the shader and the line.
    static Result<Shader> Parse(std::string name, std::string_view source);

    /// The shader called `name`: a built-in or registered one, else the packaged file of the
    /// current content store. Nullptr (with a warning naming the shader) when there is none or
    /// it does not parse. Found shaders are kept, so every caller shares one object.
    static std::shared_ptr<Shader> Find(std::string_view name);
    /// Makes `source` the shader `name` ahead of any file (built-ins, tests); the error says
    /// why it does not parse.
    static Result<void> Register(std::string name, std::string_view source);
    /// Forgets the shaders found in content (kept: the registered ones).
    static void ClearCache();

    /// Names of the built-in shaders.
    static constexpr std::string_view kUnlit = "Unlit";    ///< texture * colour, for meshes
    static constexpr std::string_view kSprite = "Sprite";  ///< sprite renderers and line renderers
    static constexpr std::string_view kUI = "UI";          ///< images and raw images
    static constexpr std::string_view kText = "Text";      ///< glyphs: vertex colour times the atlas coverage (alpha)
    static constexpr std::string_view kBlit = "Blit";      ///< plain copy
};

/// Lets the content store load "Shaders/..." files as Shader assets (.glsl).
void RegisterShaderLoader(ContentStore& content);

}  // namespace engine
