// Grey: the picture loses its colour (luma weights of video); strength 1 is fully grey.
uniform sampler2D _MainTex;
uniform float _Strength;
#pass
#fragment
void main() {
    vec4 c = texture(_MainTex, v_uv);
    float grey = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    fragColor = vec4(mix(c.rgb, vec3(grey), clamp(_Strength, 0.0, 1.0)), c.a);
}
