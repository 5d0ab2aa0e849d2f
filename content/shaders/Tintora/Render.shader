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
// Cost. A software rasteriser runs every instruction of a fragment program for every texel, taken
// branches or not, so the work is split into passes that each cover only the texels they can
// change; a pass that has nothing to do collapses its quad to nothing in its vertex stage:
//   Copy           the whole image, unchanged           image commands without a fade
//   HistoryCopy    the whole history, decayed           history commands
//   Paint          fade, stroke and stamp: the whole    image commands that fade, stroke or stamp
//                  image with a fade, else the box
//                  around the stroke and the stamp
//   HistoryStroke  the stroke into the history, in the  history commands with a stroke
//                  box around the stroke
// Texels are fetched without filtering, so a command reads exactly what the image holds; only the
// stamp image is sampled (scaled, turned). What is the same for every texel (positions, the join,
// the stamp's frame) is worked out per vertex; what is affine in the texel's position (its place
// along and across the segment, its place in the stamp) is interpolated.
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
uniform sampler2D _MainTex;
uniform sampler2D _HistTex;
uniform vec4 _MainTex_TexelSize;
uniform vec4 _HistTex_TexelSize;
uniform sampler2D _CoordTexA;
uniform sampler2D _CoordTexB;
uniform float _SurfaceID;
uniform float _MaxDist;
uniform float _PenThickness;
uniform float _SmoothTip;
uniform float _SmoothExp;
uniform float _Opacity;
uniform float _EraserStrength;
uniform vec4 _StampSize;
uniform float _StampAngle;
uniform float _StampAlpha;
uniform float _Fade;
uniform float _HistoryWrite;
uniform float _HistoryTime;
uniform float _HistoryDecay;

// ---- vertex side: what the command does, the same for every texel ----
struct Command {
    vec2 toWidths;  // texture coordinates -> widths
    vec2 start;     // the segment, in widths
    vec2 end;
    bool stroke;    // the pen paints or erases here
    bool stamp;     // a stamp lands here
    bool history;   // this blit writes the stroke history
    bool fade;
};

bool NamesThisImage(vec4 position) { return position.a > 0.5 && abs(position.b - _SurfaceID) < 0.5; }

Command ReadCommand() {
    Command c;
    c.toWidths = vec2(1.0, _MainTex_TexelSize.w / _MainTex_TexelSize.z);
    vec4 a = texelFetch(_CoordTexA, ivec2(0, 0), 0);
    vec4 b = texelFetch(_CoordTexB, ivec2(0, 0), 0);
    vec2 pa = a.rg * c.toWidths;
    vec2 pb = b.rg * c.toWidths;
    bool hit = NamesThisImage(b);
    bool joined = hit && NamesThisImage(a) && distance(pa, pb) <= _MaxDist;
    c.start = joined ? pa : pb;
    c.end = pb;
    c.history = _HistoryWrite > 0.5;
    c.stroke = hit && _PenThickness > 0.0 && (_Opacity > 0.0 || _EraserStrength > 0.0);
    c.stamp = hit && !c.history && _StampAlpha > 0.0 && _StampSize.x > 0.0 && _StampSize.y > 0.0;
    c.fade = !c.history && _Fade > 0.0;
    return c;
}

// Half the stamp's box along each axis, turned by its angle, in widths.
vec2 StampReach() {
    float c = abs(cos(_StampAngle)), s = abs(sin(_StampAngle));
    return 0.5 * vec2(c * _StampSize.x + s * _StampSize.y, s * _StampSize.x + c * _StampSize.y);
}

// The quad of a pass spans [lo, hi] (texture coordinates) when it has work, else nothing; the
// corner's texture coordinates, and its clip-space position in `position`.
vec2 PlaceQuad(vec2 corner, bool needed, vec2 lo, vec2 hi, out vec4 position) {
    vec2 at = mix(lo, hi, corner);
    position = needed ? vec4(at * 2.0 - 1.0, 0.0, 1.0) : vec4(-2.0, -2.0, 0.0, 1.0);
    return at;
}

