/*
 * Checks how the runtime swaps scenes, using two small JSON scenes whose recorders write their
 * hook calls into the harness log. UseScenes installs a source that turns a scene name into a
 * built scene or throws, and each test installs it before its first load. The tests then compare
 * the log and the state of objects they still hold around immediate and end-of-frame loads.
 */
#include "SceneHarness.h"

#include "platform/base/Log.h"
#include "platform/scene/SceneBuilder.h"

#include <gtest/gtest.h>

using namespace Engine;
using SceneTest::Harness;
using SceneTest::Recorder;
using Strings = std::vector<std::string>;

namespace {
// A1's target names A2 by id although A2 is written later and is inactive, so the reference has to
// resolve in both conditions. The recorder type appears under its full registered name and under
// its short one.
const char* kSceneA = R"({"kind": "scene", "objects": [
  {"name": "Keeper", "components": [{"type": "SceneTest.Recorder", "fields": {"label": "keeper"}}]},
  {"name": "A1", "tag": "Grinder", "position": [1, 2, 3],
   "components": [{"type": "Recorder", "fields": {"label": "a1", "target": {"ref": "a2"}}}],
   "children": [{"name": "A2", "id": "a2", "active": false}]}
]})";
const char* kSceneB = R"({"kind": "scene", "objects": [
  {"name": "B1", "components": [{"type": "Recorder", "fields": {"label": "b1"}}]},
  {"name": "B2", "components": [{"type": "Recorder", "fields": {"label": "b2"}}]}
]})";

void UseScenes(Runtime& rt, const ProjectSettings& settings) {
    // The lambda captures settings by reference, so the argument must outlive every load made
    // through this source.
    rt.SetSceneSource([&settings](const std::string& name) {
        const char* text = name == "A" ? kSceneA : name == "B" ? kSceneB : nullptr;
        // The failed-load test depends on this throw: "Missing" matches neither name.
        if (!text) throw Error("unknown scene " + name);
        return SceneBuilder::BuildScene(nlohmann::json::parse(text), name + ".json", settings);
    });
}
}  // namespace

TEST(SceneLoad, BuildsObjectsWithReferencesAndKeepsMarkedObjectsAcrossLoads) {
    Harness h;
    UseScenes(*h.runtime, h.runtime->Settings());
    h.runtime->LoadSceneNow("A");
    auto a1 = h.runtime->FindObject("A1");
    ASSERT_NE(a1, nullptr);
    EXPECT_EQ(a1->Tag(), "Grinder");
    EXPECT_EQ(a1->GetComponent<Recorder>()->target, h.runtime->FindObject("A2"));
    EXPECT_FALSE(h.runtime->FindObject("A2")->ActiveSelf());
    auto keeper = h.runtime->FindObject("Keeper");
    h.runtime->KeepAcrossLoads(*keeper);
    // This frame uses up the start hooks of scene A, so after the clear the next log holds only
    // the hooks of an ordinary frame and the teardown.
    h.Step();
    h.log->clear();

    h.runtime->LoadScene("B");
    EXPECT_TRUE(a1->IsAlive());  // only at the end of the frame
    h.Step();
    // The old scene's update and late run, then it is torn down; every new object wakes and
    // enables before any of them starts.
    EXPECT_EQ(h.Take(), (Strings{"keeper.fixed", "a1.fixed", "keeper.update", "a1.update", "keeper.late", "a1.late", "a1.disable", "a1.destroy",
                                 "b1.wake", "b1.enable", "b2.wake", "b2.enable"}));
    // The test's own pointer keeps the object reachable after teardown, so destruction shows in
    // IsAlive and not as a null pointer.
    EXPECT_FALSE(a1->IsAlive());
    EXPECT_TRUE(keeper->IsAlive());
    // b1 and b2 were made at the end of the last frame, so their start comes at the head of this
    // one, ahead of the fixed step. The keeper started long before and gets no second start.
    h.Step();
    EXPECT_EQ(h.Take(), (Strings{"b1.start", "b2.start", "keeper.fixed", "b1.fixed", "b2.fixed", "keeper.update",
                                 "b1.update", "b2.update", "keeper.late", "b1.late", "b2.late"}));
    EXPECT_EQ(h.runtime->SceneName(), "B");
}

TEST(SceneLoad, KeepingAChildOnlyWarns) {
    Harness h;
    UseScenes(*h.runtime, h.runtime->Settings());
    h.runtime->LoadSceneNow("A");
    LogCapture logs;
    h.runtime->KeepAcrossLoads(*h.runtime->FindObject("A2"));
    EXPECT_EQ(logs.Texts(LogLevel::Warning).size(), 1u);
}

TEST(SceneLoad, ABrokenSceneLeavesTheRunningOneInPlace) {
    Harness h;
    UseScenes(*h.runtime, h.runtime->Settings());
    h.runtime->LoadSceneNow("A");
    LogCapture logs;
    // The expected error still reaches the capture while stderr is off. The switch is static, so
    // it is turned back on for the tests that follow.
    Log::SetStderrEnabled(false);
    h.runtime->LoadScene("Missing");
    h.Step();
    Log::SetStderrEnabled(true);
    EXPECT_NE(h.runtime->FindObject("A1"), nullptr);
    EXPECT_EQ(logs.Texts(LogLevel::Error).size(), 1u);
}
