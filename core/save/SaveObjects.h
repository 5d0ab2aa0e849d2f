#pragma once
// What the save file stores, and how the framework's services become stored objects.
//
// A save container (IDataSaveContainer) hands the save system the object to store through
// GetInstance(); the stored object (ISaveObject) converts itself to the save file's typed graph.
// Reading builds the objects back by their stored kind (see SaveTypes).
#include "core/save/graph/SaveGraph.h"

#include <memory>
#include <vector>

namespace Core {

class ISaveObject {
public:
    virtual ~ISaveObject() = default;
    // The object as the save file holds it; called on the main thread.
    virtual SaveGraph::StoredContainer ToStored() const = 0;
};

class IDataSaveContainer {
public:
    virtual ~IDataSaveContainer() = default;
    // The object the save file stores for this service (the framework's containers return themselves).
    virtual std::shared_ptr<ISaveObject> GetInstance() = 0;
};

namespace DataStorage {

// The root of the save file: one stored object per registered container, in registration order.
class DataStorage {
public:
    std::vector<std::shared_ptr<ISaveObject>> containers;
};

}  // namespace DataStorage

}  // namespace Core
