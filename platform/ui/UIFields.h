/*
 * Builds reflection records whose two lambdas share a captured pointer to member: one parses a
 * JSON array into that member, the other copies the member from one instance to another. The
 * fixed-size helpers go through one template that takes its length limits as parameters, while the
 * list helper builds its own record. Each call appends one record to the builder's type info, so
 * the records stand in call order.
 */
#pragma once
// Reflection fields of vector type for the UI's components: a Vector2 reads from [x, y] and a
// Vector3 from [x, y] or [x, y, z] (z = 0 when left out). Colours use AddColorField of the
// render layer.
#include "platform/base/Reflection.h"
#include "platform/math/Math.h"

#include <string>

namespace Engine::UIFields {

// N is the largest accepted array length and minCount the smallest; V must be constructible from
// one float and indexable up to N - 1.
template <typename T, typename V, int N>
void AddVectorField(TypeBuilderT<T>& builder, const std::string& name, V T::*member, const char* typeName,
                    int minCount) {
    FieldInfo f;
    f.name = name;
    f.typeName = typeName;
    f.kind = FieldKind::Vector;
    f.read = [member, minCount](void* instance, const nlohmann::json& j, ReadContext& ctx) {
        if (!j.is_array() || static_cast<int>(j.size()) < minCount || static_cast<int>(j.size()) > N)
            ctx.Fail(N == 2 ? "expected a vector [x, y]" : "expected a vector [x, y] or [x, y, z]");
        // Zero-filling covers components the array leaves out: [4, 5] read as a Vector3 gives (4,
        // 5, 0).
        V v(0.0f);
        for (size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number()) ctx.Fail("expected numbers in the vector");
            v[static_cast<int>(i)] = j[i].get<float>();
        }
        static_cast<T*>(instance)->*member = v;
    };
    f.copy = [member](const void* s, void* d, CopyContext&) {
        static_cast<T*>(d)->*member = static_cast<const T*>(s)->*member;
    };
    builder.Info().fields.push_back(std::move(f));
}

template <typename T>
void AddVector2(TypeBuilderT<T>& builder, const std::string& name, Vector2 T::*member) {
    // minCount equals N here, so exactly two numbers are accepted.
    AddVectorField<T, Vector2, 2>(builder, name, member, "Engine.Vector2", 2);
}

template <typename T>
void AddVector3(TypeBuilderT<T>& builder, const std::string& name, Vector3 T::*member) {
    AddVectorField<T, Vector3, 3>(builder, name, member, "Engine.Vector3", 2);
}

// A list of 3-vectors: [[x, y, z], ...].
template <typename T>
void AddVector3List(TypeBuilderT<T>& builder, const std::string& name, std::vector<Vector3> T::*member) {
    FieldInfo f;
    f.name = name;
    f.typeName = "List<Engine.Vector3>";
    f.kind = FieldKind::List;
    // Reading replaces the list instead of adding to it: the old elements go first, and a JSON
    // null then leaves the list empty.
    f.read = [member](void* instance, const nlohmann::json& j, ReadContext& ctx) {
        auto& out = static_cast<T*>(instance)->*member;
        out.clear();
        if (j.is_null()) return;
        if (!j.is_array()) ctx.Fail("expected a list of vectors");
        for (size_t i = 0; i < j.size(); ++i) {
            const auto& e = j[i];
            // The index goes into the message so that a bad element can be found in a long list.
            if (!e.is_array() || e.size() < 2 || e.size() > 3) ctx.Fail("expected a vector [x, y] or [x, y, z] at [" +
                                                                         std::to_string(i) + "]");
            Vector3 v(0.0f);
            for (size_t k = 0; k < e.size(); ++k) {
                if (!e[k].is_number()) ctx.Fail("expected numbers in the vector");
                v[static_cast<int>(k)] = e[k].get<float>();
            }
            out.push_back(v);
        }
    };
    f.copy = [member](const void* s, void* d, CopyContext&) {
        static_cast<T*>(d)->*member = static_cast<const T*>(s)->*member;
    };
    builder.Info().fields.push_back(std::move(f));
}

}  // namespace Engine::UIFields
