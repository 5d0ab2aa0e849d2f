#pragma once
// GameController: runs one level per scene load. On wake it reads the stored level index
// ("CurrentLevel"), loads the level's asset, builds the object and the pen, places the hand and
// hands everything to the touch panel; the grinder's contacts spawn the level's effects. Next
// stores the following index (the first level again after the last) and reloads the scene.
#include "gameplay/GrinderBehavior.h"
#include "gameplay/LevelWrap.h"
#include "gameplay/ParticleManager.h"
#include "gameplay/TouchPanel.h"
#include "painting/TintoraPen.h"
#include "platform/scene/Component.h"

#include <memory>
#include <string>

namespace Engine {
class Button;
class ParticleSystem;
class Text;
}  // namespace Engine

class GameController : public Engine::Component {
public:
    static constexpr const char* path = "Levels/LevelWrap_";

    // Editor fields (scene wiring).
    std::shared_ptr<TouchPanel> touchPanel;
    std::shared_ptr<GrinderBehavior> grinder;
    std::shared_ptr<TintoraPen> pen;  // the pen template
    std::shared_ptr<Engine::Transform> hand;
    std::shared_ptr<ParticleManager> particleManager;
    std::shared_ptr<Engine::ParticleSystem> bloodPs;
    std::shared_ptr<Engine::Button> nextButton;
    std::shared_ptr<Engine::Text> levelText;

    void OnWake() override;
    void OnFirstFrame() override;

    int CurrentLevelIndex() const { return _currentLevelIndex; }
    const std::shared_ptr<LevelWrap>& CurrentLevel() const { return _currentLevel; }
    const std::shared_ptr<ObjectMovement>& LevelObject() const { return _object; }
    float HandOffsetX() const { return _handOffset; }
    // The click handler of the Next button (public for the bot and tests).
    void NextButtonAction();

private:
    std::shared_ptr<LevelWrap> LoadLevelWrap() const;
    void ParticlePlay(const Engine::Vector3& position);
    void BloodParticlePlay(const Engine::Vector3& position);

    int _currentLevelIndex = 0;
    std::shared_ptr<LevelWrap> _currentLevel;
    float _handOffset = 0.0f;
    std::shared_ptr<ObjectMovement> _object;
};
