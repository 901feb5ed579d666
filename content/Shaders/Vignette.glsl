// Vignette: the corners darken towards black in a soft oval; strength 1 leaves the middle
// bright and the corners nearly black.
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform float _Strength;
#pass
#fragment
void main() {
    float s = clamp(_Strength, 0.0, 1.0);
    vec4 c = texture(_MainTex, v_uv);
    vec2 p = (v_uv - 0.5) * 2.0;  // -1..1 on both axes: an oval on wide screens
    float shade = smoothstep(1.5, 0.35, length(p));
    c.rgb *= mix(1.0, shade, s);
    fragColor = c;
}
