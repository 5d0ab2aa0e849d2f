/*
 * Turns a save file into a printed tree of its objects, then tries to decode the same graph as the
 * game's own save data. SaveDumpCommand checks the arguments and passes the path to SaveDump,
 * which reads the bytes, parses them and hands the graph's root to a Printer. The Printer writes a
 * node's line on opening it and keeps unfinished nodes on its own stack, putting off those that
 * lie too deep. It knows nodes by their address, so the parsed graph must stay alive and unmoved
 * while it prints.
 */
#include "app/SaveDump.h"

#include "core/save/BinarySerializer.h"
#include "gameplay/GameProgress.h"
#include "platform/io/Files.h"
#include "platform/io/nrbf/Reader.h"

#include <fmt/format.h>

#include <deque>
#include <ostream>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

namespace App {
namespace {

using namespace Engine::Nrbf;

// The exit codes listed here are the return values of SaveDump and SaveDumpCommand, so a change to
// those must be made in this text too.
constexpr const char* kUsage = R"(usage: grinder save-dump FILE

Prints the objects of a save file (NRBF) as a tree, each with its id (#) and the byte offset (@) of
its record, then whether the game reads it as its save graph.
Exit codes: 0 a save graph the game reads; 1 not readable as NRBF (the error names the byte
offset); 2 a bad command line; 3 valid NRBF, but not a save graph the game reads.
)";

// Text from the file, with what a terminal would act on escaped.
std::string Escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Where char is signed, a byte such as 0xc3 would be negative and pass the test for
        // control characters below. As unsigned char it is 195, so the bytes of UTF-8 text come
        // out unchanged.
        auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (u < 0x20 || u == 0x7f) {
            // Byte 0x1b, which starts terminal escape sequences, becomes the four characters \x1b.
            out += fmt::format("\\x{:02x}", u);
        } else {
            out += c;
        }
    }
    return out;
}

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

// Walks the graph with an explicit stack of open nodes; see the header for the shape of the output.
class Printer {
public:
    explicit Printer(std::ostream& out) : _out(out) {}

    void Tree(const Node& root) {
        // The root is marked before its members are walked, so a reference back to it prints as an
        // arrow and a cycle ends.
        _seen.insert(&root);
        Open("root: ", root, 0);
        Walk();
        // Walking a deferred node can defer more nodes, so this runs until the queue is empty.
        // Each one starts again at depth 0.
        while (!_deferred.empty()) {
            const Node* node = _deferred.front();
            _deferred.pop_front();
            // This comes before the node is opened, so a reference to it from inside its own tree
            // says "shown above".
            _pending.erase(node);
            Open("continued: ", *node, 0);
            Walk();
        }
    }

private:
    struct OpenNode {
        const Node* node;
        size_t next;  // the next member or element to print
        int depth;
    };

    static std::string Where(const Node& node) { return fmt::format("#{} @{}", node.id, node.offset); }
    static std::string Pad(int depth) { return std::string(static_cast<size_t>(depth) * 2, ' '); }

    static size_t ChildCount(const Node& node) {
        switch (node.GetKind()) {
            case Node::Kind::Class: return static_cast<const ClassNode&>(node).members.size();
            case Node::Kind::Array: return static_cast<const ArrayNode&>(node).elements.size();
            case Node::Kind::String: return 0;
        }
        return 0;
    }

    // Prints the node's own line; its members or elements follow from Walk.
    void Open(const std::string& label, const Node& node, int depth) {
        _out << Pad(depth) << label;
        switch (node.GetKind()) {
            case Node::Kind::String:
                _out << '"' << Escaped(static_cast<const StringNode&>(node).value) << "\" " << Where(node) << "\n";
                break;
            case Node::Kind::Class: {
                const ClassInfo& info = static_cast<const ClassNode&>(node).Info();
                _out << Escaped(info.typeName) << (info.library.empty() ? "" : " [" + Escaped(info.library) + "]") << " "
                     << Where(node) << "\n";
                break;
            }
            case Node::Kind::Array: {
                const auto& a = static_cast<const ArrayNode&>(node);
                _out << Escaped(Describe(a.elementType)) << "[" << a.ElementCount() << "] " << Where(node) << "\n";
                break;
            }
        }
        // A node without children is complete with its own line and never goes on the stack.
        if (ChildCount(node) > 0) _open.push_back({&node, 0, depth});
    }

