#pragma once
// GameController: runs one level per scene load. On wake it reads the stored level index
// ("CurrentLevel"), loads the level's asset, builds the object and the pen, places the hand and
// hands everything to the touch panel; the grinder's contacts spawn the level's effects. Next
// stores the following index (the first level again after the last) and reloads the scene.
//
// What goes wrong is reported, and play goes on where it can:
//   scene wiring      a field that references nothing is an error naming the scene file and
//                     the field. Without touchPanel, grinder, pen, hand or particleManager no
//                     level is built; without bloodPs, nextButton or levelText the level plays
//                     without the blood effect, the Next button or the label.
//   stored index      outside the level files (levels removed since): level 0, with a warning.
//   a level that cannot be built (its asset file missing below the last level, a broken file,
//                     no object template, no effects, an object without its collider or with
//                     an empty piece): an error "Level <n> could not be loaded: <file>:
//                     <field>: <why>" in the log and in Problems() (shown on screen by
//                     OutcomeView), then the next level in play order is tried, round to the
//                     start. The stored index is not changed by the skip, so a fixed content
//                     folder plays that level again; Next goes on from the level played.
//   no level at all   the errors are shown, the label reads "NO LEVEL", the scene keeps running;
//                     Next reloads the scene (and tries again) without changing the stored index.
// Next acts once per level: further clicks before the reload are ignored. Retry (the optional
// retryButton) reloads the scene keeping the stored index, so the same level is played again.
// SelectLevelAction(n) (the level select) stores n and reloads, as Next does, but only for a
// level that has a file and is open (GameProgress::IsOpen); otherwise, or once a reload has been
// asked for, it changes nothing and returns false.
// Progress (GameProgress): when the level is won, its stars and accuracy are recorded and the
// coins paid once, in the frame the touch panel latches the win; a loss records nothing.
#include "gameplay/GrinderBehavior.h"
#include "gameplay/LevelSequence.h"
#include "gameplay/LevelWrap.h"
#include "gameplay/ParticleManager.h"
#include "gameplay/TouchPanel.h"
#include "painting/TintoraPen.h"
#include "platform/scene/Component.h"

#include <memory>
#include <string>
#include <vector>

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
    std::shared_ptr<Engine::Button> retryButton;

    void OnWake() override;
    void OnFirstFrame() override;
    void OnUpdate() override;

    // The index of the level being played (the stored one, unless it had to be skipped).
    int CurrentLevelIndex() const { return _currentLevelIndex; }
    // The level being played; null when no level could be built.
    const std::shared_ptr<LevelWrap>& CurrentLevel() const { return _currentLevel; }
    const std::shared_ptr<ObjectMovement>& LevelObject() const { return _object; }
    float HandOffsetX() const { return _handOffset; }
    // What went wrong while setting up this scene's level, one message per fault, in order.
    const std::vector<std::string>& Problems() const { return _problems; }
    // The click handler of the Next button (public for the bot and tests).
    void NextButtonAction();
    // The click handler of the Retry button: the same level again.
    void RetryButtonAction();
    // Plays level `index` next: true when it was stored and the reload asked for.
    bool SelectLevelAction(int index);
    // The level files found at wake (empty when the scene wiring was incomplete).
    const LevelSequence& Levels() const { return _levels; }
    // The stars of this level's win (0 before a win or after a loss) and the coins it paid.
    int Stars() const { return _stars; }
    int CoinsPaid() const { return _coinsPaid; }

private:
    bool CheckWiring();
    void PlayFirstBuildableLevel(int start);
    void BuildLevel(int index);  // throws an error naming the file and the field
    std::shared_ptr<LevelWrap> LoadLevelWrap() const;
    void Report(int index, const std::string& what);
    void ParticlePlay(const Engine::Vector3& position);
    void BloodParticlePlay(const Engine::Vector3& position);

    int _currentLevelIndex = 0;
    std::shared_ptr<LevelWrap> _currentLevel;
    float _handOffset = 0.0f;
    std::shared_ptr<ObjectMovement> _object;
    LevelSequence _levels;
    std::vector<std::string> _problems;
    bool _nextRequested = false;
    bool _outcomeRecorded = false;
    int _stars = 0;
    int _coinsPaid = 0;
};
