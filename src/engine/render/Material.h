#pragma once
// Shader inputs as data: named float, vector and texture parameters, a material (shader name,
// colour, parameters) and a full-screen pass (a shader run over a camera's image). The GPU
// backend maps the names to its shaders; unknown names are its business, not an error here.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Color.h"
#include "engine/core/Vector.h"
#include "engine/render/Texture.h"

namespace engine {

/// Parameters by name. A name holds one value of one kind: setting it again (as any kind)
/// replaces it; an empty name is logged and ignored. Iteration is in name order, so every run hands the backend the same sequence.
class ShaderProperties {
public:
    template <class T>
    using Table = std::map<std::string, T, std::less<>>;

    void SetFloat(std::string_view name, float value);
    void SetVector(std::string_view name, Vector4 value);
    void SetTexture(std::string_view name, std::shared_ptr<Texture> texture);

    [[nodiscard]] std::optional<float> GetFloat(std::string_view name) const;
    [[nodiscard]] float GetFloat(std::string_view name, float fallback) const { return GetFloat(name).value_or(fallback); }
    [[nodiscard]] std::optional<Vector4> GetVector(std::string_view name) const;
    /// The texture set under `name`, or nullptr.
    [[nodiscard]] std::shared_ptr<Texture> GetTexture(std::string_view name) const;
    /// True when `name` is set as a parameter of any kind.
    [[nodiscard]] bool Has(std::string_view name) const;
    /// Removes `name` from every kind; false when it was not set.
    bool Remove(std::string_view name);

    [[nodiscard]] const Table<float>& floats() const { return floats_; }
    [[nodiscard]] const Table<Vector4>& vectors() const { return vectors_; }
    [[nodiscard]] const Table<std::shared_ptr<Texture>>& textures() const { return textures_; }

private:
    Table<float> floats_;
    Table<Vector4> vectors_;
    Table<std::shared_ptr<Texture>> textures_;
};

/// How a surface is drawn. Renderers share one material through a shared_ptr, so changing it
/// changes every user; copy it first for a per-object variant.
struct Material {
    std::string shader = "Unlit";
    Color color = Color::White();
    /// Alpha-blended (drawn back to front after the opaque renderers of its sorting slot).
    bool transparent = true;
    /// Main image; null draws plain `color`.
    std::shared_ptr<Texture> mainTexture;
    ShaderProperties properties;

    static std::shared_ptr<Material> Create(std::string shaderName, Color color = Color::White()) {
        auto m = std::make_shared<Material>();
        m->shader = std::move(shaderName);
        m->color = color;
        return m;
    }
};

/// One full-screen step of a camera's image (bloom, colour grading, a beat flash).
struct FullScreenPass {
    std::string shader;
    ShaderProperties properties;
    /// A disabled pass keeps its place in the list but is skipped by the backend.
    bool enabled = true;
};

}  // namespace engine
