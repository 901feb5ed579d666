// Glow: bright parts (above 55% luma) bleed light into their surroundings; one pass over
// two rings of samples, up to 2% of the height away. Strength scales the added light.
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform float _Strength;
#pass
#fragment
vec3 bright(vec2 uv) {
    vec3 c = texture(_MainTex, uv).rgb;
    float luma = dot(c, vec3(0.299, 0.587, 0.114));
    return c * smoothstep(0.55, 0.9, luma);
}
void main() {
    float s = clamp(_Strength, 0.0, 2.0);
    vec4 c = texture(_MainTex, v_uv);
    if (s <= 0.0) {
        fragColor = c;
        return;
    }
    float aspect = _MainTex_TexelSize.z / _MainTex_TexelSize.w;
    vec2 unit = vec2(1.0 / aspect, 1.0) * 0.02;
    vec3 glow = bright(v_uv) * 0.2;
    for (int i = 0; i < 12; ++i) {
        float a = float(i) * 0.5235988;  // 30 degrees
        vec2 dir = vec2(cos(a), sin(a)) * unit;
        glow += bright(v_uv + dir * 0.35) * 0.05 + bright(v_uv + dir) * 0.0167;
    }
    fragColor = vec4(min(c.rgb + glow * (1.6 * s), 1.0), c.a);
}
