#include "platform/physics/PhysicsWorld.h"

#include "platform/physics/BulletShapes.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace Engine {

using namespace PhysicsDetail;

namespace {

// What the world knows of one collider between steps.
struct Entry {
    std::weak_ptr<Collider> collider;
    const Collider* raw = nullptr;
    std::int64_t id = 0;
    btCollisionObject object;
    std::unique_ptr<BuiltShape> shape;
    ColliderShape desc;
    Vector3 scale{0.0f};
    std::int64_t bodyId = -1;  // the Rigidbody's instance id, 0 for a static collider, -1 before the first step
    std::shared_ptr<Rigidbody> body;
    bool inLibraryWorld = false;

    bool HasBody() const { return bodyId > 0; }
};

// The library asks this before it pairs two collision objects; the same rule filters the pairs
// found (a collider may change body between steps, see Refresh).
bool PairAllowed(const Entry& a, const Entry& b) {
    if (!a.HasBody() && !b.HasBody()) return false;
    if (a.bodyId == b.bodyId) return false;
    if (a.shape && b.shape && a.shape->IsConcave() && b.shape->IsConcave()) return false;
    return true;
}

struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* a = static_cast<const Entry*>(static_cast<btCollisionObject*>(p0->m_clientObject)->getUserPointer());
        auto* b = static_cast<const Entry*>(static_cast<btCollisionObject*>(p1->m_clientObject)->getUserPointer());
        return a && b && PairAllowed(*a, *b);
    }
};

using PairKey = std::pair<std::int64_t, std::int64_t>;  // instance ids, lower first

// One side of a touching pair, as last seen.
struct Side {
    std::shared_ptr<Collider> collider;
    std::shared_ptr<GameObject> object;      // the collider's object
    std::shared_ptr<Rigidbody> body;
    std::shared_ptr<GameObject> bodyObject;  // the body's object, when there is a body
};

struct Touch {
    Side a, b;                         // a: the collider with the lower instance id
    std::vector<ContactPoint> points;  // normals from b towards a
};

enum class ContactPhase { Start, Stay, End };

struct ContactEvent {
    ContactPhase phase;
    Touch touch;
};

Side MakeSide(const Entry& e, std::shared_ptr<Collider> collider) {
    Side s;
    s.object = collider->GetGameObject();
    s.collider = std::move(collider);
    s.body = e.body;
    if (s.body && s.body->IsAlive()) s.bodyObject = s.body->GetGameObject();
    return s;
}

}  // namespace

struct PhysicsWorld::Impl {
    PairFilter filter;  // first: the pair cache refers to it until the end
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    std::vector<std::unique_ptr<Entry>> entries;  // in the order the colliders joined
    std::map<PairKey, Touch> touching;            // pairs touching after the last step

    Impl() {
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        // The library's box-box test reports overlapping boxes only; the general convex test
        // also reports boxes closer than the contact offset, like every other pair.
        dispatcher.registerCollisionCreateFunc(
            BOX_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE,
            config.getCollisionAlgorithmCreateFunc(CONVEX_HULL_SHAPE_PROXYTYPE, CONVEX_HULL_SHAPE_PROXYTYPE));
    }

    ~Impl() {
        for (auto& e : entries)
            if (e->inLibraryWorld) world.removeCollisionObject(&e->object);
    }

    void Detach(Entry& e) {
        if (e.inLibraryWorld) world.removeCollisionObject(&e.object);
        e.inLibraryWorld = false;
    }

    void Refresh(Entry& e, const Collider& c);
    std::map<PairKey, Touch> CollectTouching(float contactOffset);
    std::vector<ContactEvent> Diff(std::map<PairKey, Touch> now);
};

