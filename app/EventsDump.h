#pragma once
// `grinder events-dump DIR`: prints the analytics events recorded in a data folder (DIR, as given
// to --data-dir; or the "analytics" folder inside it), oldest first: the rotated file
// "events.jsonl.1", then "events.jsonl".
//
// Output (`out`): a line naming the files read, then one line per event
//   TIME  SESSION  TYPE  EVENT  [value V]  [FIELDS]
// TIME is UTC ("2024-05-01T10:00:02.250Z"), SESSION the session id, FIELDS the event's parameters
// as JSON (and any other keys of the record after them); a missing part prints as "-". Then
// "N events in M sessions". Text from the file is printed with control and non-ASCII characters
// escaped (JSON's \uXXXX), so a file cannot drive the terminal.
//
// | exit code | the folder                                                                    |
// |-----------|-------------------------------------------------------------------------------|
// | 0         | holds an event file whose every line is a whole record                        |
// | 1         | holds no event file, or one that cannot be read (`err` says which)            |
// | 2         | (the command line is wrong: the usage on `err`; --help prints it on `out`)    |
// | 3         | holds an event file with lines that are not whole records (cut short by a     |
// |           | kill): the whole records are printed, each skipped line is named on `err`     |
#include <iosfwd>
#include <string>

namespace App {

int EventsDump(const std::string& dir, std::ostream& out, std::ostream& err);

// The command: the arguments after "events-dump" (DIR, -h/--help, or "--" DIR).
int EventsDumpCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace App
