/*
 * Shows the size the object would have if it were cut now, as a bar with the winning band marked
 * on it. Each late update asks the touch panel for that size, places the meter on the canvas near
 * the counter, and scales the bar by the first positive size it saw. Two panel events, connected
 * on the first update that has a panel, bring up messages for a cut that leaves play undecided and
 * for a release that cut nothing.
 */
#include "gameplay/SizeMeter.h"

#include "gameplay/Outcome.h"
#include "gameplay/TouchPanel.h"
#include "platform/base/Log.h"
#include "platform/math/MathFields.h"
#include "platform/physics/Colliders.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/scene/SceneTypes.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Localization.h"
#include "platform/ui/RectTransform.h"
#include "ui/widgets/Message.h"

#include <algorithm>
#include <cmath>

// Runs once, guarded by _watching; a second connection would count and animate the same message
// twice.
void SizeMeter::Watch() {
    _watching = true;
    Keep(touchPanel->OnCut.Connect([this] { OnCut(); }));
    Keep(touchPanel->OnNothingCut.Connect([this] { OnNothingCut(); }));
}

void SizeMeter::OnLateUpdate() {
    if (!touchPanel) {
        if (!_warned) Engine::Log::Error("[SizeMeter] touchPanel is NULL: the size is not shown");
        _warned = true;
        return;
    }
    if (!_watching) Watch();
    const auto& object = touchPanel->CurrentObject();
    if (!Engine::Exists(object)) return;  // no level could be built
    std::optional<float> cut = touchPanel->SizeIfCutNow();
    // Uncut by the plane: either short of it (all of it would stay) or wholly past it, ground
    // away, where the judge takes the release as leaving nothing.
    float value = cut ? *cut : touchPanel->WhollyPastThePlane() ? 0.0f : object->CurrentSize();
    // Kept from the first positive size on, so the bar shrinks against the uncut object and does
    // not refill after a cut.
    if (_full <= 0.0f) _full = object->CurrentSize();
    // Remembered once, so the meter stays where the object began and does not slide along with it.
    if (!_startX) {
        auto collider = object->ObjectCollider();
        _startX = collider ? collider->WorldBounds().center.x : object->GetTransform().Position().x;
    }
    // Done before the return for a zero full size, so the meter is placed even when the bar cannot
    // be scaled.
    Place();
    _value = value;
    float target = touchPanel->TargetSize(), zone = touchPanel->Zone();
    // Uses the same judgement as the cut itself, so the colour changes exactly at the edges that
    // decide a win.
    _inBand = JudgeCut(target, value, zone) == Outcome::Win;
    if (_full <= 0.0f) return;
    // With a full size of 0.25, a target of 0.1 and a zone of 0.02, the band runs from 0.08 / 0.25
    // = 0.32 to 0.12 / 0.25 = 0.48 of the bar.
    auto share = [this](float size) { return std::clamp(size / _full, 0.0f, 1.0f); };
    if (fill) fill->SetAnchorMax({share(value), fill->AnchorMax().y});
    if (band) {
        band->SetAnchorMin({share(target - zone), band->AnchorMin().y});
        band->SetAnchorMax({share(target + zone), band->AnchorMax().y});
    }
    if (fillImage) fillImage->SetColor(_inBand ? inBandColor : value > target ? aboveColor : belowColor);
}

void SizeMeter::OnCut() {
    // Raised before the panel judges the cut: judge the remainder here as the panel will, so the
    // message starts in the frame of the cut.
    const auto& object = touchPanel->CurrentObject();
    if (!Engine::Exists(object) || !message || _full <= 0.0f) return;
    float remaining = object->CurrentSize();
    if (JudgeCut(touchPanel->TargetSize(), remaining, touchPanel->Zone()) != Outcome::Undecided) return;
    ++_messages;
    // A remainder of 0.1 from a full size of 0.25 reads as 40 percent, rounded to the nearest
    // whole number.
    int percent = static_cast<int>(std::lround(100.0f * remaining / _full));
    message->AnimateMessage(KeepGoingText(Engine::Localization::GetText(term), percent));
}

void SizeMeter::OnNothingCut() {
    if (!message) return;
    ++_misses;
    message->AnimateMessage(Engine::Localization::GetText(missTerm));
}

