/*
 * Builds one level during wake and sets _currentLevel only when that worked; the analytics events
 * and the recording of a win test it first. OnWake checks the wiring, reads the stored index and
 * scans the level files, and PlayFirstBuildableLevel then calls BuildLevel until one call does not
 * throw. The buttons build nothing themselves: they store an index and reload the scene, so that
 * wake runs again with it. _nextRequested lets at most one such request per scene change the
 * stored index.
 */
#include "gameplay/GameController.h"

#include "gameplay/GameProgress.h"
#include "platform/base/Log.h"
#include "platform/io/DataFolders.h"
#include "platform/io/Files.h"
#include "platform/io/Preferences.h"
#include "platform/io/Resources.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/Colliders.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Runtime.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace {
const char* kCurrentLevelKey = "CurrentLevel";

// The file the running scene was read from: the application reads scene NAME from
// Scenes/NAME.json of the content folder.
std::string SceneFile() {
    const std::string& name = Engine::Runtime::Current().SceneName();
    if (name.empty()) return "the scene";
    return Engine::Files::Join(Engine::Files::Join(Engine::DataFolders::ContentPath(), "Scenes"), name + ".json");
}
}  // namespace

std::shared_ptr<LevelWrap> GameController::LoadLevelWrap() const {
    // The name comes from the member, not from an argument: with _currentLevelIndex 3 it asks for
    // "Levels/LevelWrap_3".
    return Engine::Resources::Load<LevelWrap>(std::string(path) + std::to_string(_currentLevelIndex));
}

// Goes through the whole table even after a needed field turned out empty, so one run reports
// every gap in it. Only the needed fields make the result false. retryButton is not in the table,
// so a scene without it gives no message.
bool GameController::CheckWiring() {
    struct Wire {
        const char* field;
        bool set;
        bool needed;  // no level can be built without it
    } wires[] = {
        {"touchPanel", Engine::Exists(touchPanel), true},
        {"grinder", Engine::Exists(grinder), true},
        {"pen", Engine::Exists(pen), true},
        {"hand", Engine::Exists(hand), true},
        {"particleManager", Engine::Exists(particleManager), true},
        {"bloodPs", Engine::Exists(bloodPs), false},
        {"nextButton", Engine::Exists(nextButton), false},
        {"levelText", Engine::Exists(levelText), false},
    };
    bool complete = true;
    for (const auto& wire : wires) {
        if (wire.set) continue;
        std::string message = Engine::ContentError(SceneFile(), Owner().Name() + ".GameController." + wire.field +
                                                                    ": references nothing (the scene wiring is incomplete)")
                                  .what();
        Engine::Log::Error(message);
        _problems.push_back(message);
        if (wire.needed) complete = false;
    }
    return complete;
}

void GameController::OnWake() {
    bool wired = CheckWiring();
    // Connected whether or not the wiring is complete, so that a scene without a level can still
    // be reloaded from its buttons.
    if (nextButton) Keep(nextButton->OnClick.Connect([this] { NextButtonAction(); }));
    if (retryButton) Keep(retryButton->OnClick.Connect([this] { RetryButtonAction(); }));
    _currentLevelIndex = Engine::Preferences::GetInt(kCurrentLevelKey, 0);
    // Loaded at the first scene (a save file it could not read is OutcomeView's to tell the player).
    GameProgress::Of(Engine::Runtime::Current());
    if (wired) {
        _levels = LevelSequence::Scan();
        if (_levels.Empty()) {
            std::string message = "No level could be loaded: " + _levels.File(0) + ": no such file (no level file at all)";
            Engine::Log::Error(message);
            _problems.push_back(message);
        } else {
            int start = _currentLevelIndex;
            if (start < 0 || start > _levels.Last()) {
                // Levels were removed since the index was stored: start over rather than fail.
                Engine::Log::Warning("no level asset {}{}; starting level 0", path, start);
                start = 0;
            }
            PlayFirstBuildableLevel(start);
        }
    }
    // Reached by each way of ending up without a level: incomplete wiring, no level files, or
    // files that all failed to build.
    if (!_currentLevel && levelText) levelText->SetText("NO LEVEL");
}

