// Reduce-and-smooth blur. Pass 0 copies the source into a smaller target, averaging four
// source texels around each target texel; passes 1 and 2 are the vertical and horizontal
// halves of a 7-tap Gaussian whose taps lie "_DownSampleValue" texels apart.
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform float _DownSampleValue;

#pass downsample
#fragment
void main() {
    vec2 h = _MainTex_TexelSize.xy * 0.5;
    fragColor = 0.25 * (texture(_MainTex, v_uv + vec2(-h.x, -h.y)) + texture(_MainTex, v_uv + vec2(h.x, -h.y)) +
                        texture(_MainTex, v_uv + vec2(-h.x, h.y)) + texture(_MainTex, v_uv + vec2(h.x, h.y)));
}

#pass vertical
#fragment
const float kWeights[4] = float[4](0.324, 0.232, 0.0855, 0.0205);
void main() {
    vec2 stride = vec2(0.0, _MainTex_TexelSize.y * _DownSampleValue);
    vec4 sum = texture(_MainTex, v_uv) * kWeights[0];
    for (int i = 1; i < 4; ++i) {
        vec2 o = stride * float(i);
        sum += (texture(_MainTex, v_uv + o) + texture(_MainTex, v_uv - o)) * kWeights[i];
    }
    fragColor = sum;
}

#pass horizontal
#fragment
const float kWeights[4] = float[4](0.324, 0.232, 0.0855, 0.0205);
void main() {
    vec2 stride = vec2(_MainTex_TexelSize.x * _DownSampleValue, 0.0);
    vec4 sum = texture(_MainTex, v_uv) * kWeights[0];
    for (int i = 1; i < 4; ++i) {
        vec2 o = stride * float(i);
        sum += (texture(_MainTex, v_uv + o) + texture(_MainTex, v_uv - o)) * kWeights[i];
    }
    fragColor = sum;
}
