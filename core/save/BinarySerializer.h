#pragma once
// The save file's serializer: the storage graph to MS-NRBF bytes and back, through the typed save
// graph (core/save/graph), which stands on the engine's NRBF writer and its safe reader. The types it may meet are the framework's (DataStorage,
// DataSaver, Wallet over a registered key) and the enums registered for the save file.
#include "core/save/SaveObjects.h"
#include "core/save/graph/SaveGraph.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace Core {

class BinarySerializer {
public:
    // Throws Engine::Nrbf::NrbfWriteError for a graph the format cannot express.
    static std::vector<std::uint8_t> Serialize(const DataStorage::DataStorage& storage);
    // Throws Engine::Nrbf::NrbfError (with the byte offset) for a broken or foreign file.
    static std::shared_ptr<DataStorage::DataStorage> Deserialize(std::span<const std::uint8_t> bytes);

    // Conversions to and from the typed graph; a container listed twice stays one object.
    static SaveGraph::StoredDataStorage ToStored(const DataStorage::DataStorage& storage);
    static std::shared_ptr<DataStorage::DataStorage> FromStored(const SaveGraph::StoredDataStorage& stored);
    // The same, taking the stores' entries over instead of copying them (what Deserialize does).
    static std::shared_ptr<DataStorage::DataStorage> FromStored(SaveGraph::StoredDataStorage&& stored);

    // The allow-list for the current registrations (wallet keys and save enums).
    static SaveGraph::SaveSchema Schema();
    // An enum the save file may hold as a value in a DataSaver.
    static void RegisterSaveEnum(SaveGraph::SaveEnumType type);
};

}  // namespace Core
