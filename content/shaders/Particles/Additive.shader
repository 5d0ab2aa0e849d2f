// Camera-facing particle quads added onto the scene (sparks, glows): the texture x particle colour
// x _TintColor, weighted by its alpha. Same vertex inputs as Particles/AlphaBlended.
@shader Particles/Additive
@queue Transparent
@tag RenderType Transparent
@property _MainTex texture white
@property _TintColor color 1 1 1 1
@pass
@blend SrcAlpha One
@zwrite off
@ztest LEqual
@cull off
@vertex
uniform vec4 _MainTex_ST;
out vec2 uv;
out vec4 tint;
void main() {
    vec4 centre = _MatrixV * vec4(inPosition, 1.0);
    centre.xy += inNormal.xy;
    gl_Position = _MatrixP * centre;
    uv = inTexCoord * _MainTex_ST.xy + _MainTex_ST.zw;
    tint = inTangent;
}
@fragment
uniform sampler2D _MainTex;
uniform vec4 _TintColor;
in vec2 uv;
in vec4 tint;
out vec4 fragColor;
void main() {
    fragColor = texture(_MainTex, uv) * tint * _TintColor;
}
