#include "core/save/DataSaveSystem.h"

#include "core/save/BinarySerializer.h"
#include "platform/base/Log.h"
#include "platform/base/Scheduler.h"
#include "platform/io/DataFolders.h"
#include "platform/io/Files.h"

#include <algorithm>

namespace Core {

DataSaveSystem::DataSaveSystem() : DataSaveSystem(Engine::Files::Join(Engine::DataFolders::PersistentDataPath(), "data")) {}

DataSaveSystem::DataSaveSystem(std::string path) : _path(std::move(path)) {}

void DataSaveSystem::Save() {
    UpdateStorage();
    WriteToFile();
}

void DataSaveSystem::UpdateStorage() {
    auto storage = std::make_shared<DataStorage::DataStorage>();
    for (const auto& container : _dataSaveContainers) storage->containers.push_back(container->GetInstance());
    _storage = std::move(storage);
}

void DataSaveSystem::WriteToFile() {
    if (_writing->isWriting) return;  // the running write stays the only one
    _writing->isWriting = true;
    // The snapshot is taken here, on the main thread: the worker never sees the live objects, so
    // they may change as soon as Save returns. Encoding and writing happen on the worker.
    SaveGraph::StoredDataStorage snapshot;
    SaveGraph::SaveSchema schema;
    try {
        snapshot = BinarySerializer::ToStored(*_storage);
        schema = BinarySerializer::Schema();
    } catch (const std::exception& e) {
        _writing->isWriting = false;
        Engine::Log::Error("save: {}", e.what());
        return;
    }
    WriteImage(_writing, _path, std::move(snapshot), std::move(schema)).Detach();
}

Engine::Task<void> DataSaveSystem::WriteImage(std::shared_ptr<WriteState> state, std::string path,
                                              SaveGraph::StoredDataStorage snapshot, SaveGraph::SaveSchema schema) {
    // A named awaiter: GCC 12 may destroy a temporary with owning captures twice inside co_await.
    auto write = Engine::RunOnWorker([state, path, snapshot = std::move(snapshot), schema = std::move(schema)] {
        std::vector<std::uint8_t> image = SaveGraph::WriteDataStorage(snapshot, schema);
        if (state->keepFileAside) {
            // Throws when no copy can be made, and then nothing is written over the file.
            if (const auto copy = Engine::Files::KeepCopyAside(path))
                Engine::Log::Warning("save: {} could not be loaded, so it is kept as {} before the new save is "
                                     "written over it",
                                     path, *copy);
            state->keepFileAside = false;
        }
        Engine::Files::WriteAtomic(path, image);
    });
    try {
        co_await write;
    } catch (...) {
        state->isWriting = false;
        throw;  // nobody awaits the write: the error is logged as the task's unhandled error
    }
    state->isWriting = false;
}

void DataSaveSystem::Load() {
    if (Engine::Files::Exists(_path)) {
        try {
            ReadFromFile();
        } catch (...) {
            _writing->keepFileAside = true;
            throw;
        }
    } else if (!_storage) {
        _storage = std::make_shared<DataStorage::DataStorage>();
    }
    _writing->keepFileAside = false;
}

void DataSaveSystem::ReadFromFile() {
    auto bytes = Engine::Files::ReadBytes(_path);
    if (!bytes) throw Engine::Error("cannot read the save file " + _path);
    _storage = BinarySerializer::Deserialize(*bytes);  // throws before anything changes
}

std::shared_ptr<ISaveObject> DataSaveSystem::GetDataSaveContainer(std::type_index type) const {
    if (!_storage) throw Engine::MissingObjectError("the save system has no storage: call Load first");
    for (const auto& c : _storage->containers)
        if (c && std::type_index(typeid(*c)) == type) return c;
    return nullptr;
}

void DataSaveSystem::AddSaveContainer(std::shared_ptr<IDataSaveContainer> dataSaveContainer) {
    if (!dataSaveContainer) throw Engine::MissingObjectError("AddSaveContainer needs a container");
    _dataSaveContainers.push_back(std::move(dataSaveContainer));
}

void DataSaveSystem::RemoveDataSaveContainer(const std::shared_ptr<IDataSaveContainer>& dataSaveContainer) {
    auto it = std::find(_dataSaveContainers.begin(), _dataSaveContainers.end(), dataSaveContainer);
    if (it != _dataSaveContainers.end()) _dataSaveContainers.erase(it);
}

void DataSaveSystem::RemoveAll() { _dataSaveContainers.clear(); }

}  // namespace Core
