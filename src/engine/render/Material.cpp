/*
 * Stores shader parameters in three name-keyed tables, one per kind. Setters write through Store,
 * and only after it succeeds do they erase the name from the other two tables, which keeps a name
 * in at most one of them. Getters search just the table of their own kind, while Has and Remove
 * look across all three.
 */
#include "engine/render/Material.h"

#include "engine/core/Log.h"

namespace engine {
namespace {

template <class T>
bool Store(ShaderProperties::Table<T>& table, std::string_view name, T value) {
    // Returning false lets the setter stop before it erases anything.
    if (name.empty()) {
        Log::Error("shader parameter with an empty name ignored");
        return false;
    }
    // Searching with the string_view first means a std::string key is built only for a new name;
    // an existing entry just has its value replaced.
    auto it = table.find(name);
    if (it == table.end())
        table.emplace(std::string(name), std::move(value));
    else
        it->second = std::move(value);
    return true;
}

}  // namespace

// A name holds one value: storing it under one kind drops it from the others.
void ShaderProperties::SetFloat(std::string_view name, float value) {
    if (!Store(floats_, name, value)) return;
    if (auto it = vectors_.find(name); it != vectors_.end()) vectors_.erase(it);
    if (auto it = textures_.find(name); it != textures_.end()) textures_.erase(it);
}

void ShaderProperties::SetVector(std::string_view name, Vector4 value) {
    if (!Store(vectors_, name, value)) return;
    if (auto it = floats_.find(name); it != floats_.end()) floats_.erase(it);
    if (auto it = textures_.find(name); it != textures_.end()) textures_.erase(it);
}

void ShaderProperties::SetTexture(std::string_view name, std::shared_ptr<Texture> texture) {
    // A null texture is stored like any other value: Has then reports true although GetTexture
    // returns nullptr, the same result as for a missing name.
    if (!Store(textures_, name, std::move(texture))) return;
    if (auto it = floats_.find(name); it != floats_.end()) floats_.erase(it);
    if (auto it = vectors_.find(name); it != vectors_.end()) vectors_.erase(it);
}

std::optional<float> ShaderProperties::GetFloat(std::string_view name) const {
    auto it = floats_.find(name);
    // Kinds are not converted: after SetVector on a name, GetFloat on it finds nothing and a
    // caller's fallback applies.
    return it == floats_.end() ? std::nullopt : std::optional<float>(it->second);
}

std::optional<Vector4> ShaderProperties::GetVector(std::string_view name) const {
    auto it = vectors_.find(name);
    return it == vectors_.end() ? std::nullopt : std::optional<Vector4>(it->second);
}

std::shared_ptr<Texture> ShaderProperties::GetTexture(std::string_view name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second;
}

bool ShaderProperties::Has(std::string_view name) const {
    return floats_.contains(name) || vectors_.contains(name) || textures_.contains(name);
}

bool ShaderProperties::Remove(std::string_view name) {
    bool removed = false;
    if (auto it = floats_.find(name); it != floats_.end()) floats_.erase(it), removed = true;
    if (auto it = vectors_.find(name); it != vectors_.end()) vectors_.erase(it), removed = true;
    if (auto it = textures_.find(name); it != textures_.end()) textures_.erase(it), removed = true;
    return removed;
}

}  // namespace engine