    void Walk() {
        while (!_open.empty()) {
            OpenNode& top = _open.back();
            if (top.next == ChildCount(*top.node)) {
                _open.pop_back();
                continue;
            }
            // The position moves on before the child is printed. Once the child's subtree has been
            // popped, the walk resumes at the next sibling, which gives a depth-first order.
            size_t i = top.next++;
            const Node& node = *top.node;
            int depth = top.depth + 1;  // `top` is not used past here: Slot may push
            if (node.GetKind() == Node::Kind::Class) {
                const auto& c = static_cast<const ClassNode&>(node);
                const auto& members = c.Info().members;
                // The loop is bounded by the number of values, so a value with no matching name is
                // labelled "?" instead of reading past the names.
                Slot((i < members.size() ? Escaped(members[i].name) : "?") + " = ", c.members[i], depth);
            } else {
                Slot(fmt::format("[{}] ", i), static_cast<const ArrayNode&>(node).elements[i], depth);
            }
        }
    }

    void Slot(const std::string& label, const Value& v, int depth) {
        if (v.IsNull()) {
            _out << Pad(depth) << label << "null\n";
            return;
        }
        if (const PrimitiveValue* p = v.Primitive()) {
            _out << Pad(depth) << label << PrimitiveText(*p) << " (" << ToString(TypeOf(*p)) << ")\n";
            return;
        }
        const Node& node = *v.NodeRef();
        // The insert both tests and marks. Deferred nodes are marked here as well, so a node met
        // twice before its turn is queued once.
        if (!_seen.insert(&node).second) {
            _out << Pad(depth) << label << "-> " << Where(node) << (_pending.count(&node) ? " (continued below)" : " (shown above)")
                 << "\n";
            return;
        }
        // With a limit of 32, a node at depth 32 still opens here and its child nodes at depth 33
        // are deferred. Nulls, primitives and arrows at depth 33 print in place, so the
        // indentation stops at 66 spaces.
        if (depth > kMaxDumpDepth) {
            _out << Pad(depth) << label << "-> " << Where(node) << " (continued below)\n";
            _deferred.push_back(&node);
            _pending.insert(&node);
            return;
        }
        Open(label, node, depth);
    }

    std::ostream& _out;
    // Holds the path from the current tree's root down to the node being printed, and is empty
    // between trees.
    std::vector<OpenNode> _open;
    std::deque<const Node*> _deferred;          // too deep where first met: printed after the current tree
    std::unordered_set<const Node*> _seen;      // printed, or deferred
    std::unordered_set<const Node*> _pending;   // deferred and not printed yet
};

}  // namespace

int SaveDump(const std::string& file, std::ostream& out, std::ostream& err) {
    RegisterGameCurrency();  // the game's own save file reads as a save graph
    auto bytes = Engine::Files::ReadBytes(file);
    if (!bytes) {
        err << file << ": cannot read the file\n";
        return 1;
    }
    ReadResult result;
    try {
        result = Read(*bytes);
    } catch (const std::exception& e) {
        err << file << ": " << e.what() << "\n";
        return 1;
    }
    out << file << ": " << bytes->size() << " bytes, " << result.graph.NodeCount() << " objects, end record at " << result.endOffset;
    if (result.trailingBytes) out << " (" << result.trailingBytes << " bytes after it are ignored)";
    out << "\n";
    // The tree is printed before decoding, so a file the game rejects still shows its contents.
    if (result.graph.root) Printer(out).Tree(*result.graph.root);
    try {
        auto stored = Core::SaveGraph::DecodeDataStorage(result.graph, Core::BinarySerializer::Schema());
        auto storage = Core::BinarySerializer::FromStored(std::move(stored));
        out << "save graph: a DataStorage with " << storage->containers.size() << " containers\n";
    } catch (const std::exception& e) {
        // This goes to `out`, as the last line after the tree, because the file itself was
        // readable.
        out << "not a save graph the game reads: " << e.what() << "\n";
        return 3;
    }
    return 0;
}

int SaveDumpCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    std::vector<std::string_view> args(argv, argv + argc);
    if (args.size() == 1 && (args[0] == "-h" || args[0] == "--help")) {
        out << kUsage;
        return 0;
    }
    // The "--" form allows a file name that starts with a dash, as in "-- -old.sav".
    if (args.size() == 2 && args[0] == "--") return SaveDump(std::string(args[1]), out, err);
    // An empty argument, an unknown option or a lone "--" fails this test and gets the usage text.
    if (args.size() == 1 && !args[0].empty() && args[0][0] != '-') return SaveDump(std::string(args[0]), out, err);
    err << kUsage;
    return 2;
}

}  // namespace App
