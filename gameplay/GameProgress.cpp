/*
 * Reads the save file once, at construction, then answers from two containers in memory and writes
 * them back through Save. Load leaves both containers non-null even when the file could not be
 * read, which is why the other methods use them unchecked.
 */
#include "gameplay/GameProgress.h"

#include "platform/base/Log.h"
#include "platform/base/Scheduler.h"
#include "platform/base/WorkerPool.h"
#include "platform/scene/Runtime.h"

#include <algorithm>

namespace {
std::string StarsKey(int level) { return "Level" + std::to_string(level) + ".Stars"; }
std::string AccuracyKey(int level) { return "Level" + std::to_string(level) + ".Accuracy"; }


template <typename T>
T Read(const Core::DataSaver& saver, const std::string& key, T fallback) {
    try {
        return saver.GetData<T>(key, fallback);
    } catch (const std::exception& e) {
        Engine::Log::Warning("save: \"{}\" holds another kind of value ({}); read as not stored", key, e.what());
        return fallback;
    }
}
}  // namespace

void RegisterGameCurrency() {
    // A function's static is initialised once, even with several threads, so repeated calls
    // register nothing again.
    static const bool once = (Core::Wallet::RegisterWalletKey<Currency>("Grinder.Currency"), true);
    (void)once;
}

GameProgress::GameProgress() : _system() { Load(); }
GameProgress::GameProgress(std::string path) : _system(std::move(path)) { Load(); }
GameProgress::~GameProgress() = default;

GameProgress& GameProgress::Of(Engine::Runtime& runtime) {
    if (auto* found = runtime.Find<GameProgress>()) return *found;
    auto& progress = runtime.Add<GameProgress>();
    runtime.ApplicationQuitting().Subscribe([&progress] {
        progress.Save();
        progress.Flush();
    });
    return progress;
}

void GameProgress::Load() {
    // Comes first so that the wallet's currency type is known when the file is read.
    RegisterGameCurrency();
    try {
        _system.Load();
        _saver = _system.GetDataSaveContainer<Core::DataSaver>();
        _wallet = _system.GetDataSaveContainer<Core::Wallet::Wallet<Currency>>();
    } catch (const std::exception& e) {
        // The player is told in plain words (OutcomeView); the what, where and why are for the log.
        _loadProblem = "save: " + _system.Path() + " could not be read (" + e.what() +
                       "); starting fresh, and the file is kept as " + _system.Path() +
                       ".corrupt-<UTC time> before the first save";
        Engine::Log::Error(_loadProblem);
    }
    // Each container is replaced on its own, so a file that lacks one still keeps the other.
    if (!_saver) _saver = std::make_shared<Core::DataSaver>();
    if (!_wallet) _wallet = std::make_shared<Core::Wallet::Wallet<Currency>>();
    _system.AddSaveContainer(_saver);
    _system.AddSaveContainer(_wallet);
}

// An edited value stays in range: 7 reads as 3, -2 as 0.
int GameProgress::BestStars(int level) const { return std::clamp(Read<std::int32_t>(*_saver, StarsKey(level), 0), 0, 3); }

float GameProgress::BestAccuracy(int level) const { return Read<float>(*_saver, AccuracyKey(level), 0.0f); }

float GameProgress::Coins() const { return _wallet->GetCurrency(Currency::Coins); }

int GameProgress::RecordWin(int level, int stars, float accuracy) {
    // A win counts for at least one star, since IsOpen takes 0 stars as not won and would keep the
    // next level closed.
    stars = std::clamp(stars, 1, 3);
    if (stars > BestStars(level)) _saver->PutData(StarsKey(level), static_cast<std::int32_t>(stars));
    // Compared apart from the stars, so the two bests may come from different wins.
    if (accuracy > BestAccuracy(level)) _saver->PutData(AccuracyKey(level), accuracy);
    // Paid by this win's stars, not the best: two stars after an earlier three pay 10.
    int coins = stars == 3 ? kCoinsForThreeStars : kCoinsPerWin;
    _wallet->IncreaseCurrency(Currency::Coins, static_cast<float>(coins));
    Save();
    return coins;
}

void GameProgress::Save() {
    // A write still running would make this save write nothing: let it end first, so the file
    // always gets the newest progress (writes are small and rare: one per outcome).
    Flush();
    _system.Save();
}

void GameProgress::Flush() {
    // Each round lets the workers finish and ticks the scheduler once before looking again. The
    // limit of 100 rounds ends the loop even if the write never does.
    for (int i = 0; i < 100 && _system.IsWriting(); ++i) {
        Engine::WorkerPool::Shared().WaitIdle();
        Engine::Scheduler::Current().Tick();
    }
    if (_system.IsWriting()) Engine::Log::Warning("save: the write of {} has not ended", _system.Path());
}
