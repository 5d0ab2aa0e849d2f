// A UI material for disabled looks: like UI/Default, with the colour turned to its luminance
// and dimmed by _Dim.
@shader UI/Grayscale
@queue Overlay
@tag RenderType Transparent
@property _MainTex texture white
@property _Color color 1 1 1 1
@property _Dim float 0.8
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
uniform float _Dim;
in vec2 uv;
in vec4 tint;
out vec4 fragColor;
void main() {
    vec4 c = texture(_MainTex, uv) * tint * _Color;
    float luma = dot(c.rgb, vec3(0.299, 0.587, 0.114)) * _Dim;
    fragColor = vec4(luma, luma, luma, c.a);
}
