// Masked blur for a UI image over a reduced copy of the screen. Each pixel samples the copy
// at its own screen position: inside "_MaskRect" (left, bottom, width, height in screen
// pixels) it takes a 5x5 Gaussian reaching "_BlurSize" texels of the copy each way, outside
// it the plain copy. "_MaskScreen" (screen width, height) places the mask while drawing into
// the reduced copy; without it the active target is taken to be the screen. The same pass
// blurs the copy (blits) and draws the image (tinted by the image's colour).
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform vec4 _ScreenParams;
uniform float _BlurSize;
uniform vec4 _MaskRect;
uniform vec4 _MaskScreen;
#pass
#fragment
const float kWeights[3] = float[3](0.375, 0.25, 0.0625);
void main() {
    vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    vec2 screen = _MaskScreen.x > 0.0 ? _MaskScreen.xy : _ScreenParams.xy;
    vec2 pixel = uv * screen;
    bool inside = pixel.x >= _MaskRect.x && pixel.y >= _MaskRect.y && pixel.x <= _MaskRect.x + _MaskRect.z &&
                  pixel.y <= _MaskRect.y + _MaskRect.w;
    vec4 c;
    if (inside && _BlurSize > 0.0) {
        vec2 t = _MainTex_TexelSize.xy * _BlurSize * 0.5;
        c = vec4(0.0);
        for (int y = -2; y <= 2; ++y)
            for (int x = -2; x <= 2; ++x)
                c += texture(_MainTex, uv + vec2(float(x), float(y)) * t) * kWeights[abs(x)] * kWeights[abs(y)];
    } else {
        c = texture(_MainTex, uv);
    }
    fragColor = c * v_color;
}
