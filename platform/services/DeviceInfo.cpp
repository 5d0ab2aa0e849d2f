/*
 * Describes the machine as text and derives an identifier for it that is specific to this app. The
 * getters without arguments keep their result in a function-local static, so the work happens at
 * the first call and later calls return the same reference. IdentifierFor and ReadMachineId work
 * only from their arguments, and UniqueIdentifier chains them: candidate files, then a trimmed
 * line, then a keyed hash.
 */
#include "platform/services/DeviceInfo.h"

#include "platform/io/Files.h"
#include "platform/services/Sha256.h"

#include <sys/utsname.h>

namespace Engine {
namespace {

// The app's own key: the identifier belongs to this app, not to the machine.
constexpr std::string_view kAppKey = "grinder.device-id.v1";

std::string Trim(std::string_view text) {
    size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string_view::npos) return "";
    size_t end = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(begin, end - begin + 1));
}

std::string PrettyName() {
    auto text = Files::ReadText("/etc/os-release");
    if (!text) return "";
    std::string_view rest = *text;
    while (!rest.empty()) {
        size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        // A last line without a newline leaves end at npos; rest then becomes empty, which ends
        // the loop after this line.
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
        std::string value = Trim(line.substr(12));
        // The size test keeps a lone quote from matching itself as both ends. Only a matching pair
        // is removed; escapes inside the value stay as they are.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        return value;
    }
    return "";
}

}  // namespace

const std::string& DeviceInfo::Model() {
    static const std::string model = "PC";
    return model;
}

const std::string& DeviceInfo::OperatingSystem() {
    static const std::string os = [] {
        std::string text = "Linux";
        utsname names{};
        if (uname(&names) == 0 && names.release[0] != '\0') text += std::string(" ") + names.release;
        if (std::string pretty = PrettyName(); !pretty.empty()) text += " " + pretty;
        if (sizeof(void*) == 8) text += " 64bit";
        return text;
    }();
    return os;
}

const std::string& DeviceInfo::UniqueIdentifier() {
    static const std::string id = IdentifierFor(ReadMachineId({"/etc/machine-id", "/var/lib/dbus/machine-id"}));
    return id;
}

std::string DeviceInfo::IdentifierFor(std::string_view machineId) {
    if (machineId.empty()) return "n/a";
    std::string keyed(kAppKey);
    keyed += ':';
    keyed += machineId;
    return Sha256Hex(keyed).substr(0, 32);
}

std::string DeviceInfo::ReadMachineId(const std::vector<std::string>& files) {
    for (const auto& file : files) {
        auto text = Files::ReadText(file);
        if (!text) continue;
        // Only the first line counts: a file that starts with a blank line is passed over even if
        // text follows. Without a newline, find gives npos and the whole text is taken.
        std::string line = Trim(std::string_view(*text).substr(0, text->find('\n')));
        if (!line.empty()) return line;
    }
    return "";
}

}  // namespace Engine
