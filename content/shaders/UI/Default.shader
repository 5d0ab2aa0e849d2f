// The UI's quads: the texture (white without one) times the vertex colour, which the UI puts in
// the tangent attribute, times _Color. Alpha-blended over the screen without depth.
@shader UI/Default
@queue Overlay
@tag RenderType Transparent
@property _MainTex texture white
@property _Color color 1 1 1 1
@pass
@blend SrcAlpha OneMinusSrcAlpha One OneMinusSrcAlpha
@zwrite off
@ztest Always
@cull off
@vertex
out vec2 uv;
out vec4 tint;
void main() {
    uv = inTexCoord;
    tint = inTangent;
    gl_Position = _MatrixMVP * vec4(inPosition, 1.0);
}
@fragment
uniform sampler2D _MainTex;
uniform vec4 _Color;
in vec2 uv;
in vec4 tint;
out vec4 fragColor;
void main() {
    fragColor = texture(_MainTex, uv) * tint * _Color;
}
