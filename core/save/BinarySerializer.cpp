/*
 * Translates the save storage in two steps each way: live containers to a typed graph and that
 * graph to bytes, then back through Convert when loading. Both directions remember the objects
 * already converted by address, so a container listed twice comes out as one shared object, and
 * null entries keep their positions. The schema is rebuilt for every call, so wallet keys and
 * enums must be registered before the save or load that needs them.
 */
#include "core/save/BinarySerializer.h"

#include "core/save/DataSaver.h"
#include "core/save/Wallet.h"

#include <unordered_map>

namespace Core {
namespace {

std::vector<SaveGraph::SaveEnumType>& ExtraEnums() {
    static std::vector<SaveGraph::SaveEnumType> enums;
    return enums;
}

}  // namespace

void BinarySerializer::RegisterSaveEnum(SaveGraph::SaveEnumType type) {
    // The first registration of a name wins; a later one is ignored even if its other fields
    // differ.
    for (const auto& e : ExtraEnums())
        if (e.fullName == type.fullName) return;
    ExtraEnums().push_back(std::move(type));
}

SaveGraph::SaveSchema BinarySerializer::Schema() {
    SaveGraph::SaveSchema schema;
    for (const auto* key : Wallet::WalletKeys()) schema.RegisterEnum({key->fullName, key->underlying, {}});
    // Wallet keys are already in, so an extra enum with the same name is skipped.
    for (const auto& e : ExtraEnums())
        if (!schema.FindEnum(e.fullName)) schema.RegisterEnum(e);
    return schema;
}

SaveGraph::StoredDataStorage BinarySerializer::ToStored(const DataStorage::DataStorage& storage) {
    SaveGraph::StoredDataStorage stored;
    std::unordered_map<const ISaveObject*, SaveGraph::StoredContainer> seen;
    for (const auto& c : storage.containers) {
        if (!c) {
            stored.containers.emplace_back(std::monostate{});
            continue;
        }
        // Looked up before converting, so the list A, null, A calls ToStored on A once and yields
        // a, null, a.
        auto it = seen.find(c.get());
        if (it == seen.end()) it = seen.emplace(c.get(), c->ToStored()).first;
        stored.containers.push_back(it->second);
    }
    return stored;
}

namespace {

// One object per stored container, however often it is listed (null for a null container). Take:
// whether a DataSaver may take the stored entries over rather than copy them.
template <bool Take, typename Stored>
std::shared_ptr<DataStorage::DataStorage> Convert(Stored& stored) {
    auto storage = std::make_shared<DataStorage::DataStorage>();
    std::unordered_map<const void*, std::shared_ptr<ISaveObject>> seen;
    for (const auto& c : stored.containers) {
        std::shared_ptr<ISaveObject> object;
        if (auto saver = std::get_if<std::shared_ptr<SaveGraph::StoredDataSaver>>(&c); saver && *saver) {
            auto& slot = seen[saver->get()];
            if (!slot) {
                // Constness does not reach through the shared pointers, so Take decides whether to
                // move. The filled slot ensures that a repeated entry never reads the moved-from
                // object.
                if constexpr (Take) slot = DataSaver::FromStored(std::move(**saver));
                else slot = DataSaver::FromStored(**saver);
            }
            object = slot;
        } else if (auto wallet = std::get_if<std::shared_ptr<SaveGraph::StoredWallet>>(&c); wallet && *wallet) {
            auto& slot = seen[wallet->get()];
            if (!slot) {
                const Wallet::WalletKeyInfo* key = Wallet::FindWalletKey((*wallet)->currencyType);
                // An unregistered currency type fails the whole load; the partly built storage is
                // discarded.
                if (!key) throw Engine::Error("no wallet key type is registered as " + (*wallet)->currencyType);
                slot = key->fromStored(**wallet);
            }
            object = slot;
        }
        // Reached with a null object too, including for a null pointer inside either alternative.
        storage->containers.push_back(object);
    }
    return storage;
}

}  // namespace

std::shared_ptr<DataStorage::DataStorage> BinarySerializer::FromStored(const SaveGraph::StoredDataStorage& stored) {
    return Convert<false>(stored);
}

std::shared_ptr<DataStorage::DataStorage> BinarySerializer::FromStored(SaveGraph::StoredDataStorage&& stored) {
    return Convert<true>(stored);
}

std::vector<std::uint8_t> BinarySerializer::Serialize(const DataStorage::DataStorage& storage) {
    return SaveGraph::WriteDataStorage(ToStored(storage), Schema());
}

std::shared_ptr<DataStorage::DataStorage> BinarySerializer::Deserialize(std::span<const std::uint8_t> bytes) {
    // The reader's result is a temporary, so the overload that takes entries over is chosen.
    return FromStored(SaveGraph::ReadDataStorage(bytes, Schema()));
}

}  // namespace Core
