#pragma once
// CoinCounter: the player's coins (GameProgress) on the game screen. The first frame shows the
// amount as it is; when it changes, the number counts to the new amount over `countDuration`
// seconds while the text swells and settles back (`punchScale` at its largest), so a win's
// coins are seen arriving. A missing `text` is said once in the log.
#include "platform/scene/Component.h"

#include <memory>

namespace Engine {
class Text;
class TypeRegistry;
}  // namespace Engine

class CoinCounter : public Engine::Component {
public:
    std::shared_ptr<Engine::Text> text;
    float countDuration = 0.6f;
    float punchScale = 1.25f;

    void OnUpdate() override;

    float Shown() const { return _shown; }  // the number on screen now

private:
    void Show(float value);

    bool _started = false;
    bool _warned = false;
    float _shown = 0.0f, _from = 0.0f, _to = 0.0f;
    float _elapsed = 0.0f;
};

void RegisterCoinCounter(Engine::TypeRegistry& registry);