// The box around the stroke's capsule (and the stamp), with a texel to spare, in texture coordinates.
void ChangedBox(Command c, bool withStamp, out vec2 lo, out vec2 hi) {
    vec2 spare = 2.0 * _MainTex_TexelSize.xx;
    lo = vec2(2.0);
    hi = vec2(-2.0);
    if (c.stroke) {
        lo = min(c.start, c.end) - _PenThickness - spare;
        hi = max(c.start, c.end) + _PenThickness + spare;
    }
    if (withStamp && c.stamp) {
        lo = min(lo, c.end - StampReach() - spare);
        hi = max(hi, c.end + StampReach() + spare);
    }
    lo = clamp(lo / c.toWidths, 0.0, 1.0);
    hi = clamp(hi / c.toWidths, 0.0, 1.0);
}

// ---- fragment side ----
ivec2 TexelOf(vec2 uv, vec4 texelSize) { return ivec2(uv * texelSize.zw); }

// The tip's strength at a texel `along` and `across` the segment of length `len`: 1 within the
// radius, falling off toward it for a soft tip, 0 beyond.
float TipStrength(vec2 stroke, float len, float radius2) {
    float beyondEnd = stroke.x - clamp(stroke.x, 0.0, len);
    float d2 = beyondEnd * beyondEnd + stroke.y * stroke.y;
    if (d2 > radius2) return 0.0;
    if (_SmoothTip < 0.5) return 1.0;
    return 1.0 - pow(clamp(d2 / max(radius2, 1e-12), 0.0, 1.0), 0.5 * max(_SmoothExp, 1e-3));
}

// The history's remaining share after "_HistoryDecay" of "_HistoryTime" seconds.
float HistoryLeft() { return clamp(1.0 - _HistoryDecay / max(_HistoryTime, 1e-6), 0.0, 1.0); }

// The stroke's place for a texel at p (widths): along and across the segment.
vec2 StrokeFrame(vec2 p, vec2 start, vec2 end, out float len) {
    len = distance(start, end);
    vec2 dir = len > 0.0 ? (end - start) / len : vec2(1.0, 0.0);
    return vec2(dot(p - start, dir), dot(p - start, vec2(-dir.y, dir.x)));
}

@pass Copy
@cull off
@ztest always
@zwrite off
@vertex
out vec2 uv;
void main() {
    Command c = ReadCommand();
    uv = PlaceQuad(inTexCoord, !c.history && !c.fade, vec2(0.0), vec2(1.0), gl_Position);
}
@fragment
in vec2 uv;
out vec4 fragColor;
void main() { fragColor = texelFetch(_MainTex, TexelOf(uv, _MainTex_TexelSize), 0); }

@pass HistoryCopy
@cull off
@ztest always
@zwrite off
@vertex
out vec2 uv;
flat out float left;
void main() {
    Command c = ReadCommand();
    uv = PlaceQuad(inTexCoord, c.history, vec2(0.0), vec2(1.0), gl_Position);
    left = HistoryLeft();
}
@fragment
in vec2 uv;
flat in float left;
out vec4 fragColor;
void main() { fragColor = vec4(texelFetch(_HistTex, TexelOf(uv, _HistTex_TexelSize), 0).r * left, 0.0, 0.0, 1.0); }

