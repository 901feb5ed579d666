// Frosted panel: before drawing, the target drawn so far is copied into _GrabTexture; the
// panel shows that copy under itself blurred by a 5x5 Gaussian with taps "_BlurSize" / 2
// pixels apart, tinted by the image's colour (its alpha fades the panel).
uniform sampler2D _GrabTexture;
uniform vec4 _ScreenParams;
uniform float _BlurSize;
#pass
#grab _GrabTexture
#fragment
const float kWeights[3] = float[3](0.375, 0.25, 0.0625);
void main() {
    vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    vec2 t = _ScreenParams.zw * max(_BlurSize, 0.0) * 0.5;
    vec3 sum = vec3(0.0);
    for (int y = -2; y <= 2; ++y)
        for (int x = -2; x <= 2; ++x)
            sum += texture(_GrabTexture, uv + vec2(float(x), float(y)) * t).rgb * kWeights[abs(x)] * kWeights[abs(y)];
    fragColor = vec4(sum * v_color.rgb, v_color.a);
}
