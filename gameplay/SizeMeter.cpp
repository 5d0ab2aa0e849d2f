#include "gameplay/SizeMeter.h"

#include "gameplay/Outcome.h"
#include "gameplay/TouchPanel.h"
#include "platform/base/Log.h"
#include "platform/math/MathFields.h"
#include "platform/scene/SceneTypes.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Localization.h"
#include "platform/ui/RectTransform.h"
#include "ui/widgets/Message.h"

#include <algorithm>
#include <cmath>

void SizeMeter::Watch() {
    _watching = true;
    Keep(touchPanel->OnCut.Connect([this] { OnCut(); }));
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
    float value = cut ? *cut : object->CurrentSize();
    if (_full <= 0.0f) _full = object->CurrentSize();
    _value = value;
    float target = touchPanel->TargetSize(), zone = touchPanel->Zone();
    _inBand = JudgeCut(target, value, zone) == Outcome::Win;
    if (_full <= 0.0f) return;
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
    int percent = static_cast<int>(std::lround(100.0f * remaining / _full));
    message->AnimateMessage(KeepGoingText(Engine::Localization::GetText(term), percent));
}

std::string SizeMeter::KeepGoingText(const std::string& format, int percent) {
    std::string out = format;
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
        .Field("inBandColor", &SizeMeter::inBandColor)
        .Field("aboveColor", &SizeMeter::aboveColor)
        .Field("belowColor", &SizeMeter::belowColor);
}
