// The texture processor's shader: every painting command is one blit of the current image over
// a new one through this material (painting/TextureProcessor.h sets its inputs).
//
// Positions. "_CoordTexB" is the position texel of this command, "_CoordTexA" the pen's previous
// one (both 1 x 1, four floats, the layout of Tintora/Detect: R = u, G = v, B = processor id,
// A = 1 on a hit, all 0 where nothing was hit). A position names this image when A > 0.5 and B is
// "_SurfaceID"; a command whose B does not name it paints, erases and stamps nothing here.
//
// Lengths are in texture widths (texels / width), along both axes of the image:
//   _PenThickness  radius of the pen's tip
//   _MaxDist       the longest A -> B that is still joined into one segment; when A is farther,
//                  or does not name this image, only the tip at B is painted
//   _StampSize     width and height of the stamp
//
// "_HistoryWrite" 0 gives the new image (8-bit RGBA), in this order:
//   fade     every texel moves toward "_OrigTex" by "_Fade"
//   stroke   the tip's strength s at a texel: 1 within the radius of the segment (a soft tip,
//            "_SmoothTip" 1: 1 - (d / radius) ^ "_SmoothExp"), 0 beyond it. The colour moves
//            toward "_PenColor" by s * "_Opacity" (its alpha too unless "_PreserveAlpha" is 1)
//            and toward "_OrigTex" by s * "_EraserStrength" (alpha included)
//   history  with a stroke history ("_HistTex": red = the strongest s the continuing stroke has
//            already laid on the texel), only what goes beyond it is added, so a partly
//            transparent stroke does not darken where its segments overlap
//   stamp    when "_StampAlpha" > 0: "_StampTex" centred on B, rotated counter-clockwise by
//            "_StampAngle" (radians), each channel moved toward "_StampTint" by that channel of
//            "_StampTintFactor"; it covers by the stamp texel's own alpha times "_StampAlpha", and
//            its tinted alpha is written unless "_PreserveAlpha" is 1
// "_HistoryWrite" 1 gives the new history (red and green half floats): red = the larger of the
// decayed history and s, green 0 (unused). A history fades out linearly over "_HistoryTime"
// seconds; "_HistoryDecay" seconds have passed since it was written.
//
// Everything that is the same for every texel (the positions, the join, the stamp's rotation) is
// worked out once per vertex; a texel samples only what its command needs.
@shader Tintora/Render
@property _MainTex texture white
@property _OrigTex texture white
@property _HistTex texture clear
@property _CoordTexA texture clear
@property _CoordTexB texture clear
@property _StampTex texture clear
@property _Fade float 0
@property _SurfaceID float 0
@property _MaxDist float 0
@property _PreserveAlpha float 1
@property _PenThickness float 0
@property _SmoothTip float 0
@property _SmoothExp float 1
@property _Opacity float 0
@property _EraserStrength float 0
@property _PenColor color 0 0 0 1
@property _StampSize vector 0 0 0 0
@property _StampAngle float 0
@property _StampAlpha float 0
@property _StampTint color 0 0 0 1
@property _StampTintFactor color 0 0 0 0
@property _HistoryWrite float 0
@property _HistoryTime float 0.000001
@property _HistoryDecay float 0
@common
uniform vec4 _MainTex_TexelSize;
uniform float _PenThickness;
uniform float _Opacity;
uniform float _EraserStrength;
uniform float _HistoryWrite;
uniform float _StampAlpha;
@pass
@cull off
@ztest always
@zwrite off
@vertex
uniform sampler2D _CoordTexA;
uniform sampler2D _CoordTexB;
uniform float _SurfaceID;
uniform float _MaxDist;
uniform vec4 _StampSize;
uniform float _StampAngle;
uniform float _HistoryTime;
uniform float _HistoryDecay;
out vec2 uv;
flat out vec4 segment;   // start and end of the stroke's segment, in widths
flat out vec4 flags;     // stroke, joined, stamp, what is left of the history
flat out vec4 stampFrame; // cos, sin of the angle; 1 / stamp width, 1 / stamp height

bool NamesThisImage(vec4 position) { return position.a > 0.5 && abs(position.b - _SurfaceID) < 0.5; }

