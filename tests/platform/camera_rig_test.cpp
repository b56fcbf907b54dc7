// The camera rig: the brain's choice by priority, the state-driven rig switched by triggers,
// noise on and off, and the frozen view of a disabled brain.
#include <gtest/gtest.h>

#include "platform/camera_rig.hpp"
#include "platform/host.hpp"
#include "platform/time.hpp"

using namespace platform;

namespace {

// A camera under a parent is still placed in world space, because SetPosition runs after the
// parent is set.
VirtualCamera* MakeCam(const char* name, Vector3 at, int priority, Transform* parent = nullptr) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetPosition(at);
    auto* c = go->AddComponent<VirtualCamera>();
    c->priority = priority;
    return c;
}

// Creates its objects as it is constructed, so a test must declare the Host first. The brain's
// initializer uses cameraObject, which therefore has to stay the earlier member.
struct BrainFixture {
    GameObject* cameraObject = GameObject::Create("Main Camera");
    CameraBrain* brain = cameraObject->AddComponent<CameraBrain>();
    Vector3 pos() const { return cameraObject->transform()->position(); }
};

TEST(CameraRigTest, BrainTakesTheActiveCameraOfHighestPriority) {
    Host host;
    BrainFixture f;
    VirtualCamera* low = MakeCam("Low", {1, 0, 0}, 5);
    VirtualCamera* high = MakeCam("High", {2, 0, 0}, 20);
    host.Step();
    EXPECT_EQ(f.brain->activeVirtualCamera(), high);
    EXPECT_EQ(f.pos(), Vector3(2, 0, 0));
    // With the camera of priority 20 inactive, the brain falls back to the one with 5 on the next
    // frame.
    high->gameObject()->SetActive(false);
    host.Step();
    EXPECT_EQ(f.brain->activeVirtualCamera(), low);
    // Equal priority: the one enabled last wins.
    VirtualCamera* later = MakeCam("Later", {3, 0, 0}, 5);
    host.Step();
    EXPECT_EQ(f.brain->activeVirtualCamera(), later);
    Destroy(later->gameObject());
    host.RunFrames(2);
    EXPECT_EQ(f.brain->activeVirtualCamera(), low);
}

TEST(CameraRigTest, FollowAndLookAtTargets) {
    Host host;
    BrainFixture f;
    GameObject* player = GameObject::Create("Player");
    VirtualCamera* cam = MakeCam("Run", {}, 10);
    cam->follow = player->transform();
    cam->lookAt = player->transform();
    cam->followOffset = {0, 5, -10};
    player->transform()->SetPosition({3, 0, 7});
    host.Step();
    // The player's (3, 0, 7) plus the offset (0, 5, -10) gives (3, 5, -3).
    EXPECT_EQ(f.pos(), Vector3(3, 5, -3));
    const Vector3 toPlayer = (Vector3(3, 0, 7) - f.pos()).normalized();
    EXPECT_NEAR(Vector3::Distance(f.cameraObject->transform()->forward(), toPlayer), 0.0f, 1e-4f);
    // A destroyed target leaves the camera on its own transform, without fault.
    Destroy(player);
    host.RunFrames(2);
    // Compared with the virtual camera's own transform and not a fixed point, since the rule is
    // only that the two agree once the target is gone.
    EXPECT_EQ(f.pos(), cam->transform()->position());
}

