// Lit/Diffuse that can fade out: the same lighting, blended by the albedo's alpha
// (_Color.a times the texture's) over what is behind it. Drawn with the transparent queue, back
// to front and without writing depth, so a piece fading in front of the scene lets it show.
@shader Lit/DiffuseFade
@queue Transparent
@tag RenderType Transparent
@property _MainTex texture white
@property _Color color 1 1 1 1
@pass
@blend SrcAlpha OneMinusSrcAlpha
@zwrite off
@vertex
uniform vec4 _MainTex_ST;
out vec2 uv;
out vec3 worldNormal;
void main() {
    uv = inTexCoord * _MainTex_ST.xy + _MainTex_ST.zw;
    worldNormal = normalize((vec4(inNormal, 0.0) * _WorldToObject).xyz);
    gl_Position = _MatrixMVP * vec4(inPosition, 1.0);
}
@fragment
uniform sampler2D _MainTex;
uniform vec4 _Color;
in vec2 uv;
in vec3 worldNormal;
out vec4 fragColor;
void main() {
    vec3 n = normalize(worldNormal);
    float diffuse = max(dot(n, normalize(_LightDirection.xyz)), 0.0);
    vec4 albedo = texture(_MainTex, uv) * _Color;
    vec3 light = _AmbientColor.rgb + _LightColor.rgb * diffuse;
    fragColor = vec4(albedo.rgb * light, albedo.a);
}
