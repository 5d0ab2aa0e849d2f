/*
 * Dumps test data files, and graphs built in memory and written out as NRBF, then checks the exit
 * code and both output streams. DumpFile goes straight to App::SaveDump with a path, while Command
 * goes through the argument handling of App::SaveDumpCommand; both return a Dump. The codes pinned
 * here are 0 for a save graph, 3 for a valid file that is not one, 1 for a file that cannot be
 * read through, and 2 for wrong arguments.
 */
#include "app/SaveDump.h"

#include "platform/io/nrbf/Writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace Engine::Nrbf;

std::string TestFile(const std::string& name) { return std::string(GRINDER_TESTDATA_DIR) + "/nrbf/game/" + name; }

// A temporary file that goes away with the test.
struct TempFile {
    // Only the path is chosen here; the file appears with Write. The destructor can still run
    // without a Write, since fs::remove does not treat a missing file as an error.
    explicit TempFile(const std::string& name) : path(fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()))) {}
    ~TempFile() { fs::remove(path); }
    void Write(const std::vector<uint8_t>& bytes) const {
        // Binary mode keeps the bytes exact where text mode would translate line ends. The
        // temporary stream closes with the statement, so a dump that follows reads the complete
        // file.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::string Name() const { return path.string(); }
    fs::path path;
};

