#pragma once
// What the animators ask of their editor values before they touch them: a missing reference or a
// position list that is too short is an error naming the animator and the field, never a crash.
#include "platform/base/Errors.h"
#include "platform/math/Math.h"

#include <memory>
#include <string>
#include <vector>

namespace UI::Windows::Animations::Detail {

template <typename T>
const std::shared_ptr<T>& Require(const std::shared_ptr<T>& reference, const char* animator, const std::string& field) {
    if (!reference) throw Engine::MissingReferenceError(std::string(animator) + ": " + field + " is NULL");
    return reference;
}

inline Engine::Vector2 PositionAt(const std::vector<Engine::Vector3>& positions, size_t index, const char* animator,
                                  const char* list) {
    if (index >= positions.size())
        throw Engine::IndexError(std::string(animator) + ": " + list + " has " + std::to_string(positions.size()) +
                                 " entries, element " + std::to_string(index) + " has none");
    return {positions[index].x, positions[index].y};
}

}  // namespace UI::Windows::Animations::Detail