void SizeMeter::Place() {
    if (!counter || !Engine::Exists(counter) || !_startX) return;
    auto camera = Engine::Camera::Main();
    auto canvas = Engine::Canvas::RootOf(*this);
    auto rect = GetComponent<Engine::RectTransform>();
    if (!camera || !canvas || !rect) return;
    Engine::Bounds b = counter->WorldBounds();
    Engine::Vector4 clip =
        camera->ProjectionMatrix() * camera->WorldToCameraMatrix() * Engine::Vector4(*_startX, b.Max().y, b.Min().z, 1.0f);
    // Written as a negated comparison so that a NaN in w is rejected too; w <= 0 would let it
    // through.
    if (!(clip.w > 0.0f) || !std::isfinite(clip.x) || !std::isfinite(clip.y)) return;  // behind the camera
    Engine::Vector2 ndc(clip.x / clip.w, clip.y / clip.w);
    // Maps -1..1 to 0..1 and then to pixels: an x of 0.5 on a screen 1000 wide becomes 750.
    Engine::Vector2 point = canvas->ScreenToCanvas((ndc + 1.0f) * 0.5f * Engine::Canvas::ScreenSize());

    // Across, the children count too (the message floating over the meter is wider than it); up
    // and down only the meter itself, as the message drifts up while it fades.
    Engine::Rect own = rect->GetRect();
    float left = own.XMin(), right = own.XMax();
    const Engine::Transform& self = rect->GetTransform();
    for (size_t i = 0; i < self.ChildCount(); ++i) {
        const Engine::Transform& child = self.GetChild(i);
        auto childRect = child.Owner().GetComponent<Engine::RectTransform>();
        if (!childRect) continue;
        Engine::Rect r = childRect->GetRect();
        // A child's rectangle is relative to its own pivot, so its local position shifts it into
        // the meter's space. Its scale and rotation are not counted.
        left = std::min(left, child.LocalPosition().x + r.XMin());
        right = std::max(right, child.LocalPosition().x + r.XMax());
    }
    Engine::Vector2 half = canvas->Size() * 0.5f;
    Engine::Vector2 wanted(point.x, point.y - gap - own.height * 0.5f);
    // If the meter spans -50 to 50 and a child widens this to -80 to 120, across is 20: the box
    // 200 wide is kept inside around x + 20, and the 20 is taken off again to get the meter's
    // centre.
    float across = (left + right) * 0.5f - own.Center().x;  // the extent's centre from the meter's
    Engine::Vector2 centre = KeepInside(wanted + Engine::Vector2(across, 0.0f), {right - left, own.height},
                                        {-half.x + edge, -half.y + clearBottom}, {half.x - edge, half.y - clearTop}) -
                             Engine::Vector2(across, 0.0f);
    // From the canvas's space into the parent's, then to the pivot's offset from its anchors.
    Engine::Vector3 world = canvas->GetTransform().TransformPoint({centre.x, centre.y, 0.0f});
    Engine::Vector3 local = rect->GetTransform().Parent() ? rect->GetTransform().Parent()->InverseTransformPoint(world) : world;
    // Steps from the centre to the pivot: with a pivot x of 0 and a width of 100, the pivot lies
    // 50 left of the centre.
    Engine::Vector2 pivotAt = Engine::Vector2(local.x, local.y) - (Engine::Vector2(0.5f) - rect->Pivot()) * own.Size();
    Engine::Rect parent = rect->ParentRect();
    Engine::Vector2 a0 = parent.Min() + rect->AnchorMin() * parent.Size();
    Engine::Vector2 a1 = parent.Min() + rect->AnchorMax() * parent.Size();
    // The anchored position counts from the point between the two anchors that the pivot picks
    // out, so that point is subtracted.
    Engine::Vector2 anchored = pivotAt - (a0 + (a1 - a0) * rect->Pivot());
    // Skips changes too small to see, so rounding does not rewrite the layout in each frame.
    if (glm::distance(anchored, rect->AnchoredPosition()) > 0.01f) rect->SetAnchoredPosition(anchored);
}

Engine::Vector2 SizeMeter::KeepInside(Engine::Vector2 centre, Engine::Vector2 size, Engine::Vector2 lo, Engine::Vector2 hi) {
    for (int axis = 0; axis < 2; ++axis) {
        // In a range of 0 to 100, a size of 40 lets the centre move from 20 to 80. A size of 120
        // gives low 60 and high 40, so it is centred at 50; std::clamp must not be called with its
        // bounds reversed.
        float low = lo[axis] + size[axis] * 0.5f, high = hi[axis] - size[axis] * 0.5f;
        centre[axis] = low > high ? (lo[axis] + hi[axis]) * 0.5f : std::clamp(centre[axis], low, high);
    }
    return centre;
}

std::string SizeMeter::KeepGoingText(const std::string& format, int percent) {
    std::string out = format;
    // Only the first placeholder is filled; a text without one comes back unchanged.
    size_t at = out.find("{}");
    if (at != std::string::npos) out.replace(at, 2, std::to_string(percent));
    return out;
}

void RegisterSizeMeter(Engine::TypeRegistry& r) {
    Engine::RegisterComponent<SizeMeter>(r, "SizeMeter")
        .Base<Engine::Component>()
        .Field("touchPanel", &SizeMeter::touchPanel)
        .Field("fill", &SizeMeter::fill)
        .Field("fillImage", &SizeMeter::fillImage)
        .Field("band", &SizeMeter::band)
        .Field("message", &SizeMeter::message)
        .Field("term", &SizeMeter::term)
        .Field("missTerm", &SizeMeter::missTerm)
        .Field("counter", &SizeMeter::counter)
        .Field("gap", &SizeMeter::gap)
        .Field("edge", &SizeMeter::edge)
        .Field("clearBottom", &SizeMeter::clearBottom)
        .Field("clearTop", &SizeMeter::clearTop)
        .Field("inBandColor", &SizeMeter::inBandColor)
        .Field("aboveColor", &SizeMeter::aboveColor)
        .Field("belowColor", &SizeMeter::belowColor);
}
