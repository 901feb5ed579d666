// Glow: bright parts (above about half luma) bleed light into their surroundings. One pass
// over three rings of samples reaching 4% of the height; strength scales the added light.
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform float _Strength;
#pass
#fragment
vec3 bright(vec2 uv) {
    vec3 c = texture(_MainTex, uv).rgb;
    float luma = dot(c, vec3(0.299, 0.587, 0.114));
    return c * smoothstep(0.45, 0.85, luma);
}
void main() {
    float s = clamp(_Strength, 0.0, 2.0);
    vec4 c = texture(_MainTex, v_uv);
    if (s <= 0.0) {
        fragColor = c;
        return;
    }
    float aspect = _MainTex_TexelSize.z / _MainTex_TexelSize.w;
    vec2 unit = vec2(1.0 / aspect, 1.0) * 0.04;
    vec3 glow = bright(v_uv) * 0.12;
    for (int i = 0; i < 12; ++i) {
        float a = float(i) * 0.5235988 + 0.26;  // 30 degrees apart, rings offset by half a step
        vec2 dir = vec2(cos(a), sin(a)) * unit;
        vec2 dir2 = vec2(cos(a + 0.26), sin(a + 0.26)) * unit;
        glow += bright(v_uv + dir * 0.25) * 0.04 + bright(v_uv + dir2 * 0.55) * 0.025 + bright(v_uv + dir * 1.0) * 0.012;
    }
    fragColor = vec4(min(c.rgb + glow * (2.2 * s), 1.0), c.a);
}
