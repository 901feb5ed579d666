#pragma once
// GPU objects behind textures, render targets and shaders. Each lives in the engine object's
// `backendData` and is freed with it, unless the GL context is already gone (the device's
// alive flag is false), so objects that outlive the device never call into a dead context.

#include <GLES3/gl3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace engine {

using GlAliveFlag = std::shared_ptr<const bool>;

struct GlTextureObject {
    GLuint id = 0;
    std::uint64_t revision = 0;
    int width = 0, height = 0;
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

/// One linked program of a shader pass, with its uniforms by name.
struct GlProgram {
    struct Uniform {
        GLint location;
        GLenum type;
    };
    GLuint id = 0;
    const ShaderPass* pass = nullptr;
    std::unordered_map<std::string, Uniform> uniforms;
    [[nodiscard]] const Uniform* Find(const std::string& name) const {
        auto it = uniforms.find(name);
        return it == uniforms.end() ? nullptr : &it->second;
    }
};

struct GlShaderObject {
    std::vector<std::unique_ptr<GlProgram>> passes;  ///< null where the pass failed to build
    std::weak_ptr<const bool> alive;
    ~GlShaderObject();
};

class GlResources {
public:
    explicit GlResources(GlAliveFlag alive);

    /// The GL texture of `texture`: a render target's colour buffer, or the CPU pixels
    /// uploaded (again when they changed), after which a texture that is not readable drops
    /// them. A texture without pixels that was never uploaded in this context draws white.
    GLuint TextureId(const Texture& texture);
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
};

/// Shorthand for the texture kept in a Texture's backendData.
template <class T>
T* BackendObject(const Texture& t) {
    return static_cast<T*>(t.backendData.get());
}

}  // namespace engine