@pass Paint
@cull off
@ztest always
@zwrite off
@vertex
out vec2 uv;
out vec2 stroke;   // along and across the segment, in widths
out vec2 stampUV;  // the place in the stamp image (outside [0, 1] off the stamp)
flat out vec4 tip; // segment length, squared radius (-1 without a stroke), history left
void main() {
    Command c = ReadCommand();
    vec2 lo = vec2(0.0), hi = vec2(1.0);
    if (!c.fade) ChangedBox(c, true, lo, hi);
    uv = PlaceQuad(inTexCoord, !c.history && (c.fade || c.stroke || c.stamp), lo, hi, gl_Position);
    vec2 p = uv * c.toWidths;
    float len;
    stroke = StrokeFrame(p, c.start, c.end, len);
    tip = vec4(len, c.stroke ? _PenThickness * _PenThickness : -1.0, HistoryLeft(), 0.0);
    vec2 d = p - c.end;
    float cs = cos(_StampAngle), sn = sin(_StampAngle);
    stampUV = c.stamp ? vec2(cs * d.x + sn * d.y, cs * d.y - sn * d.x) / _StampSize.xy + 0.5 : vec2(-1.0);
}
@fragment
uniform sampler2D _OrigTex;
uniform sampler2D _StampTex;
uniform vec4 _OrigTex_TexelSize;
uniform float _PreserveAlpha;
uniform vec4 _PenColor;
uniform vec4 _StampTint;
uniform vec4 _StampTintFactor;
in vec2 uv;
in vec2 stroke;
in vec2 stampUV;
flat in vec4 tip;
out vec4 fragColor;

// How far to move a texel that already has `laid` of the stroke's coverage so that it ends with
// `wanted` (both of the same total, 0 to 1).
float Beyond(float laid, float wanted) {
    laid = clamp(laid, 0.0, 1.0);
    wanted = clamp(wanted, 0.0, 1.0);
    return wanted > laid ? (wanted - laid) / (1.0 - laid) : 0.0;
}

void main() {
    float s = TipStrength(stroke, tip.x, tip.y);
    float laid = texelFetch(_HistTex, TexelOf(uv, _HistTex_TexelSize), 0).r * tip.z;
    vec4 image = texelFetch(_MainTex, TexelOf(uv, _MainTex_TexelSize), 0);
    vec4 original = texelFetch(_OrigTex, TexelOf(uv, _OrigTex_TexelSize), 0);
    vec4 color = mix(image, original, clamp(_Fade, 0.0, 1.0));
    vec4 painted = mix(color, _PenColor, Beyond(laid * _Opacity, s * _Opacity));
    painted.a = _PreserveAlpha > 0.5 ? color.a : painted.a;
    color = mix(painted, original, Beyond(laid * _EraserStrength, s * _EraserStrength));
    bool onStamp = stampUV.x >= 0.0 && stampUV.y >= 0.0 && stampUV.x <= 1.0 && stampUV.y <= 1.0;
    vec4 stamp = textureLod(_StampTex, clamp(stampUV, 0.0, 1.0), 0.0);
    vec4 tinted = mix(stamp, _StampTint, _StampTintFactor);
    float cover = onStamp ? clamp(stamp.a * _StampAlpha, 0.0, 1.0) : 0.0;
    float alpha = _PreserveAlpha > 0.5 ? color.a : mix(color.a, tinted.a, cover);
    fragColor = vec4(mix(color.rgb, tinted.rgb, cover), alpha);
}

@pass HistoryStroke
@cull off
@ztest always
@zwrite off
@vertex
out vec2 uv;
out vec2 stroke;
flat out vec4 tip;
void main() {
    Command c = ReadCommand();
    vec2 lo, hi;
    ChangedBox(c, false, lo, hi);
    uv = PlaceQuad(inTexCoord, c.history && c.stroke, lo, hi, gl_Position);
    float len;
    stroke = StrokeFrame(uv * c.toWidths, c.start, c.end, len);
    tip = vec4(len, _PenThickness * _PenThickness, HistoryLeft(), 0.0);
}
@fragment
in vec2 uv;
in vec2 stroke;
flat in vec4 tip;
out vec4 fragColor;
void main() {
    float laid = texelFetch(_HistTex, TexelOf(uv, _HistTex_TexelSize), 0).r * tip.z;
    fragColor = vec4(max(laid, TipStrength(stroke, tip.x, tip.y)), 0.0, 0.0, 1.0);
}
