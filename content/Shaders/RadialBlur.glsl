// Zoom blur: each pixel averages samples on the line towards the centre, a streak of up to
// 12% of its distance at strength 1.
uniform sampler2D _MainTex;
uniform float _Strength;
#pass
#fragment
const int kTaps = 16;
void main() {
    float s = clamp(_Strength, 0.0, 2.0);
    vec2 toCentre = 0.5 - v_uv;
    vec4 sum = vec4(0.0);
    for (int i = 0; i < kTaps; ++i) {
        float t = float(i) / float(kTaps - 1);
        sum += texture(_MainTex, v_uv + toCentre * (0.12 * s * t));
    }
    fragColor = sum / float(kTaps);
}