// Tries each present level at most once. Only a real build attempt counts towards the limit, so
// jumping over a gap does not use up a try, and the loop ends even when every file is broken.
void GameController::PlayFirstBuildableLevel(int start) {
    // Kept apart because BuildLevel overwrites _currentLevelIndex on each try. It is the value
    // from the preferences, even when start was reset to 0, so the log line below can tell that
    // another level is being played than the stored one.
    int stored = _currentLevelIndex;
    int index = start;
    size_t attempts = 0;
    while (attempts < _levels.Count()) {
        if (!_levels.Has(index)) {
            // A gap below the last level: said once for the whole gap, then on past it.
            int resume = _levels.NextPresent(index);
            // With index 2 missing and 5 the next present level, resume - 1 - index is 2: the
            // message names the file of index 2 and adds the two levels after it, 3 and 4. For a
            // gap of one level the addition is left out.
            std::string gap = resume - 1 > index ? fmt::format(", nor for the {} levels after it", resume - 1 - index) : "";
            Report(index, _levels.File(index) + ": no such file" + gap + ", though the level files go on to " +
                              std::string(path) + std::to_string(_levels.Last()) + " (number them from 0 without gaps)");
            index = resume;
            continue;
        }
        ++attempts;
        try {
            BuildLevel(index);
            _currentLevelIndex = index;
            if (index != stored)
                Engine::Log::Info("playing level {} ({}{}); \"{}\" stays {}", index + 1, path, index, kCurrentLevelKey, stored);
            return;
        } catch (const std::exception& e) {
            // A failed level ends here as a message, and the loop goes on; BuildLevel has already
            // destroyed the copies it made before a failed check.
            Report(index, e.what());
        }
        index = _levels.Next(index);
    }
    // The failed tries left the index of the last one in the member. It goes back to the level the
    // search began with.
    _currentLevelIndex = start;
    std::string message = "No level could be loaded; fix the content and press Next to try again";
    Engine::Log::Error(message);
    _problems.insert(_problems.begin(), message);  // the headline, before the reasons
}

void GameController::Report(int index, const std::string& what) {
    // Players count from 1, so index 0 is reported as level 1. The index is widened before the
    // addition because the largest int plus one would overflow.
    std::string message = fmt::format("Level {} could not be loaded: {}", static_cast<long long>(index) + 1, what);
    Engine::Log::Error(message);
    _problems.push_back(message);
}

// Checks the asset, then the copied object, and only then publishes the level and connects the
// grinder. A level that fails a check therefore never becomes _currentLevel and leaves no grinder
// handlers behind to fire for it.
void GameController::BuildLevel(int index) {
    const std::string file = _levels.File(index);
    // Must come before LoadLevelWrap, which reads the member to find the asset.
    _currentLevelIndex = index;
    auto level = LoadLevelWrap();
    if (!level) throw Engine::ContentError(file, "not a level asset (a LevelWrap asset is expected)");
    if (!Engine::Exists(level->objectMovement())) throw Engine::ContentError(file, "objectMove: no object template is set");
    if (level->Ps().empty()) throw Engine::ContentError(file, "psList: needs at least one effect");
    for (size_t i = 0; i < level->Ps().size(); ++i)
        if (!Engine::Exists(level->Ps()[i])) throw Engine::ContentError(file, fmt::format("psList[{}]: no effect is set", i));

    // The copies are made first and checked; a level that fails here leaves nothing behind.
    const Engine::GameObject& objectTemplate = level->objectMovement()->Owner();
    auto objectCopy = Engine::Instantiate(objectTemplate);
    std::shared_ptr<TintoraPen> penCopy;
    std::shared_ptr<ObjectMovement> object;
    try {
        object = objectCopy->GetComponent<ObjectMovement>();
        if (!object) throw Engine::ContentError(file, "objectMove: the copy of \"" + objectTemplate.Name() + "\" has no ObjectMovement");
        auto collider = object->ObjectCollider();
        // Existing is not enough: the collider's owner must be live too, otherwise the level is
        // refused here instead of being played with a collider that is not in the scene.
        if (!Engine::Exists(collider) || !collider->Owner().IsLive())
            throw Engine::ContentError(file, "objectMove: \"" + objectTemplate.Name() + "\" has no objectCollider of its own");
        for (size_t i = 0; i < object->objectParts.size(); ++i) {
            const auto& part = object->objectParts[i];
            if (!Engine::Exists(part))
                throw Engine::ContentError(file, fmt::format("objectMove: objectParts[{}] of \"{}\" is not set", i, objectTemplate.Name()));
        }
        // Set before the pen is placed, since the pen takes its scale from the object's copy
        // further down.
        objectCopy->GetTransform().SetLocalScale(objectTemplate.GetTransform().LocalScale());
        Engine::Transform& objectTransform = objectCopy->GetTransform();

        hand->SetPosition(objectTransform.Position() + level->HandOffset());
        // Only the distance along x is kept; the touch panel receives it together with the hand.
        // With the object at x = 1 and a hand offset of 2 in x, it is 2.
        _handOffset = hand->Position().x - objectTransform.Position().x;

        penCopy = Engine::Instantiate(*pen);
        if (!penCopy) throw Engine::Error("the pen template could not be copied");
        penCopy->SetPenData(level->PenData());
        penCopy->GetTransform().SetPosition(objectTransform.Position());
        penCopy->GetTransform().SetEulerAngles({0.0f, 90.0f, 0.0f});
        penCopy->GetTransform().SetLocalScale(objectTransform.LocalScale());
        object->SetPen(penCopy);
        object->SetStartPaintColor(level->Ps().front()->main.startColor);
    } catch (...) {
        // Destroyed at once rather than later, because the next level may be built within the same
        // wake and would otherwise share the scene with these copies. The pen is still null if the
        // failure came before it was copied. The exception then goes on to the caller, which
        // reports it.
        Engine::DestroyImmediate(objectCopy);
        if (penCopy) Engine::DestroyImmediate(penCopy->GetGameObject());
        throw;
    }

    _currentLevel = level;
    _object = object;
    if (levelText) levelText->SetText("LEVEL " + std::to_string(static_cast<long long>(level->LevelId()) + 1));
    touchPanel->SetObject(_object, level->ObjectMaterial(), level->TargetValue(), level->ZoneValue(), hand, _handOffset);
    touchPanel->SetStartColor(level->MainColor());
    Keep(grinder->OnCollision.Connect([this](const Engine::Vector3& p) { ParticlePlay(p); }));
    Keep(grinder->OnHandCollision.Connect([this](const Engine::Vector3& p) { BloodParticlePlay(p); }));
}

