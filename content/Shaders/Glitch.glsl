// Digital glitch: horizontal bands jump sideways with a colour split, changing about twelve
// times a second. More bands jump, and further, as the strength rises.
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform float _Strength;
uniform vec4 _Time;
#pass
#fragment
float hash(vec2 p) {
    return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453);
}
void main() {
    float s = clamp(_Strength, 0.0, 2.0);
    float tick = floor(_Time.x * 12.0);
    float band = floor(v_uv.y * 24.0);
    float block = floor(v_uv.y * 6.0);
    float pick = hash(vec2(band, tick));
    float jump = step(1.0 - 0.6 * min(s, 1.0), pick) * (hash(vec2(tick, band + 7.0)) - 0.5);
    float wide = step(0.7, hash(vec2(block, tick + 3.0))) * (hash(vec2(block + 11.0, tick)) - 0.5);
    float dx = s * (0.12 * jump + 0.05 * wide);
    vec2 uv = vec2(v_uv.x + dx, v_uv.y);
    vec4 c = texture(_MainTex, uv);
    float split = s * 0.012 + abs(dx) * 0.5;
    c.r = texture(_MainTex, uv + vec2(split, 0.0)).r;
    c.b = texture(_MainTex, uv - vec2(split, 0.0)).b;
    fragColor = c;
}
