/*
 * Numbers each new object from one atomic counter and looks up its registered type by its dynamic
 * class.
 */
#include "platform/base/Object.h"

#include "platform/base/Reflection.h"

#include <atomic>

namespace Engine {
namespace {
std::atomic<std::int64_t> g_nextInstanceId{1};
}

Object::Object() : _instanceId(g_nextInstanceId.fetch_add(1)) {}
Object::~Object() = default;

const TypeInfo& Object::Type() const { return TypeRegistry::Instance().Get(typeid(*this)); }

}  // namespace Engine
