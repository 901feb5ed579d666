// Lens bulge: the middle of the picture is magnified and the edges stay in place. Strength 1
// magnifies the centre by 1.7.
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform float _Strength;
#pass
#fragment
void main() {
    float k = 0.4 * clamp(_Strength, 0.0, 2.0);
    float aspect = _MainTex_TexelSize.z / _MainTex_TexelSize.w;
    vec2 p = (v_uv - 0.5) * vec2(aspect, 1.0);
    float edge2 = 0.25 * (aspect * aspect + 1.0);  // squared distance of a corner
    vec2 q = p * (1.0 - k + k * dot(p, p) / edge2);
    fragColor = texture(_MainTex, q / vec2(aspect, 1.0) + 0.5);
}
