// What the play shows around a contact and a cut: the camera's shake, when it shakes, and the
// part cut off falling away.
#include "GameplayHarness.h"

#include "gameplay/CameraShake.h"
#include "gameplay/ContactShake.h"
#include "gameplay/CutOffFall.h"
#include "gameplay/FallingPiece.h"
#include "platform/render/Shader.h"

#include <gtest/gtest.h>

#include <vector>

using GameplayTest::Harness;
using namespace Engine;

namespace {
constexpr float kDt = 1.0f / 60.0f;

// Loads a shader from the game's own content directory, so the cut test runs with the shaders the
// game uses; the caller asserts the result before using it.
std::shared_ptr<Shader> ContentShader(const char* name) {
    return Shader::LoadFile(std::string(GRINDER_CONTENT_DIR) + "/shaders/" + name + ".shader", name);
}
}  // namespace

// Checks the two static functions by themselves, with no camera. The envelope falls as the square
// of the time left: at 0.05 s of 0.2 s three quarters remain, and 0.75 * 0.75 = 0.5625. Times
// before the start and from the duration on give 0.
TEST(CameraShake, TheOffsetStaysInsideItsDecayingEnvelopeAndEndsAtTheDuration) {
    struct Case {
        float time, envelope;
    } cases[] = {{0.0f, 1.0f}, {0.05f, 0.5625f}, {0.1f, 0.25f}, {0.15f, 0.0625f}, {0.2f, 0.0f}, {0.5f, 0.0f}, {-0.1f, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        EXPECT_NEAR(CameraShake::Envelope(c.time, 0.2f), c.envelope, 1e-6f);
        Vector2 o = CameraShake::Offset(0.05f, c.time, 0.2f, 22.0f);
        // Each axis is bounded separately, so the offset as a whole can be up to sqrt(2) times
        // this long; the next test allows for that.
        EXPECT_LE(std::max(std::fabs(o.x), std::fabs(o.y)), 0.05f * c.envelope + 1e-7f);
        // Outside the shake the offset must be exactly zero, not merely small, or the camera would
        // come to rest beside its place.
        if (c.envelope == 0.0f) {
            EXPECT_EQ(o, Vector2(0.0f));
        }
    }
}

// A rotated camera shaken frame by frame: it moves only as far as the envelope lets it, then
// stands exactly where it was; a placement made by someone else during the shake is kept.
TEST(CameraShake, ShakesForItsDurationAndPutsTheCameraBackExactly) {
    for (bool placedMidway : {false, true}) {
        SCOPED_TRACE(placedMidway ? "placed by someone else midway" : "left alone");
        Harness h;
        auto camera = GameObject::Create("Camera");
        camera->GetTransform().SetPosition({5.235f, 10.76f, -21.5f});
        camera->GetTransform().SetEulerAngles({26.0f, -14.0f, 0.0f});
        auto shake = camera->AddComponent<CameraShake>();
        Vector3 base = camera->GetTransform().Position();
        Quaternion rotation = camera->GetTransform().Rotation();
        shake->Shake(0.05f);
        float moved = 0.0f;
        for (int frame = 0; frame < 20; ++frame) {
            // The other placement comes before the step, so the shake has to notice a position it
            // did not set and carry on around the new base. Putting back the position from the
            // start of the shake would undo the move of 1 along z.
            if (placedMidway && frame == 4) {
                base = base + Vector3(0.0f, 0.0f, 1.0f);
                camera->GetTransform().SetPosition(base);
            }
            h.Step();
            // The first step shows the shake at time 0, so frame n is compared with n/60 s. Frames
            // 0 to 11 shake; frame 12 falls on 0.2 s and is the first at rest.
            float t = static_cast<float>(frame) * kDt;
            float off = glm::length(camera->GetTransform().Position() - base);
            moved = std::max(moved, off);
            // The factor 1.5 covers both axes at their limit together (about 1.414), and turning
            // the offset by the camera's rotation does not change its length.
            EXPECT_LE(off, 0.05f * 1.5f * CameraShake::Envelope(t, 0.2f) + 1e-5f) << "frame " << frame;
            EXPECT_EQ(shake->Shaking(), t < 0.2f - 1e-6f) << "frame " << frame;
            if (!shake->Shaking()) {
                EXPECT_EQ(camera->GetTransform().Position(), base) << "frame " << frame;
            }
        }
        // Without a lower bound a camera that never moves would pass all the checks above.
        EXPECT_GT(moved, 0.02f);
        EXPECT_EQ(camera->GetTransform().Rotation(), rotation);
    }
}

// Feeds the rules a scripted row of frames and compares the amplitude returned for each. The rules
// remember earlier contacts, so the order of the frames matters and each case starts with fresh
// rules.
TEST(ContactShake, ShakesWhenTheObjectMeetsTheTeethAndHarderOnTheHandsFirstContact) {
    ContactShakeRules defaults;
    const float T = defaults.teethAmplitude, B = defaults.bloodAmplitude;
    // The case with both contacts in one frame can tell the stronger from the weaker only if the
    // two amplitudes differ in this direction.
    ASSERT_GT(B, T);
    struct Frame {
        bool object, hand, decided;
        float shake;
    };
    // The object shakes again after its contact has been broken, while the hand does so once: in
    // the second case its return in frame 3 gives 0. A hand contact still shakes when the object
    // is already grinding, and a decided round silences both.
    struct Case {
        const char* name;
        std::vector<Frame> frames;
    } cases[] = {
        {"the object meets the teeth once per contact",
         {{false, false, false, 0}, {true, false, false, T}, {true, false, false, 0}, {false, false, false, 0},
          {true, false, false, T}}},
        {"the hand's first contact only",
         {{false, true, false, B}, {false, true, false, 0}, {false, false, false, 0}, {false, true, false, 0}}},
        {"both in one frame: the stronger", {{true, true, false, B}, {true, true, false, 0}}},
        {"the hand while the object grinds", {{true, false, false, T}, {true, true, false, B}}},
        {"nothing after the outcome", {{false, false, true, 0}, {true, true, true, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ContactShakeRules rules;
        for (size_t i = 0; i < c.frames.size(); ++i) {
            const Frame& f = c.frames[i];
            EXPECT_EQ(rules.Frame(f.object, f.hand, f.decided), f.shake) << "frame " << i;
        }
    }
}

// A real cut: the part past the plane falls away in front (towards -z), turns, fades and is gone
// after its lifetime, while the remainder and the outcome are what they are without it.
TEST(CutOffFall, TheCutOffPartFallsFadesAndGoesWithoutChangingTheCut) {
    auto lit = ContentShader("Lit/Diffuse");
    auto fade = ContentShader("Lit/DiffuseFade");
    ASSERT_TRUE(lit && fade);
    EXPECT_GE(fade->RenderQueue(), RenderQueue::Transparent);
    struct Result {
        float size;
        bool win;
    };
    // Filled in the order of the loop: entry 0 is the cut without the fall, entry 1 the same cut
    // with it.
    std::vector<Result> results;
    for (bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "with the fall" : "without it");
        Harness h;
        auto panel = h.MakePanel(0.0f);
        auto obj = h.MakeObject({0.0f, 0, 0}, {2, 1, 1});  // from x = -1 to 1: keeps 1 of 2
        // MakeObject leaves the material null; a real one is needed here so that the piece has
        // something to take over and fade.
        obj->GetComponent<MeshRenderer>()->SetSharedMaterials({std::make_shared<Material>(lit)});
        std::shared_ptr<CutOffFall> fall;
        if (shown) {
            // The holder stays a template until its panel, push and shader are set, and goes live
            // before the cut that it has to show.
            auto holder = GameObject::CreateTemplate("Fall");
            fall = holder->AddComponent<CutOffFall>();
            fall->touchPanel = panel;
            fall->push = {0.0f, 0.0f, -2.0f};
            fall->SetFadeShader(fade);
            h.runtime->AddLive(holder);
        }
        panel->SetObject(obj, nullptr, 0.125f, 0.01f, GameObject::Create("Hand")->TransformPtr(), -1.5f);
        PointerEventData data;
        panel->OnPointerDown(data);
        panel->OnPointerUp(data);
        results.push_back({panel->CurrentObject()->CurrentSize(), panel->IsWin()});
        auto pieces = h.runtime->FindComponents<FallingPiece>();
        ASSERT_EQ(pieces.size(), shown ? 1u : 0u);
        if (!shown) continue;

        auto piece = pieces.front();
        GameObject& go = piece->Owner();
        // A piece with a collider or one of these tags could be taken by the grinder for the
        // object or the hand and reported as a contact.
        EXPECT_EQ(go.GetComponent<Collider>(), nullptr);
        EXPECT_FALSE(go.CompareTag("PlayerTag") || go.CompareTag("PlayerHand"));
        EXPECT_TRUE(piece->Fades());
        auto material = go.GetComponent<Renderer>()->SharedMaterials().front();
        EXPECT_EQ(material->GetShader(), fade);
        Vector3 start = go.GetTransform().TransformPoint(piece->centre);
        EXPECT_NEAR(start.x, 0.5f, 1e-4f);  // the half past the plane
        Vector3 last = start;
        Quaternion turned = go.GetTransform().Rotation();
        // Runs 59 steps, to just under the lifetime of 1 s, and the piece must be there in each of
        // them.
        for (int frame = 1; frame < 60; ++frame) {
            h.Step();
            ASSERT_TRUE(piece->IsAlive()) << "frame " << frame;
            Vector3 at = go.GetTransform().TransformPoint(piece->centre);
            EXPECT_LT(at.y, last.y) << "frame " << frame;  // gravity, faster every frame
            EXPECT_LT(at.z, last.z) << "frame " << frame;  // towards the camera
            last = at;
        }
        EXPECT_NE(go.GetTransform().Rotation(), turned);
        EXPECT_LT(last.y - start.y, -3.0f);  // 9/2 * t^2 for t just below 1 s
        EXPECT_LT(piece->Opacity(), 0.05f);
        EXPECT_LT(material->GetColor().a, 0.05f);
        // Two more steps reach 61/60 s, past the lifetime whatever the rounding of the summed
        // frame times.
        h.Step(2);
        EXPECT_FALSE(piece->IsAlive());
        EXPECT_TRUE(h.runtime->FindComponents<FallingPiece>().empty());
    }
    ASSERT_EQ(results.size(), 2u);
    // Compared exactly: both runs make the same cut from the same numbers, so any difference would
    // come from the fall.
    EXPECT_EQ(results[0].size, results[1].size);
    EXPECT_EQ(results[0].win, results[1].win);
}
