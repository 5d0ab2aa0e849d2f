#include "app/SaveDump.h"

#include "core/save/BinarySerializer.h"
#include "platform/io/Files.h"
#include "platform/io/nrbf/Reader.h"

#include <fmt/format.h>

#include <ostream>
#include <set>

namespace App {
namespace {

using namespace Engine::Nrbf;

std::string PrimitiveText(const PrimitiveValue& v) {
    return std::visit(
        [](const auto& x) -> std::string {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, bool>) return x ? "true" : "false";
            else if constexpr (std::is_same_v<T, char16_t>) return fmt::format("'\\u{:04x}'", static_cast<unsigned>(x));
            else if constexpr (std::is_same_v<T, Decimal>) return x.Text() + "m";
            else if constexpr (std::is_same_v<T, DateTime>) return fmt::format("DateTime(ticks={}, kind={})", x.ticks, static_cast<int>(x.kind));
            else if constexpr (std::is_same_v<T, TimeSpan>) return fmt::format("TimeSpan(ticks={})", x.ticks);
            else if constexpr (std::is_same_v<T, uint8_t> || std::is_same_v<T, int8_t>) return std::to_string(static_cast<int>(x));
            else return fmt::format("{}", x);
        },
        v);
}

class Printer {
public:
    explicit Printer(std::ostream& out) : _out(out) {}

    void Slot(const std::string& label, const Value& v, int depth) {
        std::string pad(static_cast<size_t>(depth) * 2, ' ');
        if (v.IsNull()) {
            _out << pad << label << "null\n";
        } else if (const PrimitiveValue* p = v.Primitive()) {
            _out << pad << label << PrimitiveText(*p) << " (" << ToString(TypeOf(*p)) << ")\n";
        } else {
            NodeLine(label, *v.NodeRef(), depth);
        }
    }

    void NodeLine(const std::string& label, const Node& node, int depth) {
        std::string pad(static_cast<size_t>(depth) * 2, ' ');
        std::string where = fmt::format("#{} @{}", node.id, node.offset);
        if (!_seen.insert(&node).second) {
            _out << pad << label << "-> " << where << " (shown above)\n";
            return;
        }
        switch (node.GetKind()) {
            case Node::Kind::String:
                _out << pad << label << '"' << static_cast<const StringNode&>(node).value << "\" " << where << "\n";
                break;
            case Node::Kind::Class: {
                const auto& c = static_cast<const ClassNode&>(node);
                _out << pad << label << c.Info().typeName << (c.Info().library.empty() ? "" : " [" + c.Info().library + "]")
                     << " " << where << "\n";
                for (size_t i = 0; i < c.members.size(); ++i) Slot(c.Info().members[i].name + " = ", c.members[i], depth + 1);
                break;
            }
            case Node::Kind::Array: {
                const auto& a = static_cast<const ArrayNode&>(node);
                _out << pad << label << Describe(a.elementType) << "[" << a.ElementCount() << "] " << where << "\n";
                for (size_t i = 0; i < a.elements.size(); ++i) Slot(fmt::format("[{}] ", i), a.elements[i], depth + 1);
                break;
            }
        }
    }

private:
    std::ostream& _out;
    std::set<const Node*> _seen;
};

}  // namespace

int SaveDump(const std::string& file, std::ostream& out, std::ostream& err) {
    auto bytes = Engine::Files::ReadBytes(file);
    if (!bytes) {
        err << file << ": cannot read the file\n";
        return 1;
    }
    try {
        ReadResult result = Read(*bytes);
        out << file << ": " << bytes->size() << " bytes, " << result.graph.NodeCount() << " objects, end record at "
            << result.endOffset;
        if (result.trailingBytes) out << " (" << result.trailingBytes << " bytes after it are ignored)";
        out << "\n";
        Printer printer(out);
        if (result.graph.root) printer.NodeLine("root: ", *result.graph.root, 0);
        try {
            auto storage = Core::BinarySerializer::FromStored(DecodeDataStorage(result.graph, Core::BinarySerializer::Schema()));
            out << "save graph: a DataStorage with " << storage->containers.size() << " containers\n";
        } catch (const std::exception& e) {
            out << "not a save graph the game reads: " << e.what() << "\n";
        }
    } catch (const std::exception& e) {
        err << file << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}

}  // namespace App
