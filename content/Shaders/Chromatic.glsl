// Colour split: red and blue are pulled apart along the line from the centre, more towards
// the edges. Strength 0 leaves the picture as it is; 1 splits by up to 1.5% of the height.
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform float _Strength;
#pass
#fragment
void main() {
    float s = clamp(_Strength, 0.0, 2.0);
    vec2 fromCentre = v_uv - 0.5;
    vec2 shift = fromCentre * (0.03 * s);
    vec4 c = texture(_MainTex, v_uv);
    c.r = texture(_MainTex, v_uv + shift).r;
    c.b = texture(_MainTex, v_uv - shift).b;
    fragColor = c;
}
