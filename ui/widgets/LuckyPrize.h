#pragma once
// LuckyPrize: a progress block with a title, an optional second line, a progress text and a
// slider whose value is the progress.
//
// | when / operation   | behaviour                                                              |
// |--------------------|------------------------------------------------------------------------|
// | first frame        | memory hidden unless withMemory; title := titleText, memory :=         |
// |                    | memoryTextTemplate (also when hidden); slider maximum := maxSliderValue;|
// |                    | UpdateProgress; the button listens to OnButtonClick (which does nothing)|
// | UpdateProgress()   | progress := progressTextTemplate as a composite format ("{0}/{1}",     |
// |                    | alignment "{0,5}" allowed) with {0} = the slider's value in the general |
// |                    | number format of the current culture (3 -> "3", 2.5 -> "2.5" in en-US,  |
// |                    | "2,5" in ru-RU) and {1} = maxSliderValue. The component does not listen |
// |                    | to the slider: whoever changes it calls UpdateProgress                 |
// | SetMaxValue(n)     | slider maximum, maxSliderValue := n, then UpdateProgress               |
// | DeleteMessage(m)   | forgets the created message, stops listening to it, destroys its object|
// A template that is not a valid composite format is an error naming it; the text is then left
// as it was. References that are not set are errors "[<operation>] <field> is NULL", and that
// part is skipped.
#include "platform/scene/Component.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Engine {
class Button;
class RectTransform;
class Slider;
class Text;
class TypeRegistry;
}  // namespace Engine

namespace Core::UI {
class Message;
}

namespace UI {

class LuckyPrize : public Engine::Component {
public:
    std::shared_ptr<Engine::Text> title;
    std::shared_ptr<Engine::Text> memory;
    std::shared_ptr<Engine::Text> progress;
    std::shared_ptr<Engine::Button> button;
    std::shared_ptr<Engine::Slider> slider;
    std::shared_ptr<Core::UI::Message> message;
    std::shared_ptr<Engine::RectTransform> rectTransform;
    std::string titleText;
    std::string progressTextTemplate = "{0}/{1}";
    std::string messageLocalizationKey;
    bool withMemory = false;
    std::string memoryTextTemplate;
    std::int32_t maxSliderValue = 0;

    void UpdateProgress();
    void SetMaxValue(std::int32_t maxValue);
    void DeleteMessage(const std::shared_ptr<Core::UI::Message>& mes);
    void OnButtonClick() {}

    void OnFirstFrame() override;

    // The progress text for a value and a maximum in the current culture (throws the composite
    // format's FormatException for a bad template).
    static std::string ProgressText(const std::string& textTemplate, float value, std::int32_t maximum);

private:
    std::shared_ptr<Core::UI::Message> _createdMessage;
    Engine::EventToken _messageDeleted = 0;
    float _cost = 0.0f;
};

void RegisterLuckyPrizeTypes(Engine::TypeRegistry& registry);

}  // namespace UI