// Brings one collider's library object up to date with its transform, shape and body.
void PhysicsWorld::Impl::Refresh(Entry& e, const Collider& c) {
    const Transform& t = c.GetTransform();
    Matrix4x4 m = t.LocalToWorldMatrix();
    ColliderShape desc = c.Shape();
    bool primitive = desc.kind == ColliderShape::Kind::Box || desc.kind == ColliderShape::Kind::Sphere ||
                     desc.kind == ColliderShape::Kind::Capsule;
    Vector3 scale = primitive ? Vector3(glm::length(Vector3(m[0])), glm::length(Vector3(m[1])), glm::length(Vector3(m[2])))
                              : t.LossyScale();

    bool rejoin = false;
    if (!e.shape || !(desc == e.desc) || (primitive && scale != e.scale)) {
        Detach(e);  // the object must not point at the old shape once it is freed
        e.shape = BuildShape(desc, scale);
        e.desc = desc;
        e.scale = scale;
        rejoin = true;
    } else if (scale != e.scale) {
        ApplyScale(*e.shape, scale);
        e.scale = scale;
    }

    e.body = c.AttachedRigidbody();
    std::int64_t bodyId = e.body ? e.body->InstanceId() : 0;
    if (bodyId != e.bodyId) {
        // A new body changes which pairs are allowed: joining again lets the library re-pair.
        e.bodyId = bodyId;
        rejoin = true;
    }

    Vector3 origin = primitive ? Vector3(m * Vector4(desc.center, 1.0f)) : Vector3(m[3]);
    e.object.setWorldTransform(btTransform(ToBt(t.Rotation()), ToBt(origin)));

    if (rejoin || !e.inLibraryWorld) {
        Detach(e);
        if (e.shape->shape) {
            e.object.setCollisionShape(e.shape->shape.get());
            e.object.setCollisionFlags(e.HasBody() ? btCollisionObject::CF_KINEMATIC_OBJECT
                                                   : btCollisionObject::CF_STATIC_OBJECT);
            world.addCollisionObject(&e.object);
            e.inLibraryWorld = true;
        }
    }
}

// The pairs whose surfaces are within the contact offset after this step's detection.
std::map<PairKey, Touch> PhysicsWorld::Impl::CollectTouching(float contactOffset) {
    std::map<PairKey, Touch> now;
    int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
        auto* e0 = static_cast<Entry*>(manifold->getBody0()->getUserPointer());
        auto* e1 = static_cast<Entry*>(manifold->getBody1()->getUserPointer());
        if (!e0 || !e1 || !PairAllowed(*e0, *e1)) continue;
        auto c0 = e0->collider.lock();
        auto c1 = e1->collider.lock();
        if (!c0 || !c1) continue;

        // The library's normal points from body 1 towards body 0; `a` is the older collider.
        bool flip = e0->id > e1->id;
        std::vector<ContactPoint> points;
        for (int p = 0; p < manifold->getNumContacts(); ++p) {
            const btManifoldPoint& mp = manifold->getContactPoint(p);
            if (mp.getDistance() > contactOffset) continue;
            ContactPoint cp;
            cp.point = (FromBt(mp.getPositionWorldOnA()) + FromBt(mp.getPositionWorldOnB())) * 0.5f;
            cp.normal = FromBt(mp.m_normalWorldOnB) * (flip ? -1.0f : 1.0f);
            cp.separation = mp.getDistance();
            points.push_back(cp);
        }
        if (points.empty()) continue;

        Entry* ea = flip ? e1 : e0;
        Entry* eb = flip ? e0 : e1;
        Touch& touch = now[{ea->id, eb->id}];
        if (touch.points.empty()) {
            touch.a = MakeSide(*ea, flip ? c1 : c0);
            touch.b = MakeSide(*eb, flip ? c0 : c1);
        }
        touch.points.insert(touch.points.end(), points.begin(), points.end());
    }
    return now;
}

// Start for new pairs, stay for continuing ones, end for pairs gone, in pair order.
std::vector<ContactEvent> PhysicsWorld::Impl::Diff(std::map<PairKey, Touch> now) {
    std::vector<ContactEvent> events;
    auto before = touching.begin();
    auto after = now.begin();
    while (before != touching.end() || after != now.end()) {
        if (after == now.end() || (before != touching.end() && before->first < after->first)) {
            Touch ended = before->second;
            ended.points.clear();
            events.push_back({ContactPhase::End, std::move(ended)});
            ++before;
        } else if (before == touching.end() || after->first < before->first) {
            events.push_back({ContactPhase::Start, after->second});
            ++after;
        } else {
            events.push_back({ContactPhase::Stay, after->second});
            ++before;
            ++after;
        }
    }
    touching = std::move(now);
    return events;
}

