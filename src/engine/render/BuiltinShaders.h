#pragma once
// The shaders every build has, in the format of Shader.h; Shader::Find serves them first.

#include <span>
#include <string_view>

namespace engine {

struct BuiltinShaderSource {
    std::string_view name;
    std::string_view source;
};

std::span<const BuiltinShaderSource> BuiltinShaderSources();

}  // namespace engine
