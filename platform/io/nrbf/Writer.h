#pragma once
// Writes a Graph as an NRBF stream, laid out record for record the way the .NET binary formatter lays
// out the same object graph:
// - one id counter for objects, nested values and libraries, starting at 1; a repeated object uses up an
//   id unless it immediately follows itself; nested values (ClassNode::valueType in a typed slot) take
//   negative ids and are written inline;
// - objects in breadth-first order of discovery; strings inline at first meeting, MemberReference after;
// - a BinaryLibrary record just before the first record that needs the library (including the libraries
//   of member values, which the formatter resolves before writing the owning record);
// - ClassWithId for every later instance of a class name whose member layout matches the first one;
// - a member declared Object that holds a DateTime in the first record of its class is declared
//   SystemClass "System.DateTime" there (the formatter names the class of a value that serialises
//   itself); the value is MemberPrimitiveTyped all the same, and the later instances reuse the record
//   whatever their values (a class's layout is its ClassInfo, not what one instance holds);
// - runs of null array elements as ObjectNull / ObjectNullMultiple256 / ObjectNullMultiple;
// - the shortest array record that fits (ArraySinglePrimitive/-String/-Object, else BinaryArray).
// Identity is node identity: a node reached twice is written once. Ids stored in the nodes are ignored.
//
// Throws NrbfWriteError when the graph cannot be expressed (see Format.h).
#include "platform/io/nrbf/Graph.h"

#include <vector>

namespace Engine::Nrbf {

struct WriterSettings {
    // Values nested inside each other; guards against a nested value that contains itself.
    size_t maxDepth = 64;
};

std::vector<uint8_t> Write(const Node& root, const WriterSettings& settings = {});

}  // namespace Engine::Nrbf
