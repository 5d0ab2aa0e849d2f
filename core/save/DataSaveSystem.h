#pragma once
// DataSaveSystem: keeps the persistent state of registered services in one save file, "data" in
// the persistent data folder. Save collects each registered container's object into a new storage
// and writes it in the background; Load reads the storage back, and the game picks its containers
// out of it by type (and registers them again).
//
// Writing: Save takes a snapshot of the stored objects on the main thread (so they can never
// change under the worker), then a worker encodes it and writes the image to a temporary file in
// the same folder, flushes it and renames it over "data". A crash leaves the old or the new file, whole. While a
// write runs, a further Save updates the storage but writes nothing; a failed write is logged and
// leaves the previous file as it was. A storage too large for Load to read back (the reader's limits)
// is such a failure: nothing is written, and the error says which limit.
//
// A file that Load could not read is never written over unread: the next write first keeps it as
// "data.corrupt-<UTC time>" (a warning names both paths). When no copy can be made, the write does
// not happen (an error is logged) and the next Save tries again. A later Load that succeeds ends this.
#include "core/managers/IManager.h"
#include "core/save/SaveObjects.h"
#include "platform/base/Task.h"

#include <atomic>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace Core {

class IDataSaveSystem {
public:
    virtual ~IDataSaveSystem() = default;
    virtual void Save() = 0;
    virtual void AddSaveContainer(std::shared_ptr<IDataSaveContainer> dataSaveContainer) = 0;
    virtual void RemoveDataSaveContainer(const std::shared_ptr<IDataSaveContainer>& dataSaveContainer) = 0;
    virtual void RemoveAll() = 0;
    // The first stored object of exactly this type, or null.
    virtual std::shared_ptr<ISaveObject> GetDataSaveContainer(std::type_index type) const = 0;

    template <typename T>
    std::shared_ptr<T> GetDataSaveContainer() const {
        return std::dynamic_pointer_cast<T>(GetDataSaveContainer(typeid(T)));
    }
};

class DataSaveSystem : public ManagersSystem::IManager, public IDataSaveSystem {
public:
    DataSaveSystem();                        // the file "data" in the persistent data folder
    explicit DataSaveSystem(std::string path);

    void Save() override;
    // Reads the file if it exists (throwing the reader's error, the storage unchanged, the file then
    // kept aside before the next write), else makes sure a storage exists.
    void Load();

    using IDataSaveSystem::GetDataSaveContainer;
    std::shared_ptr<ISaveObject> GetDataSaveContainer(std::type_index type) const override;
    void AddSaveContainer(std::shared_ptr<IDataSaveContainer> dataSaveContainer) override;
    void RemoveDataSaveContainer(const std::shared_ptr<IDataSaveContainer>& dataSaveContainer) override;
    void RemoveAll() override;

    bool IsWriting() const { return _writing->isWriting; }
    const std::shared_ptr<DataStorage::DataStorage>& Storage() const { return _storage; }
    const std::string& Path() const { return _path; }

private:
    struct WriteState {
        bool isWriting = false;                  // main thread only
        std::atomic<bool> keepFileAside{false};  // the file failed to load; cleared by the worker once kept
    };
    void UpdateStorage();
    void WriteToFile();
    void ReadFromFile();
    static Engine::Task<void> WriteImage(std::shared_ptr<WriteState> state, std::string path,
                                         SaveGraph::StoredDataStorage snapshot, SaveGraph::SaveSchema schema);

    std::string _path;
    std::shared_ptr<DataStorage::DataStorage> _storage;
    std::vector<std::shared_ptr<IDataSaveContainer>> _dataSaveContainers;
    std::shared_ptr<WriteState> _writing = std::make_shared<WriteState>();
};

}  // namespace Core
