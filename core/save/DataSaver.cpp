#include "core/save/DataSaver.h"

namespace Core {

void DataSaver::PutData(const std::string& key, SaveValue value) { _data.Put(key, std::move(value)); }

void DataSaver::RemoveData(const std::string& key) {
    // The dictionary the file describes has had a removal: its counters no longer follow from the
    // inserts alone.
    if (_data.entries.Remove(key)) _data.layout.reset();
}

SaveGraph::StoredContainer DataSaver::ToStored() const {
    auto stored = std::make_shared<SaveGraph::StoredDataSaver>(_data);
    return stored;
}

std::shared_ptr<DataSaver> DataSaver::FromStored(const SaveGraph::StoredDataSaver& stored) {
    auto saver = std::make_shared<DataSaver>();
    saver->_data = stored;
    return saver;
}

std::shared_ptr<DataSaver> DataSaver::FromStored(SaveGraph::StoredDataSaver&& stored) {
    auto saver = std::make_shared<DataSaver>();
    saver->_data = std::move(stored);
    return saver;
}

}  // namespace Core
