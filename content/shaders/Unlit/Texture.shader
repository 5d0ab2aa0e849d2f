// A texture tinted by a colour, no lighting.
@shader Unlit/Texture
@queue Geometry
@tag RenderType Opaque
@property _MainTex texture white
@property _Color color 1 1 1 1
@pass
@vertex
uniform vec4 _MainTex_ST;
out vec2 uv;
void main() {
    uv = inTexCoord * _MainTex_ST.xy + _MainTex_ST.zw;
    gl_Position = _MatrixMVP * vec4(inPosition, 1.0);
}
@fragment
uniform sampler2D _MainTex;
uniform vec4 _Color;
in vec2 uv;
out vec4 fragColor;
void main() {
    fragColor = texture(_MainTex, uv) * _Color;
}