void GameController::OnFirstFrame() {
    if (!_currentLevel) return;
    Engine::GameAnalyticsSdk::NewDesignEvent("level_start", static_cast<float>(_currentLevel->LevelId()));
}

// Waits until the touch panel has decided, then acts once. The flag is set before the win is
// tested, so a loss also ends the polling, and later frames cannot pay the coins again.
void GameController::OnUpdate() {
    if (_outcomeRecorded || !_currentLevel || !touchPanel || touchPanel->GetOutcome() == Outcome::Undecided) return;
    _outcomeRecorded = true;
    if (!touchPanel->IsWin()) return;
    auto object = touchPanel->CurrentObject();
    // When nothing is left of the object, the remaining size counts as 0.
    float remaining = Engine::Exists(object) ? object->CurrentSize() : 0.0f;
    float target = touchPanel->TargetSize(), zone = touchPanel->Zone();
    _stars = CutStars(target, remaining, zone);
    _coinsPaid = GameProgress::Of(Engine::Runtime::Current()).RecordWin(_currentLevelIndex, _stars, CutAccuracy(target, remaining, zone));
    Engine::Log::Info("level {}: {} stars, {} coins", _currentLevelIndex + 1, _stars, _coinsPaid);
}

void GameController::ParticlePlay(const Engine::Vector3& position) {
    if (!_currentLevel) return;
    for (const auto& ps : _currentLevel->Ps()) particleManager->InstantiateFirePS(ps, position);
}

void GameController::BloodParticlePlay(const Engine::Vector3& position) {
    Engine::Log::Info("blood");
    if (bloodPs) particleManager->InstantiateFirePS(bloodPs, position);
}

void GameController::NextButtonAction() {
    // Once per level: a second click before the reload (two taps in one frame) neither skips a
    // level nor ends it twice; it only asks for the reload again, in case the first one failed.
    if (!_nextRequested && _currentLevel) {
        // Counts on from the level played, not from the stored one: if 2 was stored but broken and
        // 3 was played, Next starts its search from 3. Without a level this block is skipped, and
        // the click only reloads.
        _currentLevelIndex = _levels.Next(_currentLevelIndex);
        Engine::Preferences::SetInt(kCurrentLevelKey, _currentLevelIndex);
        Engine::Preferences::Save();  // the stored level survives a crash of the next level
        Engine::GameAnalyticsSdk::NewDesignEvent("level_end", static_cast<float>(_currentLevel->LevelId()));
    }
    _nextRequested = true;
    Engine::Runtime::Current().LoadScene(Engine::Runtime::Current().SceneName());
}

void GameController::RetryButtonAction() {
    // After Next or a level selection this block is skipped, so a late Retry click cannot
    // overwrite the index they stored; it only asks for the reload again.
    if (!_nextRequested && _currentLevel) {
        Engine::GameAnalyticsSdk::NewDesignEvent("level_retry", static_cast<float>(_currentLevel->LevelId()));
        Engine::Preferences::SetInt(kCurrentLevelKey, _currentLevelIndex);  // a skipped broken level stays skipped
        Engine::Preferences::Save();
    }
    _nextRequested = true;
    Engine::Runtime::Current().LoadScene(Engine::Runtime::Current().SceneName());
}

bool GameController::SelectLevelAction(int index) {
    // Through here, not straight to the preferences, so that a stored index always names a level
    // file the player has opened: the select cannot skip ahead or store a gap.
    if (_nextRequested || !_levels.Has(index) || !GameProgress::Of(Engine::Runtime::Current()).IsOpen(index)) return false;
    // The index has to be stored before the reload, because the new scene's wake learns the level
    // from the preferences alone.
    _currentLevelIndex = index;
    Engine::Preferences::SetInt(kCurrentLevelKey, index);
    Engine::Preferences::Save();
    _nextRequested = true;
    Engine::Runtime::Current().LoadScene(Engine::Runtime::Current().SceneName());
    return true;
}
