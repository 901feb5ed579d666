#include "engine/render/BuiltinShaders.h"

namespace engine {
namespace {

// Texture times vertex colour times material colour; renderers without a texture get a white
// one, so the same pass draws plain colours.
constexpr std::string_view kTinted = R"(uniform sampler2D _MainTex;
uniform vec4 _Color;
#pass
#fragment
void main() {
    fragColor = texture(_MainTex, v_uv) * v_color * _Color;
}
)";

// Glyph atlases sample as white with the coverage in alpha.
constexpr std::string_view kText = R"(uniform sampler2D _MainTex;
uniform vec4 _Color;
#pass
#fragment
void main() {
    float coverage = texture(_MainTex, v_uv).a;
    fragColor = vec4(v_color.rgb, v_color.a * coverage) * _Color;
}
)";

constexpr std::string_view kBlit = R"(uniform sampler2D _MainTex;
#pass
#fragment
void main() {
    fragColor = texture(_MainTex, v_uv);
}
)";

constexpr BuiltinShaderSource kSources[] = {
    {"Unlit", kTinted},
    {"Sprite", kTinted},
    {"UI", kTinted},
    {"Text", kText},
    {"Blit", kBlit},
};

}  // namespace

std::span<const BuiltinShaderSource> BuiltinShaderSources() { return kSources; }

}  // namespace engine
