/*
 * Fills a progress block and rebuilds its progress line from the slider's value and the stored
 * maximum. OnFirstFrame writes the fixed texts and the slider's range, then calls UpdateProgress;
 * SetMaxValue ends in the same call. The maximum lives both in the slider and in maxSliderValue,
 * so change it through SetMaxValue, which keeps the two equal and refreshes the text.
 */
#include "ui/widgets/LuckyPrize.h"

#include "core/evaluator/CompositeFormat.h"
#include "platform/base/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneTypes.h"
#include "platform/services/NumberFormat.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "ui/widgets/Message.h"

namespace UI {
namespace {
void Missing(const char* operation, const char* field) { Engine::Log::Error("[{}] {} is NULL", operation, field); }
}  // namespace

std::string LuckyPrize::ProgressText(const std::string& textTemplate, float value, std::int32_t maximum) {
    // The general format's text of a float differs between cultures only in its decimal mark.
    std::string number = Core::Utils::Composite::FormatArgument(value).ToString("");
    const std::string& mark = Engine::NumberFormat::Current().DecimalSeparator();
    // The number is passed on as finished text so that its mark can be swapped first: 2.5 with the
    // mark "," becomes "2,5", and "{0}/{1}" with a maximum of 10 then gives "2,5/10". A whole
    // number has no '.' and stays as it is.
    if (size_t at = number.find('.'); at != std::string::npos && mark != ".") number.replace(at, 1, mark);
    return Core::Utils::Composite::Format(textTemplate, {number, maximum});
}

void LuckyPrize::OnFirstFrame() {
    if (memory && !withMemory) memory->GetGameObject()->SetActive(false);
    if (title) title->SetText(titleText);
    else Missing("OnFirstFrame", "title");
    if (memory) memory->SetText(memoryTextTemplate);
    else Missing("OnFirstFrame", "memory");
    // A missing slider is not reported here because UpdateProgress, called next, does it.
    if (slider) slider->SetMaxValue(static_cast<float>(maxSliderValue));
    UpdateProgress();
    if (button) Keep(button->OnClick.Connect([this] { OnButtonClick(); }));
    else Missing("OnFirstFrame", "button");
}

void LuckyPrize::UpdateProgress() {
    if (!progress || !slider) {
        // One error per call: with both references missing, only progress is named.
        Missing("UpdateProgress", !progress ? "progress" : "slider");
        return;
    }
    // Catching here lets OnFirstFrame go on to connect the button after a bad template.
    // ProgressText throws before SetText is entered, which is why the old text stays.
    try {
        progress->SetText(ProgressText(progressTextTemplate, slider->Value(), maxSliderValue));
    } catch (const Core::Utils::Composite::FormatException& e) {
        Engine::Log::Error("[UpdateProgress] progressTextTemplate \"{}\": {}", progressTextTemplate, e.what());
    }
}

void LuckyPrize::SetMaxValue(std::int32_t maxValue) {
    _cost = static_cast<float>(maxValue);
    if (slider) slider->SetMaxValue(static_cast<float>(maxValue));
    // Has to precede UpdateProgress, which prints this field and does not ask the slider for its
    // maximum.
    maxSliderValue = maxValue;
    UpdateProgress();
}

void LuckyPrize::DeleteMessage(const std::shared_ptr<Core::UI::Message>& mes) {
    _createdMessage.reset();
    if (!mes) return;
    mes->OnMessageDeleted.Unsubscribe(_messageDeleted);
    _messageDeleted = 0;
    // A pointer that is not null can still refer to a destroyed component, so Exists is asked
    // before its object is reached.
    if (Engine::Exists(mes)) Engine::Destroy(mes->GetGameObject());
}

void RegisterLuckyPrizeTypes(Engine::TypeRegistry& r) {
    Engine::RegisterComponent<LuckyPrize>(r, "UI.LuckyPrize")
        .Base<Engine::Component>()
        .Field("title", &LuckyPrize::title)
        .Field("memory", &LuckyPrize::memory)
        .Field("progress", &LuckyPrize::progress)
        .Field("button", &LuckyPrize::button)
        .Field("slider", &LuckyPrize::slider)
        .Field("message", &LuckyPrize::message)
        .Field("rectTransform", &LuckyPrize::rectTransform)
        .Field("titleText", &LuckyPrize::titleText)
        .Field("progressTextTemplate", &LuckyPrize::progressTextTemplate)
        .Field("messageLocalizationKey", &LuckyPrize::messageLocalizationKey)
        .Field("withMemory", &LuckyPrize::withMemory)
        .Field("memoryTextTemplate", &LuckyPrize::memoryTextTemplate)
        .Field("maxSliderValue", &LuckyPrize::maxSliderValue);
}

}  // namespace UI
