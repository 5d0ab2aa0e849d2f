#pragma once
// What the device says about itself, on a desktop Linux machine:
//
//   | value                | text                                                              |
//   |----------------------|-------------------------------------------------------------------|
//   | Model()              | "PC"                                                              |
//   | OperatingSystem()    | "Linux <kernel release> <PRETTY_NAME of /etc/os-release> 64bit"   |
//   |                      | (parts that cannot be read are left out)                          |
//   | UniqueIdentifier()   | 32 lower-case hex digits: SHA-256 of the app's own key and the    |
//   |                      | machine id, so it is stable on one machine, differs from other    |
//   |                      | apps' identifiers and never shows the machine id itself; "n/a"    |
//   |                      | when there is no machine id                                       |
//
// The machine id is the first non-empty line of /etc/machine-id, else of
// /var/lib/dbus/machine-id. Values are read once per process.
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class DeviceInfo {
public:
    static const std::string& Model();
    static const std::string& OperatingSystem();
    static const std::string& UniqueIdentifier();

    // The identifier for a machine id ("n/a" for an empty one).
    static std::string IdentifierFor(std::string_view machineId);
    // The first non-empty first line among the files, trimmed ("" when none has one).
    static std::string ReadMachineId(const std::vector<std::string>& files);
};

}  // namespace Engine
