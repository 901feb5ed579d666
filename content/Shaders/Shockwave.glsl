// Shock wave: a ring runs out from the centre every two seconds, bending the picture and
// catching a little light as it passes. Strength scales the bend and the light.
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform float _Strength;
uniform vec4 _Time;
#pass
#fragment
void main() {
    float s = clamp(_Strength, 0.0, 2.0);
    float aspect = _MainTex_TexelSize.z / _MainTex_TexelSize.w;
    vec2 p = (v_uv - 0.5) * vec2(aspect, 1.0);
    float d = length(p);
    float radius = 0.05 + fract(_Time.x * 0.5) * 0.85;
    float width = 0.12;
    float x = (d - radius) / width;
    float ring = (abs(x) < 1.0) ? (1.0 - x * x) * (1.0 - x * x) : 0.0;  // smooth bump
    vec2 dir = d > 0.0 ? p / d : vec2(0.0);
    vec2 bend = dir * (s * 0.04 * ring * sign(x));
    vec4 c = texture(_MainTex, v_uv - bend / vec2(aspect, 1.0));
    c.rgb += s * 0.12 * ring;
    fragColor = vec4(min(c.rgb, 1.0), c.a);
}
