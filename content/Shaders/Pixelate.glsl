// Big pixels: the picture is sampled in square cells, at strength 1 about 1/24 of its height.
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform float _Strength;
#pass
#fragment
void main() {
    float s = clamp(_Strength, 0.0, 2.0);
    float cell = 1.0 + s * _MainTex_TexelSize.w / 24.0;  // cell size in source pixels
    if (cell < 1.5) {
        fragColor = texture(_MainTex, v_uv);
        return;
    }
    vec2 pixels = v_uv * _MainTex_TexelSize.zw;
    vec2 centre = (floor(pixels / cell) + 0.5) * cell;
    fragColor = texture(_MainTex, centre * _MainTex_TexelSize.xy);
}
