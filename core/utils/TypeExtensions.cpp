#include "core/utils/TypeExtensions.h"

namespace Core::Utils::TypeExtensions {

using Engine::TypeInfo;
using Engine::TypeRegistry;

TypeSequence::TypeSequence(std::optional<std::string> module, Predicate matches)
    : _module(std::move(module)), _matches(std::move(matches)) {}

TypeSequence::Iterator TypeSequence::begin() const {
    // The iterator keeps its own copy of the definition, so it may outlive this sequence.
    return Iterator(std::make_shared<const TypeSequence>(*this));
}

std::vector<const TypeInfo*> TypeSequence::ToVector() const {
    std::vector<const TypeInfo*> all;
    for (const TypeInfo* t : *this) all.push_back(t);
    return all;
}

TypeSequence::Iterator::Iterator(std::shared_ptr<const TypeSequence> sequence) : _sequence(std::move(sequence)) {
    const TypeRegistry& registry = TypeRegistry::Instance();
    if (_sequence->_module)
        _types = registry.TypesOf(*_sequence->_module);
    else if (!registry.Modules().empty())
        _types = registry.TypesOf(registry.Modules().front());
    Advance();
}

bool TypeSequence::Iterator::LoadNextModule() {
    if (_sequence->_module) return false;
    // Modules() may grow while the walk goes on; later modules are walked when it gets there.
    const auto& modules = TypeRegistry::Instance().Modules();
    if (_moduleIndex + 1 >= modules.size()) return false;
    ++_moduleIndex;
    _types = TypeRegistry::Instance().TypesOf(modules[_moduleIndex]);
    _typeIndex = 0;
    return true;
}

void TypeSequence::Iterator::Advance() {
    _current = nullptr;
    if (!_sequence) return;
    do {
        while (_typeIndex < _types.size()) {
            const TypeInfo* candidate = _types[_typeIndex++];
            if (_sequence->_matches(*candidate)) {
                _current = candidate;
                return;
            }
        }
    } while (LoadNextModule());
    _sequence.reset();  // the end: equal to end()
}

TypeSequence GetSubType(const TypeInfo& type) {
    const TypeInfo* base = &type;
    return TypeSequence(type.module, [base](const TypeInfo& t) {
        bool isClass = !t.isInterface && !t.isEnum;
        return isClass && !t.isAbstract && t.IsSubclassOf(*base);
    });
}

TypeSequence GetTypeWithAttribute(std::type_index attribute) {
    return TypeSequence(std::nullopt, [attribute](const TypeInfo& t) {
        // Looked up as the walk goes: an attribute registered later is found by later walks.
        const TypeInfo* a = TypeRegistry::Instance().Find(attribute);
        return a && t.HasAttribute(*a);
    });
}

}  // namespace Core::Utils::TypeExtensions