TEST(CameraRigTest, StateDrivenRigSwitchesOnTheRigTriggers) {
    Host host;
    BrainFixture f;
    GameObject* rig = GameObject::Create("CameraRig");
    // Makes one trigger for each state, under the state's own name, which is why the cases below
    // can use one string for trigger, state and camera.
    auto* animator = rig->AddComponent<Animator>(
        AnimatorController::TriggerPerState("Rig", {"Home", "GamePlay", "EndPointCam", "Fight", "FreePlay"}));
    auto* driven = rig->AddComponent<StateDrivenCamera>();
    driven->animatedTarget = animator;
    const char* states[] = {"Home", "GamePlay", "EndPointCam", "Fight", "FreePlay"};
    // Each camera stands at ten times its index on x, so the view's x alone tells which one was
    // chosen: Fight, at index 3, gives 30.
    for (int i = 0; i < 5; ++i)
        driven->Map(states[i], MakeCam(states[i], {static_cast<float>(i * 10), 0, 0}, 50, rig->transform()));
    // The children outrank everything but are the rig's to choose; a loose camera below the
    // rig's priority stays out.
    MakeCam("Loose", {99, 0, 0}, 5);
    host.Step();
    // Home is the first state and so the default; its camera stands at x = 0.
    EXPECT_EQ(f.pos().x, 0.0f);
    struct Case {
        const char* trigger;
        float x;
    };
    // The order differs from the state list, going from 10 to 30, back to 20 and on to 40, so
    // stepping to the next state would not pass.
    for (const Case& c : {Case{"GamePlay", 10}, Case{"Fight", 30}, Case{"EndPointCam", 20}, Case{"FreePlay", 40}}) {
        animator->SetTrigger(c.trigger);
        host.Step();
        EXPECT_EQ(f.pos().x, c.x) << c.trigger;
        // The brain reports the child camera picked by the rig, not the rig itself.
        EXPECT_EQ(f.brain->activeVirtualCamera()->gameObject()->name(), c.trigger);
    }
}

TEST(CameraRigTest, NoiseShakesWhileSetAndStopsWhenCleared) {
    Host host;
    BrainFixture f;
    VirtualCamera* cam = MakeCam("Run", {0, 2, 0}, 10);
    host.Step();
    const Vector3 rest = f.pos();
    cam->SetNoiseProfile({"Shake", 0.3f, 8});
    float moved = 0;
    for (int i = 0; i < 30; ++i) {
        host.Step();
        moved = std::max(moved, Vector3::Distance(f.pos(), rest));
        // The shake may carry the view at most 0.3 * 1.5 = 0.45 from rest, while the check after
        // the loop asks that it moved visibly at all.
        EXPECT_LE(Vector3::Distance(f.pos(), rest), 0.3f * 1.5f);
    }
    EXPECT_GT(moved, 0.05f);
    // Frozen time, frozen shake.
    Time::timeScale = 0;
    // One step at zero scale settles the view before it is sampled; the second step must then
    // leave it exactly there.
    host.Step();
    const Vector3 frozen = f.pos();
    host.Step();
    EXPECT_EQ(f.pos(), frozen);
    // Time runs again before the noise is cleared, so the return to rest comes from the clearing
    // and not from a stopped clock.
    Time::timeScale = 1;
    cam->ClearNoiseProfile();
    EXPECT_FALSE(cam->hasNoise());
    host.Step();
    EXPECT_EQ(f.pos(), rest);
}

TEST(CameraRigTest, DisabledBrainFreezesTheView) {
    Host host;
    BrainFixture f;
    GameObject* player = GameObject::Create("Player");
    VirtualCamera* cam = MakeCam("Run", {}, 10);
    cam->follow = player->transform();
    // Lets the brain place the view once, so that there is a followed position to freeze.
    host.Step();
    f.brain->set_enabled(false);
    const Vector3 frozen = f.pos();
    // The followed player drops away; a brain still at work would carry the view along within the
    // five frames.
    player->transform()->SetPosition({0, -20, 5});
    host.RunFrames(5);
    EXPECT_EQ(f.pos(), frozen);
}

TEST(CameraRigTest, NoVirtualCameraLeavesTheCameraAlone) {
    Host host;
    BrainFixture f;
    // A position away from the origin, so that a brain resetting the camera for want of a virtual
    // one would be noticed.
    f.cameraObject->transform()->SetPosition({4, 4, 4});
    host.RunFrames(2);
    EXPECT_EQ(f.brain->activeVirtualCamera(), nullptr);
    EXPECT_EQ(f.pos(), Vector3(4, 4, 4));
}

}  // namespace
