/*
 * Duplicates a hierarchy or a data object and hands the copy back ready for use. Copier builds a
 * detached tree and then fills in the registered fields; Place, or the position overload, attaches
 * it either to a parent or to the current runtime's roots. Attaching is what wakes an active copy,
 * so the fields and the "(Clone)" name are set before that step. Data objects skip placement and
 * go through InstantiateObject with a reference map of a single entry.
 */
#include "platform/scene/Instantiate.h"

#include "platform/base/Reflection.h"
#include "platform/scene/Runtime.h"

namespace Engine {

// Builds the copy of a hierarchy in two passes: the objects and components first (so that every
// reference inside the hierarchy has its counterpart), then the fields, remapped.
class Copier {
public:
    std::shared_ptr<GameObject> Copy(const GameObject& original) {
        auto root = CopyStructure(original);
        for (auto& [src, dst] : _pairs) CopyObjectFields(*src, *dst, _ctx);
        root->SetName(original.Name() + "(Clone)");
        return root;
    }

private:
    std::shared_ptr<GameObject> CopyStructure(const GameObject& original) {
        auto copy = GameObject::CreateTemplate(original.Name());
        copy->_tag = original._tag;
        copy->_layer = original._layer;
        copy->_activeSelf = original._activeSelf;
        _ctx.copies[&original] = copy;
        const Transform& ot = original.GetTransform();
        Transform& ct = copy->GetTransform();
        ct._localPosition = ot._localPosition;
        ct._localRotation = ot._localRotation;
        ct._localScale = ot._localScale;
        // The transform goes into the reference map but not into _pairs: its local values were
        // copied by hand just above.
        _ctx.copies[&ot] = copy->TransformPtr();
        for (const auto& c : original._components) {
            // CreateTemplate has already given the copy its own transform, so the original's is
            // skipped here.
            if (c.get() == &ot || !c->IsAlive()) continue;
            const TypeInfo& type = c->Type();
            // Nothing has joined the scene at this point, so a throw only discards the partial
            // copy.
            if (!type.factory) throw Error("cannot copy a component of type " + type.fullName);
            auto cc = std::static_pointer_cast<Component>(type.factory());
            cc->_enabled = c->_enabled;
            copy->_components.push_back(cc);
            cc->_owner = copy;
            _ctx.copies[c.get()] = cc;
            _pairs.emplace_back(c.get(), cc.get());
        }
        for (const auto& child : ot._children) {
            if (!child->IsAlive()) continue;
            auto childCopy = CopyStructure(*child);
            ct.AttachChild(childCopy);
        }
        return copy;
    }

    CopyContext _ctx;
    std::vector<std::pair<const Object*, Object*>> _pairs;
};

namespace {
std::shared_ptr<GameObject> Place(std::shared_ptr<GameObject> copy, Transform* parent, bool worldSpace,
                                  const GameObject& original) {
    Transform& t = copy->GetTransform();
    if (!parent) {
        // At the root, the original's world placement becomes the copy's.
        t.SetLocalPosition(original.GetTransform().Position());
        // Without a parent, local and world values are the same thing. The scale keeps the
        // original's local value.
        t.SetLocalRotation(original.GetTransform().Rotation());
        Runtime::Current().AddLive(copy);
        return copy;
    }
    if (worldSpace) {
        Vector3 pos = original.GetTransform().Position();
        Quaternion rot = original.GetTransform().Rotation();
        Vector3 scale = original.GetTransform().LossyScale();
        // While the copy has no parent, its local values are its world values. Writing them first
        // gives SetParent the right world placement to preserve.
        t.SetLocalPosition(pos);
        t.SetLocalRotation(rot);
        t.SetLocalScale(scale);
        t.SetParent(parent, true);
    } else {
        // SetParent also makes the copy live and wakes it, so this path needs no AddLive.
        t.SetParent(parent, false);
    }
    return copy;
}
}  // namespace

std::shared_ptr<GameObject> Instantiate(const GameObject& original) {
    return Place(Copier().Copy(original), nullptr, false, original);
}

std::shared_ptr<GameObject> Instantiate(const GameObject& original, Transform* parent, bool instantiateInWorldSpace) {
    return Place(Copier().Copy(original), parent, instantiateInWorldSpace, original);
}

std::shared_ptr<GameObject> Instantiate(const GameObject& original, const Vector3& position,
                                        const Quaternion& rotation, Transform* parent) {
    auto copy = Copier().Copy(original);
    Transform& t = copy->GetTransform();
    if (parent) {
        // The given values are world space; the copy keeps them under its new parent.
        t.SetLocalPosition(position);
        t.SetLocalRotation(rotation);
        // Attaching with the world placement kept can rewrite the local scale, so it is saved here
        // and put back. A copy of scale 1 under a parent of scale 2 ends with local scale 1.
        Vector3 scale = t.LocalScale();
        t.SetParent(parent, true);
        t.SetLocalScale(scale);
    } else {
        t.SetLocalPosition(position);
        t.SetLocalRotation(rotation);
        Runtime::Current().AddLive(copy);
    }
    return copy;
}

std::shared_ptr<Object> InstantiateObject(const Object& original) {
    if (dynamic_cast<const GameObject*>(&original)) return Instantiate(static_cast<const GameObject&>(original));
    const TypeInfo& type = original.Type();
    if (!type.factory) throw Error("cannot copy an object of type " + type.fullName);
    auto copy = type.factory();
    CopyContext ctx;
    // An object that refers to itself must end up referring to its copy.
    ctx.copies[&original] = copy;
    CopyObjectFields(original, *copy, ctx);
    copy->SetName(original.Name() + "(Clone)");
    return copy;
}

}  // namespace Engine
