#pragma once
// The engine's failures. Hooks, handlers and tasks that throw are caught at their boundary by the
// scene, logged as errors, and the frame goes on.
#include <stdexcept>
#include <string>

namespace Engine {

// Base of every failure the engine raises on purpose.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A lookup by key found nothing (the registry of managers, dictionaries, names).
class KeyNotFoundError : public Error {
public:
    using Error::Error;
};

// An index or count outside its range.
class IndexError : public Error {
public:
    using Error::Error;
};

// A required object was absent (a null argument).
class MissingObjectError : public Error {
public:
    using Error::Error;
};

// An object was used after its destruction.
class MissingReferenceError : public Error {
public:
    using Error::Error;
};

// Bad content or a bad file: the message names the file and the field or offset, and what was expected.
class ContentError : public Error {
public:
    ContentError(const std::string& where, const std::string& what)
        : Error(where + ": " + what), _where(where) {}
    const std::string& Where() const { return _where; }

private:
    std::string _where;
};

}  // namespace Engine