struct Dump {
    int code;
    std::string out, err;
};
Dump DumpFile(const std::string& file) {
    std::ostringstream out, err;
    int code = App::SaveDump(file, out, err);
    return {code, out.str(), err.str()};
}
// args holds what follows the command's name, so slot 0 is already the first argument and the
// count may be 0.
Dump Command(std::vector<const char*> args) {
    std::ostringstream out, err;
    int code = App::SaveDumpCommand(static_cast<int>(args.size()), args.data(), out, err);
    return {code, out.str(), err.str()};
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace

TEST(SaveDump, TheExitCodeSaysWhetherTheGameReadsTheFile) {
    TempFile truncated("grinder-dump-truncated");
    {
        std::ifstream in(TestFile("dict_string_object_3.bin"), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        // begin() + 40 is valid only while the test file has at least 40 bytes. The cut leaves a
        // file that starts well and ends too early, and the error must then give a byte position.
        truncated.Write(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 40));
    }
    struct Case {
        std::string file;
        int code;
        std::string out, err;  // expected in each stream ("" to skip)
    } cases[] = {
        {TestFile("exp_shared_literal_key.bin"), 0, "save graph: a DataStorage with ", ""},
        // Valid NRBF and printed as a tree, but not the game's save graph.
        {TestFile("dict_string_object_3.bin"), 3, "key = \"b\"", ""},
        {TestFile("dict_string_object_3.bin"), 3, "not a save graph the game reads: ", ""},
        {truncated.Name(), 1, "", "byte "},
        {"/nonexistent/save", 1, "", "cannot read the file"},
    };
    for (const auto& c : cases) {
        Dump d = DumpFile(c.file);
        EXPECT_EQ(d.code, c.code) << c.file << "\n" << d.out << d.err;
        EXPECT_NE(d.out.find(c.out), std::string::npos) << c.file << "\n" << d.out;
        EXPECT_NE(d.err.find(c.err), std::string::npos) << c.file << "\n" << d.err;
    }
}

TEST(SaveDump, TheCommandTakesOneFileOrHelp) {
    std::string file = TestFile("exp_shared_literal_key.bin");
    Dump help = Command({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("usage: grinder save-dump FILE"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("Exit codes:"), std::string::npos);
    EXPECT_EQ(Command({"-h"}).code, 0);
    EXPECT_EQ(Command({"--", file.c_str()}).code, 0);
    // No argument, an unknown option, two files, and "--" with nothing after it. "--" is accepted
    // before a file, as checked above, but does not replace one. Wrong usage prints to err and
    // leaves out empty, while help prints to out.
    struct {
        std::vector<const char*> args;
    } bad[] = {{{}}, {{"-x"}}, {{file.c_str(), file.c_str()}}, {{"--"}}};
    for (const auto& c : bad) {
        std::string line = "save-dump";
        for (const char* a : c.args) line += std::string(" ") + a;
        SCOPED_TRACE(line);
        Dump d = Command(c.args);
        EXPECT_EQ(d.code, 2);
        EXPECT_NE(d.err.find("usage: grinder save-dump FILE"), std::string::npos);
        EXPECT_TRUE(d.out.empty());
    }
}

// 200 000 objects, each referring to the next: within the reader's limits, and far deeper than any
// stack would take if the printer recursed.
TEST(SaveDump, ALongChainOfReferencesPrintsEachObjectOnceWithBoundedIndentation) {
    constexpr int kLength = 200000;
    auto info = std::make_shared<ClassInfo>();
    info->typeName = "Chain";
    info->members = {{"next", MemberType::Object()}};
    Graph graph;
    std::vector<ClassNode*> nodes;
    // The addresses are kept while more nodes are added, so this relies on the graph not moving a
    // node once it is made.
    for (int i = 0; i < kLength; ++i) nodes.push_back(&graph.AddClass(info));
    // Stops one short: the last object keeps its initial member value, which the dump shows as
    // null and the final check looks for.
    for (int i = 0; i + 1 < kLength; ++i) nodes[i]->members[0] = Value::Ref(nodes[i + 1]);
    TempFile file("grinder-dump-chain");
    // Writing starts at the first node, and the other 199 999 are reached through the references.
    file.Write(Write(*nodes[0]));

    Dump d = DumpFile(file.Name());
    ASSERT_EQ(d.code, 3) << d.err;
    auto lines = Lines(d.out);
    size_t objects = 0, continued = 0, deepest = 0;
    for (const auto& line : lines) {
        // A blank line would give npos, the largest size_t, so an empty line anywhere in the dump
        // fails the depth check below.
        deepest = std::max(deepest, line.find_first_not_of(' '));
        if (line.find("Chain #") != std::string::npos) ++objects;
        // rfind with position 0 matches at the start of the line only. Such a line also counts as
        // an object above, because an object cut off by the depth limit is printed where it is
        // continued.
        if (line.rfind("continued: Chain #", 0) == 0) ++continued;
    }
    EXPECT_EQ(objects, static_cast<size_t>(kLength));  // each once, none expanded twice
    // The number of restarts must grow with the length of the chain divided by the depth limit,
    // which shows that the chain is cut into pieces and not nested on and on.
    EXPECT_GE(continued, static_cast<size_t>(kLength / (App::kMaxDumpDepth + 1)));
    // Allows two columns of indentation per level.
    EXPECT_LE(deepest, 2u * (App::kMaxDumpDepth + 1));
    EXPECT_LE(lines.size(), 2u * kLength + 10u);  // an object line, and at most one reference line, each
    EXPECT_NE(d.out.find("next = null"), std::string::npos);  // the end of the chain is reached
}

TEST(SaveDump, AnObjectReachedTwiceIsPrintedOnceAndTextCannotDriveTheTerminal) {
    Graph graph;
    ArrayNode& array = graph.AddArray(MemberType::Object(), 3);
    // The string holds a raw escape byte and a raw newline; the hex escape ends at '[' because
    // that is not a hex digit.
    StringNode& text = graph.AddString("red\x1b[31m\nnext line");
    array.elements = {Value::Ref(&text), Value::Ref(&text), Value::Null()};
    TempFile file("grinder-dump-shared");
    file.Write(Write(array));

    Dump d = DumpFile(file.Name());
    ASSERT_EQ(d.code, 3) << d.err;
    auto lines = Lines(d.out);
    // Counts lines that contain the text, not occurrences, so a newline printed raw inside the
    // string would split the line and bring the first count to 0.
    auto count = [&](const std::string& needle) {
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(needle) != std::string::npos; });
    };
    // The doubled backslashes expect visible \x1b and \n in the output. The first reference prints
    // the text, and the second gives just the number and points back.
    EXPECT_EQ(count("[0] \"red\\x1b[31m\\nnext line\" #"), 1) << d.out;
    EXPECT_EQ(count("[1] -> #"), 1) << d.out;
    EXPECT_EQ(count("(shown above)"), 1);
    EXPECT_EQ(count("[2] null"), 1);
    EXPECT_EQ(d.out.find('\x1b'), std::string::npos);
}
