#pragma once
// `grinder save-dump FILE`: prints a save file's objects (each with its id and the byte offset of
// its record) as an indented tree, then whether it is a save graph the game reads.
//
// | exit code | the file                                                                         |
// |-----------|----------------------------------------------------------------------------------|
// | 0         | is a save graph the game reads (the tree, then "save graph: …")                  |
// | 1         | cannot be read, or is not NRBF: the reader's error with its byte offset on `err` |
// | 2         | (the command line is wrong: the usage on `err`; --help prints it on `out`)       |
// | 3         | is NRBF but not a save graph the game reads (the tree, then why not)             |
//
// The tree shows each object once. A later reference to it prints "-> #id @offset" (shown above,
// or continued below); nesting deeper than kMaxDumpDepth levels goes on as a tree of its own after
// the current one ("continued: …"). So the indentation is bounded and the output grows with the
// size of the file, however long a chain of references is; the walk uses no recursion. Strings
// and names print with control characters escaped, so a file cannot drive the terminal.
#include <iosfwd>
#include <string>

namespace App {

inline constexpr int kMaxDumpDepth = 32;

int SaveDump(const std::string& file, std::ostream& out, std::ostream& err);

// The command: the arguments after "save-dump" (FILE, -h/--help, or "--" FILE).
int SaveDumpCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace App
