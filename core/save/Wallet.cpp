/*
 * Keeps the process-wide table of wallet key types, which registration fills and the lookups read
 * by C++ type or by full name. Returned pointers and references lead into the map's own nodes, so
 * registering further types leaves them valid.
 */
#include "core/save/Wallet.h"

#include <map>

namespace Core::Wallet {
namespace {
struct Keys {
    std::map<std::type_index, WalletKeyInfo> byType;
};
Keys& K() {
    static Keys keys;
    return keys;
}
}  // namespace

void RegisterWalletKeyInfo(std::type_index key, WalletKeyInfo info) {
    // The same type may come again and replaces its own entry; a second type with a taken name
    // throws before the table changes.
    for (const auto& [type, existing] : K().byType)
        if (existing.fullName == info.fullName && type != key)
            throw Engine::Error("two wallet key types share the name " + info.fullName);
    K().byType[key] = std::move(info);
}

const WalletKeyInfo& WalletKey(std::type_index key) {
    auto it = K().byType.find(key);
    if (it == K().byType.end()) throw Engine::KeyNotFoundError("the wallet key type is not registered");
    return it->second;
}

const WalletKeyInfo* FindWalletKey(const std::string& fullName) {
    for (const auto& [type, info] : K().byType)
        if (info.fullName == fullName) return &info;
    return nullptr;
}

std::vector<const WalletKeyInfo*> WalletKeys() {
    std::vector<const WalletKeyInfo*> keys;
    for (const auto& [type, info] : K().byType) keys.push_back(&info);
    return keys;
}

}  // namespace Core::Wallet
