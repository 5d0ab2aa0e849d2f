#pragma once
// Wallet: currency amounts (32-bit floats) by a currency key type the game chooses (an enum
// registered with RegisterWalletKey), kept in the save file. The two callbacks are plain fields,
// not stored: a wallet read back from the save file has its amounts and no callbacks.
#include "core/managers/IManager.h"
#include "core/save/SaveObjects.h"
#include "platform/base/Errors.h"

#include <functional>
#include <string>
#include <typeindex>

namespace Core::Wallet {

template <typename T>
class IWallet : public ManagersSystem::IManager {
public:
    virtual float GetCurrency(T type) = 0;
    virtual void SetCurrency(T type, float value) = 0;
    virtual void IncreaseCurrency(T type, float value) = 0;
    virtual void DecreaseCurrency(T type, float value) = 0;
};

// The stored name and underlying type of a currency key type.
struct WalletKeyInfo {
    std::string fullName;
    Engine::Nrbf::PrimitiveType underlying;
    std::function<std::shared_ptr<ISaveObject>(const SaveGraph::StoredWallet&)> fromStored;
};
// Registers a key type under its full name (for example "Core.Wallet.Currency"); once per type.
void RegisterWalletKeyInfo(std::type_index key, WalletKeyInfo info);
const WalletKeyInfo& WalletKey(std::type_index key);
const WalletKeyInfo* FindWalletKey(const std::string& fullName);
std::vector<const WalletKeyInfo*> WalletKeys();

template <typename T>
class Wallet : public IWallet<T>,
               public IDataSaveContainer,
               public ISaveObject,
               public std::enable_shared_from_this<Wallet<T>> {
    static_assert(std::is_enum_v<T>, "a wallet's key is an enum");

public:
    std::function<void(T)> WalletUpdated;             // after Set, Increase and Decrease
    std::function<void(T, float)> OnIncreaseCurrency;  // after an increase, with the amount added

    float GetCurrency(T type) override {
        CheckCurrencyExistence(type);
        return *_wallet.Find(Key(type));
    }
    void SetCurrency(T type, float value) override {
        CheckCurrencyExistence(type);
        _wallet.Set(Key(type), value);
        if (WalletUpdated) WalletUpdated(type);
    }
    void IncreaseCurrency(T type, float value) override {
        CheckCurrencyExistence(type);
        _wallet.Set(Key(type), *_wallet.Find(Key(type)) + value);
        if (WalletUpdated) WalletUpdated(type);
        if (OnIncreaseCurrency) OnIncreaseCurrency(type, value);
    }
    // No lower bound: amounts may become negative.
    void DecreaseCurrency(T type, float value) override {
        CheckCurrencyExistence(type);
        _wallet.Set(Key(type), *_wallet.Find(Key(type)) - value);
        if (WalletUpdated) WalletUpdated(type);
    }
    size_t Count() const { return _wallet.entries.size(); }

    std::shared_ptr<ISaveObject> GetInstance() override { return this->shared_from_this(); }
    SaveGraph::StoredContainer ToStored() const override {
        auto stored = std::make_shared<SaveGraph::StoredWallet>(_wallet);
        stored->currencyType = WalletKey(typeid(T)).fullName;
        return stored;
    }
    static std::shared_ptr<Wallet> FromStored(const SaveGraph::StoredWallet& stored) {
        auto wallet = std::make_shared<Wallet>();
        wallet->_wallet = stored;
        return wallet;
    }

private:
    static std::int64_t Key(T type) { return static_cast<std::int64_t>(type); }
    void CheckCurrencyExistence(T type) {
        if (!_wallet.Find(Key(type))) _wallet.Set(Key(type), 0.0f);
    }

    SaveGraph::StoredWallet _wallet;
};

// Registers T as a wallet key (and so as an enum the save file may hold).
template <typename T>
void RegisterWalletKey(const std::string& fullName) {
    using U = std::underlying_type_t<T>;
    Engine::Nrbf::PrimitiveType underlying =
        std::is_same_v<U, std::uint8_t>    ? Engine::Nrbf::PrimitiveType::Byte
        : std::is_same_v<U, std::int8_t>   ? Engine::Nrbf::PrimitiveType::SByte
        : std::is_same_v<U, std::int16_t>  ? Engine::Nrbf::PrimitiveType::Int16
        : std::is_same_v<U, std::uint16_t> ? Engine::Nrbf::PrimitiveType::UInt16
        : std::is_same_v<U, std::uint32_t> ? Engine::Nrbf::PrimitiveType::UInt32
        : std::is_same_v<U, std::int64_t>  ? Engine::Nrbf::PrimitiveType::Int64
        : std::is_same_v<U, std::uint64_t> ? Engine::Nrbf::PrimitiveType::UInt64
                                           : Engine::Nrbf::PrimitiveType::Int32;
    RegisterWalletKeyInfo(typeid(T), {fullName, underlying, [](const SaveGraph::StoredWallet& s) {
                                          return std::static_pointer_cast<ISaveObject>(Wallet<T>::FromStored(s));
                                      }});
}

}  // namespace Core::Wallet