namespace {

void Notify(const std::shared_ptr<GameObject>& object, ContactPhase phase, const Collision& collision) {
    if (!object || !object->IsAlive() || !object->IsLive() || !object->ActiveInHierarchy()) return;
    std::uint32_t bit = phase == ContactPhase::Start  ? HookCollisionStart
                        : phase == ContactPhase::Stay ? HookCollisionStay
                                                      : HookCollisionEnd;
    // A hook may add or destroy components: walk a copy.
    std::vector<std::shared_ptr<Component>> components = object->Components();
    for (const auto& c : components) {
        if (!c->IsAlive() || !(c->HookMask() & bit)) continue;
        Runtime::Guard([&] {
            if (phase == ContactPhase::Start)
                c->OnCollisionStart(collision);
            else if (phase == ContactPhase::Stay)
                c->OnCollisionStay(collision);
            else
                c->OnCollisionEnd(collision);
        });
    }
}

// Tells one side of the pair about the other: its collider's object, then its body's object.
void NotifySide(const Side& self, const Side& other, ContactPhase phase, std::vector<ContactPoint> points) {
    Collision collision;
    collision.collider = other.collider;
    collision.rigidbody = other.body;
    collision.gameObject = other.bodyObject ? other.bodyObject : other.object;
    collision.thisCollider = self.collider;
    collision.contacts = std::move(points);
    Notify(self.object, phase, collision);
    if (self.bodyObject && self.bodyObject != self.object) Notify(self.bodyObject, phase, collision);
}

}  // namespace

// ---------------------------------------------------------------- PhysicsWorld

PhysicsWorld::PhysicsWorld() : _impl(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() {
    for (auto& e : _impl->entries)
        if (auto c = e->collider.lock()) c->_world.reset();
}

void PhysicsWorld::Add(const std::shared_ptr<Collider>& collider) {
    if (!collider) return;
    for (auto& e : _impl->entries)
        if (e->raw == collider.get()) return;
    auto e = std::make_unique<Entry>();
    e->collider = collider;
    e->raw = collider.get();
    e->id = collider->InstanceId();
    e->object.setUserPointer(e.get());
    collider->_world = weak_from_this();
    _impl->entries.push_back(std::move(e));
}

void PhysicsWorld::Remove(const Collider& collider) {
    auto& entries = _impl->entries;
    auto it = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e->raw == &collider; });
    if (it == entries.end()) return;
    // The pairs it was in stay recorded and end at the next step.
    _impl->Detach(**it);
    entries.erase(it);
    collider._world.reset();
}

void PhysicsWorld::Step() {
    auto& entries = _impl->entries;
    for (size_t i = 0; i < entries.size();) {
        auto c = entries[i]->collider.lock();
        if (!c || !c->IsAlive()) {
            _impl->Detach(*entries[i]);
            entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        _impl->Refresh(*entries[i], *c);
        ++i;
    }
    // Each step reports what touches now: points kept from earlier steps would describe
    // placements that no longer hold.
    for (int i = 0; i < _impl->dispatcher.getNumManifolds(); ++i)
        _impl->dispatcher.getManifoldByIndexInternal(i)->clearManifold();
    _impl->world.performDiscreteCollisionDetection();

    std::vector<ContactEvent> events = _impl->Diff(_impl->CollectTouching(_contactOffset));
    for (ContactEvent& ev : events) {
        std::vector<ContactPoint> flipped = ev.touch.points;
        for (ContactPoint& p : flipped) p.normal = -p.normal;
        NotifySide(ev.touch.a, ev.touch.b, ev.phase, ev.touch.points);
        NotifySide(ev.touch.b, ev.touch.a, ev.phase, std::move(flipped));
    }
}

std::size_t PhysicsWorld::ColliderCount() const { return _impl->entries.size(); }

std::size_t PhysicsWorld::TouchingPairCount() const { return _impl->touching.size(); }

bool PhysicsWorld::AreTouching(const Collider& a, const Collider& b) const {
    PairKey key = a.InstanceId() < b.InstanceId() ? PairKey{a.InstanceId(), b.InstanceId()}
                                                  : PairKey{b.InstanceId(), a.InstanceId()};
    return _impl->touching.count(key) > 0;
}

// ---------------------------------------------------------------- Physics

PhysicsWorld& Physics::Install(Runtime& runtime) {
    RegisterPhysicsTypes();
    PhysicsWorld& world = runtime.GetOrAdd<PhysicsWorld>();
    if (runtime.FindSystem(FrameSlots::Physics)) return world;
    for (auto& c : runtime.FindComponents<Collider>())
        if (c->IsActiveAndEnabled()) world.Add(c);
    // The runtime destroys the world after it has torn down (and taken out) every collider.
    runtime.AddSystem(FrameSlots::Physics, [&world] { world.Step(); });
    return world;
}

}  // namespace Engine
