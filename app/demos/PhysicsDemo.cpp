/*
 * Small components for a physics and slicing demo, with the function that registers them and their
 * fields. One moves its object back and forth, one builds a torus mesh, one turns its object, one
 * logs contacts and one cuts its object in two. They share no state; each works on its own object
 * through the engine's hooks.
 */
#include "app/demos/PhysicsDemo.h"

#include "platform/geometry/Primitives.h"

#include "platform/base/Log.h"
#include "platform/geometry/Mesh.h"
#include "platform/math/MathFields.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Collision.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/render/RenderTypes.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneTypes.h"
#include "platform/scene/Time.h"
#include "platform/slicing/MeshSlicer.h"

#include <algorithm>
#include <cmath>

namespace Demo {

using namespace Engine;

// The starting x is the return point for the pusher's whole life, so it is taken once, before any
// movement.
void Pusher::OnWake() { _startX = GetTransform().Position().x; }

void Pusher::OnUpdate() {
    if (_wait > 0.0f) {
        _wait -= Time::DeltaTime();
        return;
    }
    Vector3 p = GetTransform().Position();
    float target = _forward ? stopX : _startX;
    float step = speed * Time::DeltaTime();
    // Snapping to the target within one step prevents overshoot and jitter around it. At speed 2
    // and a delta of 0.1 the step is 0.2, so from 0.9 with the target at 1.0 it lands on 1.0,
    // turns round and starts the hold.
    if (std::fabs(target - p.x) <= step) {
        p.x = target;
        _forward = !_forward;
        _wait = holdSeconds;
    } else {
        p.x += target > p.x ? step : -step;
    }
    GetTransform().SetPosition(p);
}

void TorusMesh::OnWake() {
    auto filter = GetComponent<MeshFilter>();
    // A ring or tube needs at least three segments to enclose anything. With fewer, or without a
    // MeshFilter, the object keeps the mesh it has.
    if (!filter || around < 3 || tube < 3) return;
    auto mesh = CreateTorusMesh(ringRadius, tubeRadius, around, tube);
    filter->mesh = mesh;
}

void Turner::OnFixedStep() {
    Vector3 e = GetTransform().EulerAngles();
    e.z += degreesPerSecond * Time::DeltaTime();
    GetTransform().SetEulerAngles(e);
}

namespace {

std::string OtherName(const Collision& c) { return c.gameObject ? c.gameObject->Name() : std::string("?"); }

}  // namespace

void ContactLogger::OnCollisionStart(const Collision& c) {
    _stays = 0;
    const Vector3& p = c.GetContact(0).point;
    Log::Info("contact start: {} with {} (tag {}), {} points, first ({:.2f}, {:.2f}, {:.2f})", Owner().Name(),
              OtherName(c), c.Tag(), c.ContactCount(), p.x, p.y, p.z);
}

void ContactLogger::OnCollisionStay(const Collision& c) {
    ++_stays;
    // Testing for a positive interval first avoids a modulo by zero, so 0 turns these lines off.
    // An interval of 10 logs steps 10, 20 and so on.
    if (stayEvery > 0 && _stays % stayEvery == 0)
        Log::Info("contact stay: {} with {}, step {}, {} points", Owner().Name(), OtherName(c), _stays, c.ContactCount());
}

void ContactLogger::OnCollisionEnd(const Collision& c) {
    // The step that began the contact counted no stay, hence the one added: a start and four stays
    // make 5 steps.
    Log::Info("contact end: {} with {} after {} steps", Owner().Name(), OtherName(c), _stays + 1);
}

void SliceOnStart::OnFirstFrame() {
    GameObject& self = Owner();
    // The offset is added to the position as it stands, without the object's rotation or scale.
    Vector3 point = GetTransform().Position() + planeOffset;
    auto hull = MeshSlicer::Slice(self, point, planeNormal, {}, crossSection);
    // No hull means the cut produced no parts; the object then stays active and whole.
    if (!hull) {
        Log::Info("nothing to slice on {}", self.Name());
        return;
    }
    // The parts take the object's local placement; it stands at the scene's root here.
    auto lower = hull->CreateLowerHull(self);
    auto upper = hull->CreateUpperHull(self);
    // Only the upper part is shifted, which opens a gap between the halves.
    upper->GetTransform().Translate(upperShift);
    lower->SetLayer(self.Layer());
    upper->SetLayer(self.Layer());
    Log::Info("sliced {}: {} + {} vertices", self.Name(), hull->LowerHull()->VertexCount(), hull->UpperHull()->VertexCount());
    // The original is hidden last, since both parts are created from it and take its layer. It is
    // deactivated, not destroyed.
    self.SetActive(false);
}

void RegisterPhysicsDemoTypes() {
    RegisterRenderTypes();  // the scene's camera, light and renderers
    RegisterPhysicsTypes();
    TypeRegistry::Instance().RegisterModule("PhysicsDemo", [](TypeRegistry& r) {
        RegisterComponent<Pusher>(r, "Demo.Pusher")
            .Base<Component>()
            .Field("speed", &Pusher::speed)
            .Field("stopX", &Pusher::stopX)
            .Field("holdSeconds", &Pusher::holdSeconds);
        RegisterComponent<TorusMesh>(r, "Demo.TorusMesh")
            .Base<Component>()
            .Field("ringRadius", &TorusMesh::ringRadius)
            .Field("tubeRadius", &TorusMesh::tubeRadius)
            .Field("around", &TorusMesh::around)
            .Field("tube", &TorusMesh::tube);
        RegisterComponent<Turner>(r, "Demo.Turner").Base<Component>().Field("degreesPerSecond", &Turner::degreesPerSecond);
        RegisterComponent<ContactLogger>(r, "Demo.ContactLogger").Base<Component>().Field("stayEvery", &ContactLogger::stayEvery);
        auto slice = RegisterComponent<SliceOnStart>(r, "Demo.SliceOnStart").Base<Component>();
        slice.Field("planeOffset", &SliceOnStart::planeOffset);
        slice.Field("planeNormal", &SliceOnStart::planeNormal);
        slice.Field("upperShift", &SliceOnStart::upperShift);
        slice.Field("crossSection", &SliceOnStart::crossSection);
    });
}

}  // namespace Demo
