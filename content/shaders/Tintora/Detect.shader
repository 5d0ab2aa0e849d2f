// The detection shader: paintable surfaces in view of a pen's or stamp's detection camera are
// drawn with it into a 1 x 1 target of four 32-bit floats, the position texel, which the
// texture processors read as "_CoordTexA" / "_CoordTexB" (Tintora/Render).
//
// Position texel layout (fixed; the painting code and the controllers rely on it):
//   R = u, G = v   texture coordinates of the surface point seen at the camera's centre (the
//                  mesh's own texture coordinates, without the material's tiling)
//   B              the id of that surface's texture processor ("_SurfaceID"; ids start at 2)
//   A              1
// The detection camera clears to transparent black, so the texel is (0, 0, 0, 0) where nothing
// was hit: B is above 0 exactly when a surface was hit. The nearest surface wins (depth test).
// Objects drawn without a processor id (a slot of a paintable object that takes no paint) hide
// what lies behind them and leave (0, 0, 0, 0).
//
// Global inputs, set before each detection render:
//   _TTRPenLast         the pen's previous position texel, or none
//   _TTRDontSwitch      1: only the surface that _TTRPenLast names can be hit; every other
//                       surface lets what lies behind it show through
//   _TTRInvisibleAlpha  1: a stroke may start on texels whose alpha ("_MainTex") is 0. When 0,
//                       such texels are hit only by a stroke that continues on the same surface
//                       (_TTRPenLast names it); otherwise they let what lies behind them show
@shader Tintora/Detect
@property _MainTex texture white
@property _SurfaceID float 0
@property _TTRPenLast texture clear
@property _TTRDontSwitch float 0
@property _TTRInvisibleAlpha float 0
@pass
@vertex
out vec2 uv;
void main() {
    uv = inTexCoord;
    gl_Position = _MatrixMVP * vec4(inPosition, 1.0);
}
@fragment
uniform sampler2D _MainTex;
uniform sampler2D _TTRPenLast;
uniform float _SurfaceID;
uniform float _TTRDontSwitch;
uniform float _TTRInvisibleAlpha;
in vec2 uv;
out vec4 fragColor;
void main() {
    vec4 last = texelFetch(_TTRPenLast, ivec2(0, 0), 0);
    bool continues = last.a > 0.5 && abs(last.b - _SurfaceID) < 0.5;
    if (_TTRDontSwitch > 0.5 && last.a > 0.5 && !continues) discard;
    if (_SurfaceID < 1.5) {
        fragColor = vec4(0.0);
        return;
    }
    if (_TTRInvisibleAlpha < 0.5 && !continues && texture(_MainTex, uv).a <= 0.0) discard;
    fragColor = vec4(uv, _SurfaceID, 1.0);
}
