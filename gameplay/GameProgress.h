#pragma once
// GameProgress: what the game keeps of a player beyond "CurrentLevel", in the framework's save
// file ("data" in the data folder): per level the best stars and the best accuracy in a
// DataSaver, and coins in a Wallet over Currency. The runtime's one (Of), so it outlives the
// scene reloads between levels; loaded when first reached, saved at each outcome and at quit.
//
//   DataSaver keys   "Level<n>.Stars" (int32, 1..3)  "Level<n>.Accuracy" (float, 0..1); n from 0
//   coins per win    kCoinsPerWin, kCoinsForThreeStars for three stars; a replayed level pays too
//   a level is open  the first always; any other once the one before it was won (stars > 0),
//                    or once it was won itself (a save from before a level was added keeps it)
//   a bad save file  the game starts fresh; an error in the log and LoadProblem() say what, where,
//                    why and the name it is kept under: the save system keeps the file aside as
//                    "data.corrupt-<UTC time>" before the first save, never writing over it
//   stored values of another kind (a hand-edited file): read as not stored, with a warning
#include "core/save/DataSaveSystem.h"
#include "core/save/DataSaver.h"
#include "core/save/Wallet.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace Engine {
class Runtime;
}

enum class Currency : std::int32_t { Coins = 0 };
// Makes Currency a wallet key the save file may hold ("Grinder.Currency"); any number of times.
void RegisterGameCurrency();

class GameProgress {
public:
    static constexpr int kCoinsPerWin = 10;
    static constexpr int kCoinsForThreeStars = 25;

    GameProgress();                       // the save file in the persistent data folder
    explicit GameProgress(std::string path);  // loads at once
    ~GameProgress();
    // The runtime's one; made (and loaded) when first asked for. At quit it saves and waits.
    static GameProgress& Of(Engine::Runtime& runtime);

    int BestStars(int level) const;
    float BestAccuracy(int level) const;
    bool IsOpen(int level) const { return level <= 0 || BestStars(level - 1) > 0 || BestStars(level) > 0; }
    float Coins() const;
    // Keeps the better stars and accuracy, pays the coins and saves; returns the coins paid.
    int RecordWin(int level, int stars, float accuracy);

    void Save();
    void Flush();  // waits for the running write (at quit)
    const std::string& LoadProblem() const { return _loadProblem; }
    std::string TakeLoadProblem() { return std::exchange(_loadProblem, {}); }
    Core::Wallet::Wallet<Currency>& Wallet() { return *_wallet; }
    const std::string& Path() const { return _system.Path(); }

private:
    void Load();

    Core::DataSaveSystem _system;
    std::shared_ptr<Core::DataSaver> _saver;
    std::shared_ptr<Core::Wallet::Wallet<Currency>> _wallet;
    std::string _loadProblem;
};
