// A flat colour, no lighting.
@shader Unlit/Color
@queue Geometry
@tag RenderType Opaque
@property _Color color 1 1 1 1
@pass
@vertex
void main() {
    gl_Position = _MatrixMVP * vec4(inPosition, 1.0);
}
@fragment
uniform vec4 _Color;
out vec4 fragColor;
void main() {
    fragColor = _Color;
}
