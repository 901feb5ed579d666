#pragma once
// GPU objects behind textures, render targets and shaders. Each lives in the engine object's
// `backendData` and is freed with it, unless the GL context is already gone (the device's
// alive flag is false), so objects that outlive the device never call into a dead context.

#include <GLES3/gl3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace engine {

using GlAliveFlag = std::shared_ptr<const bool>;

struct GlTextureObject {
    GLuint id = 0;  ///< 0 once freed to keep within the budget; made again when next drawn
    std::uint64_t revision = 0;
    int width = 0, height = 0;
    std::uint64_t lastUsed = 0;  ///< the frame it was last drawn in
    bool remakeable = false;     ///< its texture had a pixel source at the last upload
    FilterMode filter = FilterMode::Bilinear;
    WrapMode wrap = WrapMode::Clamp;
    std::weak_ptr<const bool> alive;
    ~GlTextureObject();
};

struct GlTargetObject {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0, depthBits = 0;
    bool halfFloat = false;
    FilterMode filter = FilterMode::Bilinear;
    WrapMode wrap = WrapMode::Clamp;
    std::weak_ptr<const bool> alive;
    ~GlTargetObject();
};

/// One linked program of a shader pass, with its uniforms by name. The uniforms the backend
/// sets on every draw are looked up once, when the program is linked.
struct GlProgram {
    struct Uniform {
        GLint location;
        GLenum type;
        /// For a sampler NAME: the location of a vec4 NAME_TexelSize, or -1.
        GLint texelSize = -1;
    };
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    GLuint id = 0;
    const ShaderPass* pass = nullptr;
    std::unordered_map<std::string, Uniform, NameHash, std::equal_to<>> uniforms;
    /// The backend's own uniforms (see render/README.md); null where the program has none.
    const Uniform *matrix = nullptr, *mainTex = nullptr, *mainTexTexelSize = nullptr, *color = nullptr,
                  *screenParams = nullptr, *time = nullptr, *grab = nullptr;
    [[nodiscard]] const Uniform* Find(std::string_view name) const {
        auto it = uniforms.find(name);
        return it == uniforms.end() ? nullptr : &it->second;
    }
    /// Fills the pointers above and the samplers' texel-size locations from `uniforms`.
    void ResolveBuiltins();
};

struct GlShaderObject {
    std::vector<std::unique_ptr<GlProgram>> passes;  ///< null where the pass failed to build
    std::weak_ptr<const bool> alive;
    ~GlShaderObject();
};

class GlResources {
public:
    explicit GlResources(GlAliveFlag alive);

    /// Default of residentBudget(): room for a screen's pictures, well below a title animation.
    static constexpr std::size_t kDefaultResidentBudget = std::size_t{32} << 20;

    /// The GL texture of `texture`: a render target's colour buffer, or the pixels uploaded
    /// (again when they changed, or when the GPU copy was freed), after which a texture that
    /// is not readable drops its CPU copy. A texture without pixels and without a GPU copy in
    /// this context draws white.
    GLuint TextureId(const Texture& texture);
    /// Starts decoding `texture`'s pixels on another thread when TextureId will need them
    /// (no GPU copy in this context, or an outdated one, and no CPU pixels): call it for
    /// every picture a frame will draw, before drawing, and they decode side by side.
    void Prepare(const Texture& texture) const;
    /// Ends a frame: when the GPU copies of textures with a pixel source take more than
    /// residentBudget() bytes, the ones drawn longest ago (not in this frame) are freed until
    /// they fit. Textures drawn every frame therefore stay however many there are, and a long
    /// animation of pictures keeps only its recent frames on the GPU.
    void EndFrame();
    /// Bytes of GPU copies that EndFrame may free (width*height*4 each).
    [[nodiscard]] std::size_t remakeableBytes() const;
    [[nodiscard]] std::size_t residentBudget() const { return residentBudget_; }
    void SetResidentBudget(std::size_t bytes) { residentBudget_ = bytes; }
    /// The framebuffer of `target`, made (or remade after a size change) on first use.
    GlTargetObject& Target(RenderTexture& target);
    /// The program of pass `pass` of `shader`, built on first use; nullptr (logged once) when it
    /// does not compile.
    GlProgram* Program(Shader& shader, int pass);

    [[nodiscard]] GLuint white() const { return white_; }
    [[nodiscard]] bool halfFloatTargets() const { return halfFloatTargets_; }

private:
    void ApplySampling(GLuint id, FilterMode filter, WrapMode wrap);

    GlAliveFlag alive_;
    GLuint white_ = 0;
    bool halfFloatTargets_ = false;
    std::shared_ptr<GlTextureObject> whiteObject_;
    std::uint64_t frame_ = 1;
    std::size_t residentBudget_ = kDefaultResidentBudget;
    // Every texture object made here, for EndFrame; expired ones are dropped as it goes.
    std::vector<std::weak_ptr<GlTextureObject>> textures_;
    std::vector<std::shared_ptr<GlTextureObject>> freeable_;  // EndFrame's list, kept for its memory
};

/// Shorthand for the texture kept in a Texture's backendData.
template <class T>
T* BackendObject(const Texture& t) {
    return static_cast<T*>(t.backendData.get());
}

}  // namespace engine