void main() {
    uv = inTexCoord;
    gl_Position = _MatrixMVP * vec4(inPosition, 1.0);
    vec2 toWidths = vec2(1.0, _MainTex_TexelSize.w / _MainTex_TexelSize.z);
    vec4 a = texelFetch(_CoordTexA, ivec2(0, 0), 0);
    vec4 b = texelFetch(_CoordTexB, ivec2(0, 0), 0);
    vec2 pa = a.rg * toWidths;
    vec2 pb = b.rg * toWidths;
    bool hit = NamesThisImage(b);
    bool joined = hit && NamesThisImage(a) && distance(pa, pb) <= _MaxDist;
    segment = vec4(joined ? pa : pb, pb);
    bool stroke = hit && _PenThickness > 0.0 && (_Opacity > 0.0 || _EraserStrength > 0.0);
    bool stamp = hit && _HistoryWrite < 0.5 && _StampAlpha > 0.0 && _StampSize.x > 0.0 && _StampSize.y > 0.0;
    float history = clamp(1.0 - _HistoryDecay / max(_HistoryTime, 1e-6), 0.0, 1.0);
    flags = vec4(stroke ? 1.0 : 0.0, joined ? 1.0 : 0.0, stamp ? 1.0 : 0.0, history);
    stampFrame = vec4(cos(_StampAngle), sin(_StampAngle), stamp ? 1.0 / _StampSize.xy : vec2(0.0));
}
@fragment
uniform sampler2D _MainTex;
uniform sampler2D _OrigTex;
uniform sampler2D _HistTex;
uniform sampler2D _StampTex;
uniform float _Fade;
uniform float _PreserveAlpha;
uniform float _SmoothTip;
uniform float _SmoothExp;
uniform vec4 _PenColor;
uniform vec4 _StampTint;
uniform vec4 _StampTintFactor;
in vec2 uv;
flat in vec4 segment;
flat in vec4 flags;
flat in vec4 stampFrame;
out vec4 fragColor;

// The tip's strength at p (in widths) along the segment.
float TipStrength(vec2 p) {
    vec2 ab = segment.zw - segment.xy;
    float length2 = dot(ab, ab);
    float t = length2 > 0.0 ? clamp(dot(p - segment.xy, ab) / length2, 0.0, 1.0) : 0.0;
    float d = distance(p, segment.xy + ab * t);
    if (d > _PenThickness) return 0.0;
    if (_SmoothTip < 0.5) return 1.0;
    return 1.0 - pow(d / _PenThickness, max(_SmoothExp, 1e-3));
}

// How far to move a texel that already has `laid` of the stroke's coverage so that it ends with
// `wanted` (both of the same total, 0 to 1).
float Beyond(float laid, float wanted) {
    laid = clamp(laid, 0.0, 1.0);
    wanted = clamp(wanted, 0.0, 1.0);
    return wanted > laid ? (wanted - laid) / (1.0 - laid) : 0.0;
}

void main() {
    vec2 p = uv * vec2(1.0, _MainTex_TexelSize.w / _MainTex_TexelSize.z);
    float s = flags.x > 0.5 ? TipStrength(p) : 0.0;
    if (_HistoryWrite > 0.5) {
        float laid = textureLod(_HistTex, uv, 0.0).r * flags.w;
        fragColor = vec4(max(laid, s), 0.0, 0.0, 1.0);
        return;
    }
    vec4 color = textureLod(_MainTex, uv, 0.0);
    bool erasing = s > 0.0 && _EraserStrength > 0.0;
    vec4 original = _Fade > 0.0 || erasing ? textureLod(_OrigTex, uv, 0.0) : vec4(0.0);
    if (_Fade > 0.0) color = mix(color, original, min(_Fade, 1.0));
    if (s > 0.0) {
        float laid = textureLod(_HistTex, uv, 0.0).r * flags.w;
        vec4 painted = mix(color, _PenColor, Beyond(laid * _Opacity, s * _Opacity));
        if (_PreserveAlpha > 0.5) painted.a = color.a;
        color = erasing ? mix(painted, original, Beyond(laid * _EraserStrength, s * _EraserStrength)) : painted;
    }
    if (flags.z > 0.5) {
        vec2 d = p - segment.zw;
        vec2 local = vec2(stampFrame.x * d.x + stampFrame.y * d.y, stampFrame.x * d.y - stampFrame.y * d.x);
        vec2 st = local * stampFrame.zw + 0.5;
        if (st.x >= 0.0 && st.x <= 1.0 && st.y >= 0.0 && st.y <= 1.0) {
            vec4 stamp = textureLod(_StampTex, st, 0.0);
            vec4 tinted = mix(stamp, _StampTint, _StampTintFactor);
            float cover = clamp(stamp.a * _StampAlpha, 0.0, 1.0);
            float alpha = _PreserveAlpha > 0.5 ? color.a : mix(color.a, tinted.a, cover);
            color = vec4(mix(color.rgb, tinted.rgb, cover), alpha);
        }
    }
    fragColor = color;
}
