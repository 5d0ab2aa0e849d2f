#pragma once
// `grinder save-dump FILE`: prints a save file's objects (each with its id and the byte offset of
// its record) as an indented tree, then what the game reads from it. A broken file prints the
// reader's error with its byte offset and gives exit code 1.
#include <iosfwd>
#include <string>

namespace App {

int SaveDump(const std::string& file, std::ostream& out, std::ostream& err);

}  // namespace App
