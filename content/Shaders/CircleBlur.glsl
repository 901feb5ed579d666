// Blur outside a sharp central circle: each pixel averages a disc of samples whose radius
// grows with its distance from the centre (up to 1.2% of the height at strength 1).
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform float _Strength;
#pass
#fragment
const int kTaps = 24;
void main() {
    float s = clamp(_Strength, 0.0, 2.0);
    float aspect = _MainTex_TexelSize.z / _MainTex_TexelSize.w;
    vec2 p = (v_uv - 0.5) * vec2(aspect, 1.0);
    float radius = s * 0.012 * smoothstep(0.12, 0.6, length(p)) * 2.0;
    vec4 sum = texture(_MainTex, v_uv);
    if (radius <= 0.0) {
        fragColor = sum;
        return;
    }
    // Golden-angle spiral: even coverage of the disc with few taps.
    for (int i = 1; i <= kTaps; ++i) {
        float t = float(i) / float(kTaps);
        float a = float(i) * 2.39996;
        vec2 offset = vec2(cos(a), sin(a)) * sqrt(t) * radius;
        sum += texture(_MainTex, v_uv + offset * vec2(1.0 / aspect, 1.0));
    }
    fragColor = sum / float(kTaps + 1);
}
