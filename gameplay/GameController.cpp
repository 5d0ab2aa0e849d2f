#include "gameplay/GameController.h"

#include "platform/base/Log.h"
#include "platform/io/Preferences.h"
#include "platform/io/Resources.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Runtime.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace {
const char* kCurrentLevelKey = "CurrentLevel";
}

std::shared_ptr<LevelWrap> GameController::LoadLevelWrap() const {
    return Engine::Resources::Load<LevelWrap>(std::string(path) + std::to_string(_currentLevelIndex));
}

void GameController::OnWake() {
    if (!nextButton || !levelText || !touchPanel || !grinder || !pen || !hand || !particleManager)
        throw Engine::MissingReferenceError("GameController: the scene wiring is incomplete");
    nextButton->OnClick.Subscribe([this] { NextButtonAction(); });
    _currentLevelIndex = Engine::Preferences::GetInt(kCurrentLevelKey, 0);
    _currentLevel = LoadLevelWrap();
    if (!_currentLevel && _currentLevelIndex != 0) {
        // Levels were removed since the index was stored: start over rather than fail.
        Engine::Log::Warning("no level asset {}{}; starting level 0", path, _currentLevelIndex);
        _currentLevelIndex = 0;
        _currentLevel = LoadLevelWrap();
    }
    if (!_currentLevel) throw Engine::ContentError(std::string(path) + "0", "the first level asset is missing");
    if (!_currentLevel->objectMovement()) throw Engine::ContentError(std::string(path) + std::to_string(_currentLevelIndex), "objectMove is not set");
    if (_currentLevel->Ps().empty() || !_currentLevel->Ps().front())
        throw Engine::ContentError(std::string(path) + std::to_string(_currentLevelIndex), "psList needs at least one effect");

    levelText->SetText("LEVEL " + std::to_string(_currentLevel->LevelId() + 1));

    const Engine::GameObject& objectTemplate = _currentLevel->objectMovement()->Owner();
    auto objectCopy = Engine::Instantiate(objectTemplate);
    objectCopy->GetTransform().SetLocalScale(objectTemplate.GetTransform().LocalScale());
    _object = objectCopy->GetComponent<ObjectMovement>();
    Engine::Transform& objectTransform = objectCopy->GetTransform();

    hand->SetPosition(objectTransform.Position() + _currentLevel->HandOffset());
    _handOffset = hand->Position().x - objectTransform.Position().x;

    auto penCopy = Engine::Instantiate(*pen);
    penCopy->SetPenData(_currentLevel->PenData());
    penCopy->GetTransform().SetPosition(objectTransform.Position());
    penCopy->GetTransform().SetEulerAngles({0.0f, 90.0f, 0.0f});
    penCopy->GetTransform().SetLocalScale(objectTransform.LocalScale());
    _object->SetPen(penCopy);
    _object->SetStartPaintColor(_currentLevel->Ps().front()->main.startColor);

    touchPanel->SetObject(_object, _currentLevel->ObjectMaterial(), _currentLevel->TargetValue(),
                          _currentLevel->ZoneValue(), hand, _handOffset);
    touchPanel->SetStartColor(_currentLevel->MainColor());
    grinder->OnCollision.Subscribe([this](const Engine::Vector3& p) { ParticlePlay(p); });
    grinder->OnHandCollision.Subscribe([this](const Engine::Vector3& p) { BloodParticlePlay(p); });
}

void GameController::OnFirstFrame() {
    Engine::GameAnalyticsSdk::NewDesignEvent("level_start", static_cast<float>(_currentLevel->LevelId()));
}

void GameController::ParticlePlay(const Engine::Vector3& position) {
    for (const auto& ps : _currentLevel->Ps()) particleManager->InstantiateFirePS(ps, position);
}

void GameController::BloodParticlePlay(const Engine::Vector3& position) {
    Engine::Log::Info("blood");
    particleManager->InstantiateFirePS(bloodPs, position);
}

void GameController::NextButtonAction() {
    ++_currentLevelIndex;
    if (!LoadLevelWrap()) {
        _currentLevelIndex = 0;
        Engine::Preferences::SetInt(kCurrentLevelKey, 0);
    } else {
        Engine::Preferences::SetInt(kCurrentLevelKey, _currentLevelIndex);
    }
    Engine::Preferences::Save();  // the stored level survives a crash of the next level
    Engine::GameAnalyticsSdk::NewDesignEvent("level_end", static_cast<float>(_currentLevel->LevelId()));
    Engine::Runtime::Current().LoadScene(Engine::Runtime::Current().SceneName());
}
