#pragma once
// Type discovery over the reflection registry (Engine::TypeRegistry): modules in load order, each
// module's types in declaration order.
//
// The results are lazy sequences: nothing is looked at until iteration, each step of an iteration
// advances to the next match, and every new iteration (begin()) starts a fresh walk, so types and
// modules registered in the meantime are seen.
#include "platform/base/Reflection.h"

#include <cstddef>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

namespace Core::Utils::TypeExtensions {

class TypeSequence {
public:
    using Predicate = std::function<bool(const Engine::TypeInfo&)>;

    // Walks one module, or every loaded module when `module` is empty.
    TypeSequence(std::optional<std::string> module, Predicate matches);

    class Iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = const Engine::TypeInfo*;
        using difference_type = std::ptrdiff_t;
        using pointer = const value_type*;
        using reference = const Engine::TypeInfo*;

        Iterator() = default;  // the end
        const Engine::TypeInfo* operator*() const { return _current; }
        Iterator& operator++() {
            Advance();
            return *this;
        }
        void operator++(int) { Advance(); }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a._current == b._current; }

    private:
        friend class TypeSequence;
        explicit Iterator(std::shared_ptr<const TypeSequence> sequence);
        void Advance();
        bool LoadNextModule();

        std::shared_ptr<const TypeSequence> _sequence;
        size_t _moduleIndex = 0;
        std::vector<const Engine::TypeInfo*> _types;  // the module being walked
        size_t _typeIndex = 0;
        const Engine::TypeInfo* _current = nullptr;  // null at the end
    };

    Iterator begin() const;
    Iterator end() const { return Iterator(); }
    // Walks the whole sequence once.
    std::vector<const Engine::TypeInfo*> ToVector() const;

private:
    std::optional<std::string> _module;
    Predicate _matches;
};

// The non-abstract classes of type's module that are strict subclasses of type through base
// classes (implementing type as an interface does not count), in declaration order.
TypeSequence GetSubType(const Engine::TypeInfo& type);

// Every registered type, over all modules in load order, that carries the attribute (or an
// attribute derived from it), itself or through a base class.
TypeSequence GetTypeWithAttribute(std::type_index attribute);
template <typename T>
TypeSequence GetTypeWithAttribute() {
    return GetTypeWithAttribute(typeid(T));
}

}  // namespace Core::Utils::TypeExtensions
