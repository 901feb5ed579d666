// Film grain: per-pixel noise that changes every frame, plus faint scan lines. Strength 1
// adds grain of up to 30% brightness.
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform float _Strength;
uniform vec4 _Time;
#pass
#fragment
float hash(vec2 p) {
    vec3 q = fract(vec3(p.xyx) * 0.1031);
    q += dot(q, q.yzx + 33.33);
    return fract((q.x + q.y) * q.z);
}
void main() {
    float s = clamp(_Strength, 0.0, 2.0);
    vec4 c = texture(_MainTex, v_uv);
    vec2 pixel = floor(v_uv * _MainTex_TexelSize.zw);
    float n = hash(pixel + floor(_Time.x * 60.0) * vec2(17.0, 59.0)) - 0.5;
    float lines = 0.04 * sin(v_uv.y * _MainTex_TexelSize.w * 1.5);
    c.rgb += s * (0.6 * n - lines);
    fragColor = vec4(clamp(c.rgb, 0.0, 1.0), c.a);
}
