/*
 * Makes a loose object out of what each cut removes. OnWake finds the fade shader and connects
 * Drop to the panel's cut-off event; Drop builds an object from the upper hull, picks its
 * materials and copies the motion settings into a FallingPiece.
 */
#include "gameplay/CutOffFall.h"

#include "gameplay/FallingPiece.h"
#include "gameplay/TouchPanel.h"
#include "platform/base/Log.h"
#include "platform/geometry/Mesh.h"
#include "platform/geometry/MeshFilter.h"
#include "platform/math/MathFields.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneTypes.h"
#include "platform/slicing/MeshSlicer.h"

void CutOffFall::OnWake() {
    // A shader already given through SetFadeShader is kept, and an empty name looks nothing up.
    if (!_fadeShader && !fadeShader.empty()) _fadeShader = Engine::Shader::Find(fadeShader);
    if (!touchPanel) {
        Engine::Log::Warning("[CutOffFall.OnWake] touchPanel is NULL");
        return;
    }
    Keep(touchPanel->OnCutOff.Connect([this](const CutPieces& cut) { Drop(cut); }));
}

void CutOffFall::Drop(const CutPieces& cut) {
    // A cut with no upper hull has nothing to drop.
    if (!cut.hull.UpperHull()) return;
    auto piece = cut.hull.CreateUpperHull(cut.source);
    piece->SetName(cut.hand ? "Cut Off Hand" : "Cut Off");
    auto renderer = piece->GetComponent<Engine::Renderer>();
    auto kept = cut.remainder.GetComponent<Engine::Renderer>();
    // The material list is replaced as a whole, so the counts must agree; otherwise the piece
    // keeps the materials it was created with.
    if (renderer && kept && kept->SharedMaterials().size() == renderer->SharedMaterials().size())
        renderer->SetSharedMaterials(kept->SharedMaterials());
    auto fall = piece->AddComponent<FallingPiece>();
    fall->velocity = push;
    fall->spin = spin;
    fall->gravity = gravity;
    fall->fadeStart = fadeStart;
    fall->lifetime = lifetime;
    // Taken from the hull's bounds in mesh space, since the object's origin need not lie in the
    // middle of the piece.
    fall->centre = cut.hull.UpperHull()->LocalBounds().center;
    // Comes after the material swap, so it acts on the materials the piece ends up wearing.
    fall->MakeFading(_fadeShader);
}

void RegisterCutOffFall(Engine::TypeRegistry& r) {
    Engine::RegisterComponent<CutOffFall>(r, "CutOffFall")
        .Base<Engine::Component>()
        .Field("touchPanel", &CutOffFall::touchPanel)
        .Field("fadeShader", &CutOffFall::fadeShader)
        .Field("push", &CutOffFall::push)
        .Field("spin", &CutOffFall::spin)
        .Field("gravity", &CutOffFall::gravity)
        .Range(0.0, 100.0)
        .Field("fadeStart", &CutOffFall::fadeStart)
        .NonNegative()
        .Field("lifetime", &CutOffFall::lifetime)
        .Range(0.0, 10.0);
}
