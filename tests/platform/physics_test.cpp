// Contacts over fixed steps, bodies, the layer matrix and ray casts.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/host.hpp"
#include "platform/log.hpp"
#include "platform/physics.hpp"
#include "platform/random.hpp"
#include "platform/time.hpp"

using namespace platform;

namespace {

using Log = std::vector<std::string>;

// Writes "<tag>:<what>:<other object>" for every contact callback it receives.
struct Probe : Component {
    // Not owned. While it is null, contacts are not written down, but the hooks below still run.
    Log* log = nullptr;
    std::string tag;
    // Runs after the line is logged, so the log shows the contact even when the hook throws,
    // destroys an object or switches a collider off.
    std::function<void(Collider*)> onEnter;
    // The only hook that sees the whole Collision, for tests that check its point and objects.
    std::function<void(const Collision&)> onCollision;

    // The other object's name is read during the callback, so the line stays usable after that
    // object is destroyed.
    void put(const char* what, Component* other) {
        if (log) log->push_back(tag + ":" + what + ":" + other->gameObject()->name());
    }
    void OnTriggerEnter(Collider* o) override {
        put("enter", o);
        if (onEnter) onEnter(o);
    }
    void OnTriggerStay(Collider* o) override { put("stay", o); }
    void OnTriggerExit(Collider* o) override { put("exit", o); }
    void OnTriggerEnter2D(Collider2D* o) override { put("enter2d", o); }
    void OnTriggerStay2D(Collider2D* o) override { put("stay2d", o); }
    void OnTriggerExit2D(Collider2D* o) override { put("exit2d", o); }
    void OnCollisionEnter(const Collision& c) override {
        // The collider in a Collision is the other side's, so the line names the other object as
        // the trigger lines do.
        put("collision", c.collider);
        if (onCollision) onCollision(c);
    }
};

// The probe keeps the address of the log, so the log must outlive its callbacks. The probe is
// returned so that a test can set its hooks.
Probe* AddProbe(GameObject* go, Log& log, std::string tag) {
    auto* p = go->AddComponent<Probe>();
    p->log = &log;
    p->tag = std::move(tag);
    return p;
}

// One fixed step per frame keeps the step arithmetic in the tests plain.
void StepOnce(Host& host) { host.Step(Time::fixedDeltaTime); }

// Counts whole lines that match exactly; "zone:enter:mover" does not count "zone:enter2d:mover".
int Count(const Log& log, const std::string& line) {
    int n = 0;
    for (auto& l : log) n += l == line;
    return n;
}

// A trigger without a body, so it counts as static and meets only colliders that have a body. The
// default size gives a half width of 1.
GameObject* MakeZone(const char* name, Vector3 at, Vector3 size = {2, 2, 2}) {
    auto* go = GameObject::Create(name);
    go->transform()->SetPosition(at);
    auto* box = go->AddComponent<BoxCollider>();
    box->size = size;
    box->isTrigger = true;
    return go;
}

// A sphere on a kinematic body, the way the runner carries the player.
GameObject* MakeMover(const char* name, Vector3 at, float radius = 0.5f) {
    auto* go = GameObject::Create(name);
    go->transform()->SetPosition(at);
    go->AddComponent<SphereCollider>()->radius = radius;
    // Without a body the sphere would be static and would not touch a static zone. Being
    // kinematic, it stays where the test puts it instead of falling.
    go->AddComponent<Rigidbody>()->isKinematic = true;
    return go;
}

// Each test gets a fresh host and an empty log. The host exists before the test body runs, so the
// objects made there belong to its world.
struct PhysicsTest : ::testing::Test {
    Host host;
    Log log;
};

// ---- trigger sequences ----

TEST_F(PhysicsTest, MoverDrivenByTransformEntersStaysAndExitsOnce) {
    auto* zone = MakeZone("zone", {0, 0, 0});
    AddProbe(zone, log, "zone");
    auto* mover = MakeMover("mover", {-3, 0, 0});
    AddProbe(mover, log, "mover");

    // Touching while |x| <= 1.5 (half box 1 + radius 0.5): x = -1.5 .. 1.5 in steps of 0.5.
    std::vector<std::string> perStep;
    // Step 3 puts x at -1.5, the first touch; step 9 at 1.5, the last; step 10 at 2, outside.
    for (int i = 0; i <= 12; ++i) {
        mover->transform()->SetPosition({-3.0f + 0.5f * i, 0, 0});
        // Cleared before each step, so perStep[i] holds what that one step delivered.
        log.clear();
        StepOnce(host);
        std::string joined;
        for (auto& l : log) joined += l + " ";
        perStep.push_back(joined);
    }
    EXPECT_EQ(perStep[2], "");
    // Exact contact at the boundary already counts as touching. The zone hears first because it
    // was created first.
    EXPECT_EQ(perStep[3], "zone:enter:mover mover:enter:zone ");
    for (int i = 4; i <= 9; ++i) EXPECT_EQ(perStep[i], "zone:stay:mover mover:stay:zone ") << i;
    EXPECT_EQ(perStep[10], "zone:exit:mover mover:exit:zone ");
    EXPECT_EQ(perStep[11], "");
}

TEST_F(PhysicsTest, ContactsComeAfterFixedUpdateAndBeforeUpdate) {
    // Writes its frame callbacks into the same log as the contacts, so one list shows the order of
    // all of them.
    struct Clocked : Probe {
        void FixedUpdate() override { log->push_back("fixed"); }
        void Update() override { log->push_back("update"); }
    };
    auto* zone = MakeZone("zone", {0, 0, 0});
    auto* p = zone->AddComponent<Clocked>();
    p->log = &log;
    p->tag = "zone";
    auto* mover = MakeMover("mover", {5, 0, 0});
    host.Step(0);  // Start runs; no fixed step yet
    // Drops whatever the starting frame wrote, leaving just the frame under test.
    log.clear();
    mover->transform()->SetPosition({0, 0, 0});
    StepOnce(host);
    EXPECT_EQ(log, (Log{"fixed", "zone:enter:mover", "update"}));
}

TEST_F(PhysicsTest, StayIsOncePerFixedStepNotPerFrame) {
    AddProbe(MakeZone("zone", {0, 0, 0}), log, "zone");
    MakeMover("mover", {0, 0, 0});
    Time::fixedDeltaTime = 0.02f;
    host.Step(0.1f);  // five fixed steps in one frame
    // The first of the five steps gives the enter and the other four give stays. Contacts counted
    // by frame would give one enter and no stay.
    EXPECT_EQ(Count(log, "zone:enter:mover"), 1);
    EXPECT_EQ(Count(log, "zone:stay:mover"), 4);
    host.Step(0.0f);  // a frame without a fixed step
    EXPECT_EQ(Count(log, "zone:stay:mover"), 4);
}

TEST_F(PhysicsTest, MovementInUpdateIsSeenByTheNextStep) {
    struct Walker : Component {
        // Update runs after the frame's fixed step, so each move is tested for contact one step
        // later.
        void Update() override { transform()->Translate({0.5f, 0, 0}, true); }
    };
    AddProbe(MakeZone("zone", {0, 0, 0}), log, "zone");
    MakeMover("mover", {-3, 0, 0})->AddComponent<Walker>();
    for (int i = 0; i < 20; ++i) StepOnce(host);
    EXPECT_EQ(Count(log, "zone:enter:mover"), 1);
    EXPECT_EQ(Count(log, "zone:exit:mover"), 1);
    // Steps of 0.5 place the mover at seven touching positions from -1.5 to 1.5: one enter and six
    // stays. The bound of 3 leaves room for a change in timing.
    EXPECT_GT(Count(log, "zone:stay:mover"), 3);
}

TEST_F(PhysicsTest, SwitchedOffLeavesWithoutExitAndEntersAgainWhenSwitchedOn) {
    struct Case {
        const char* what;
        // Takes both objects so that one signature serves all cases; each toggle uses just the one
        // it switches.
        std::function<void(GameObject* zone, GameObject* mover, bool on)> toggle;
    };
    const std::vector<Case> cases = {
        {"zone collider", [](GameObject* z, GameObject*, bool on) { z->GetComponent<Collider>()->set_enabled(on); }},
        {"mover collider", [](GameObject*, GameObject* m, bool on) { m->GetComponent<Collider>()->set_enabled(on); }},
        {"zone object", [](GameObject* z, GameObject*, bool on) { z->SetActive(on); }},
        {"mover object", [](GameObject*, GameObject* m, bool on) { m->SetActive(on); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* zone = MakeZone("zone", {0, 0, 0});
        auto* probe = AddProbe(zone, log, "zone");
        auto* mover = MakeMover("mover", {0, 0, 0});
        StepOnce(host);
        // The second step produces one stay, which is the count that must not grow while the pair
        // is switched off.
        StepOnce(host);
        ASSERT_EQ(Count(log, "zone:enter:mover"), 1);

        // Switching off forgets the pair without a word to either side, unlike moving apart, which
        // delivers an exit.
        c.toggle(zone, mover, false);
        for (int i = 0; i < 3; ++i) StepOnce(host);
        EXPECT_EQ(Count(log, "zone:exit:mover"), 0);
        EXPECT_EQ(Count(log, "zone:stay:mover"), 1);

        c.toggle(zone, mover, true);
        StepOnce(host);
        // A second enter arrives with no exit between, so a handler cannot rely on enters and
        // exits balancing.
        EXPECT_EQ(Count(log, "zone:enter:mover"), 2);
        EXPECT_EQ(Count(log, "zone:exit:mover"), 0);
        (void)probe;
        Destroy(zone);
        Destroy(mover);
        // Destroy takes effect at the end of a frame. A frame of zero length flushes it without a
        // fixed step, so the next case starts with neither object.
        host.Step(0);
        log.clear();
    }
}

TEST_F(PhysicsTest, OffAndOnWithinOneFrameStillEntersAgain) {
    // A pay-zone takes its next payment by switching its trigger off and on in its handler.
    auto* zone = MakeZone("zone", {0, 0, 0});
    auto* probe = AddProbe(zone, log, "zone");
    MakeMover("mover", {0, 0, 0});
    int enters = 0;
    // The collider ends up enabled as before, so comparing its state between steps would miss the
    // change; the switch itself has to forget the pair. The fourth enter leaves it alone.
    probe->onEnter = [&](Collider*) {
        if (++enters > 3) return;
        auto* col = zone->GetComponent<Collider>();
        col->set_enabled(false);
        col->set_enabled(true);
    };
    for (int i = 0; i < 5; ++i) StepOnce(host);
    // Steps 1 to 4 each enter, because the handler resets the pair after the first three. Step 5
    // finds the pair kept and gives the one stay.
    EXPECT_EQ(Count(log, "zone:enter:mover"), 4);
    EXPECT_EQ(Count(log, "zone:stay:mover"), 1);
    EXPECT_EQ(Count(log, "zone:exit:mover"), 0);
}

TEST_F(PhysicsTest, ContactsOfAPairForgottenMidDeliveryAreDropped) {
    // The zone's first contact switches it off and on; the second pair of that step is forgotten
    // with it, so that mover enters once, next step, and never twice without an exit.
    auto* zone = MakeZone("zone", {0, 0, 0}, {10, 2, 2});
    auto* probe = AddProbe(zone, log, "zone");
    MakeMover("a", {-2, 0, 0});
    MakeMover("b", {2, 0, 0});
    // Limits the reset to one; otherwise each new enter would forget the pairs again and no stay
    // would come.
    bool toggled = false;
    probe->onEnter = [&](Collider*) {
        if (toggled) return;
        toggled = true;
        auto* col = zone->GetComponent<Collider>();
        col->set_enabled(false);
        col->set_enabled(true);
    };
    StepOnce(host);
    // The contact with b was already found in this step but not yet delivered, so it has to be
    // dropped at delivery.
    EXPECT_EQ(log, (Log{"zone:enter:a"}));
    StepOnce(host);
    StepOnce(host);
    // Both pairs start anew in the second step and stay in the third. Delivering b in the first
    // step as well would have given it two enters.
    EXPECT_EQ(log, (Log{"zone:enter:a", "zone:enter:a", "zone:enter:b", "zone:stay:a", "zone:stay:b"}));
}

TEST_F(PhysicsTest, DestroyedColliderIsDroppedWithoutExit) {
    auto* zone = MakeZone("zone", {0, 0, 0});
    AddProbe(zone, log, "zone");
    auto* mover = MakeMover("mover", {0, 0, 0});
    StepOnce(host);
    // Only the collider goes; the mover and its body live on.
    Destroy(mover->GetComponent<SphereCollider>());
    for (int i = 0; i < 3; ++i) StepOnce(host);
    EXPECT_EQ(Count(log, "zone:enter:mover"), 1);
    EXPECT_EQ(Count(log, "zone:exit:mover"), 0);
    // Not even the step in the same frame as the Destroy gives a stay: a collider due to be
    // destroyed is already out, before the flush at the frame's end.
    EXPECT_EQ(Count(log, "zone:stay:mover"), 0);
}

TEST_F(PhysicsTest, SeveralContactsInOneStepAreAllDeliveredInCreationOrder) {
    // Made right to left, so position order and creation order disagree.
    auto* zone = MakeZone("zone", {0, 0, 0}, {10, 2, 2});
    AddProbe(zone, log, "zone");
    MakeMover("c", {3, 0, 0});
    MakeMover("b", {0, 0, 0});
    MakeMover("a", {-3, 0, 0});
    StepOnce(host);
    // Sorting along x would give a, b, c. Game logic may depend on the order, so it must follow
    // creation and not the search's internal order.
    EXPECT_EQ(log, (Log{"zone:enter:c", "zone:enter:b", "zone:enter:a"}));
}

TEST_F(PhysicsTest, EveryComponentOfBothObjectsHearsTheContact) {
    auto* zone = MakeZone("zone", {0, 0, 0});
    AddProbe(zone, log, "z1");
    auto* second = AddProbe(zone, log, "z2");
    second->set_enabled(false);  // disabled components still hear contacts
    auto* mover = MakeMover("mover", {0, 0, 0});
    AddProbe(mover, log, "m1");
    AddProbe(mover, log, "m2");
    StepOnce(host);
    // Objects are served in creation order and, within one object, components in the order they
    // were added.
    EXPECT_EQ(log, (Log{"z1:enter:mover", "z2:enter:mover", "m1:enter:zone", "m2:enter:zone"}));
}

TEST_F(PhysicsTest, HandlerDestroyingTheOtherObjectStopsItsDeliveries) {
    auto* zone = MakeZone("zone", {0, 0, 0}, {10, 2, 2});
    auto* eater = AddProbe(zone, log, "zone");
    // The object is still in memory until the frame ends, so later deliveries to it must be
    // stopped by checking that it is due to be destroyed.
    eater->onEnter = [](Collider* other) { Destroy(other->gameObject()); };
    auto* a = MakeMover("a", {-2, 0, 0});
    AddProbe(a, log, "a");
    auto* b = MakeMover("b", {2, 0, 0});
    AddProbe(b, log, "b");
    // Each pair is delivered to the older zone first, so both movers are already marked when their
    // own turn comes.
    StepOnce(host);
    // Both contacts reach the zone; neither eaten mover hears anything once it is due to go.
    EXPECT_EQ(log, (Log{"zone:enter:a", "zone:enter:b"}));
    for (int i = 0; i < 3; ++i) StepOnce(host);
    // The later steps add nothing, neither stays nor exits, once the movers are gone.
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(PhysicsTest, HandlerDeactivatingItsOwnObjectStopsTheRestOfItsComponents) {
    auto* gate = MakeZone("gate", {0, 0, 0});
    auto* first = AddProbe(gate, log, "g1");
    // The zone goes inactive halfway through delivering its own contact, before g2 and the mover
    // have been told.
    first->onEnter = [gate](Collider*) { gate->SetActive(false); };
    AddProbe(gate, log, "g2");
    auto* mover = MakeMover("mover", {0, 0, 0});
    AddProbe(mover, log, "m");
    StepOnce(host);
    StepOnce(host);
    // The mover is still active but hears nothing either: the contact ended with the gate. The
    // second step shows that nothing is delivered late.
    EXPECT_EQ(log, (Log{"g1:enter:mover"}));
}

TEST_F(PhysicsTest, AThrowingHandlerIsLoggedAndTheRestStillRun) {
    // Made before the step, so that it is listening when the handler's exception is reported.
    LogCapture capture;
    auto* zone = MakeZone("zone", {0, 0, 0});
    // The hook throws out of OnTriggerEnter, so the catch has to sit around each single callback
    // for z2 to be reached.
    AddProbe(zone, log, "z1")->onEnter = [](Collider*) { throw std::runtime_error("boom"); };
    AddProbe(zone, log, "z2");
    MakeMover("mover", {0, 0, 0});
    StepOnce(host);
    EXPECT_EQ(Count(log, "z2:enter:mover"), 1);
    EXPECT_TRUE(capture.contains("boom"));
}

TEST_F(PhysicsTest, TwoStaticCollidersNeverTouch) {
    AddProbe(MakeZone("zone", {0, 0, 0}), log, "zone");
    auto* wall = GameObject::Create("wall");
    // Overlaps the zone at the origin, so only the missing bodies keep the two from touching.
    wall->AddComponent<BoxCollider>();
    StepOnce(host);
    EXPECT_TRUE(log.empty());
    // One body in the pair is enough, and adding it to a collider already in place takes effect at
    // the next step.
    wall->AddComponent<Rigidbody>()->isKinematic = true;
    StepOnce(host);
    EXPECT_EQ(log, (Log{"zone:enter:wall"}));
}

TEST_F(PhysicsTest, BodyOnAParentCarriesItsChildColliders) {
    AddProbe(MakeZone("zone", {0, 0, 0}), log, "zone");
    auto* rig = GameObject::Create("rig");
    // The rig itself has no collider; its body serves the colliders below it.
    rig->AddComponent<Rigidbody>()->isKinematic = true;
    auto* child = GameObject::Create("child", rig->transform());
    child->AddComponent<SphereCollider>();
    rig->transform()->SetPosition({0, 0, 0});
    StepOnce(host);
    // The contact names the object that holds the collider, not the one that holds the body.
    EXPECT_EQ(log, (Log{"zone:enter:child"}));
    EXPECT_EQ(child->GetComponent<Collider>()->attachedRigidbody(), rig->GetComponent<Rigidbody>());
}

// ---- what the broad phase must notice ----

TEST_F(PhysicsTest, MovingAnAncestorRefitsEveryColliderBelowIt) {
    AddProbe(MakeZone("zone", {0, 0, 0}), log, "zone");
    auto* holder = GameObject::Create("holder");
    // The child inherits this place through two levels and starts well away from the zone.
    holder->transform()->SetPosition({20, 0, 0});
    auto* rig = GameObject::Create("rig", holder->transform());
    rig->AddComponent<Rigidbody>()->isKinematic = true;
    auto* child = GameObject::Create("child", rig->transform());
    child->AddComponent<SphereCollider>();
    StepOnce(host);
    EXPECT_TRUE(log.empty());
    holder->transform()->SetPosition({0, 0, 0});  // the grandparent moves, nothing else
    StepOnce(host);
    EXPECT_EQ(log, (Log{"zone:enter:child"}));
    log.clear();
    // Turning the rig changes what the child's local position means in the world, so a cached
    // place has to be dropped for a rotation as well as for a move.
    rig->transform()->SetLocalEulerAngles({0, 90, 0});
    child->transform()->SetLocalPosition({0, 0, 10});  // turned: 10 along the rig's z is world x
    StepOnce(host);
    EXPECT_EQ(log, (Log{"zone:exit:child"}));
}

TEST_F(PhysicsTest, ABoxTurnedBetweenStepsTouchesByItsNewAxes) {
    // A bar 10 long along x; the ball sits 4 along x, inside it only while the bar lies that way.
    auto* holder = GameObject::Create("holder");
    // Half widths are 5 along the bar and 0.5 across it.
    auto* bar = MakeZone("bar", {0, 0, 0}, {10, 1, 1});
    bar->transform()->SetParent(holder->transform());
    AddProbe(bar, log, "bar");
    // The ball spans 3.75 to 4.25 along x: inside the bar lengthwise, far outside its 0.5 when it
    // lies across.
    MakeMover("ball", {4, 0, 0}, 0.25f);
    struct Turn {
        const char* what;
        Transform* turned;
        Vector3 euler;
        const char* heard;
    };
    // The turns build on each other. In the fifth, the parent's 90 and the bar's -90 cancel, so
    // the bar lies along x again; in the last only the bar's -90 is left, which puts it across.
    const std::vector<Turn> turns = {
        {"at rest", bar->transform(), {0, 0, 0}, "bar:enter:ball"},
        {"the bar turned across", bar->transform(), {0, 90, 0}, "bar:exit:ball"},
        {"the bar turned back", bar->transform(), {0, 0, 0}, "bar:enter:ball"},
        {"its parent turned", holder->transform(), {0, 90, 0}, "bar:exit:ball"},
        {"the bar turned back under it", bar->transform(), {0, -90, 0}, "bar:enter:ball"},
        {"the parent turned back", holder->transform(), {0, 0, 0}, "bar:exit:ball"},
    };
    for (const Turn& t : turns) {
        SCOPED_TRACE(t.what);
        // Only a rotation changes between steps, so a search that watches positions alone would
        // keep the old answer.
        t.turned->SetLocalEulerAngles(t.euler);
        log.clear();
        StepOnce(host);
        EXPECT_EQ(Count(log, t.heard), 1);
    }
}

TEST_F(PhysicsTest, ShapeSettingsTakeEffectWithoutAMove) {
    auto* zone = MakeZone("zone", {0, 0, 0});
    AddProbe(zone, log, "zone");
    auto* mover = MakeMover("mover", {3, 0, 0});
    // The box ends at x = 1 and the mover begins at 2.5, so they start apart.
    auto* box = zone->GetComponent<BoxCollider>();
    StepOnce(host);
    EXPECT_TRUE(log.empty());
    box->size = {6, 2, 2};  // reaches x = 3
    StepOnce(host);
    EXPECT_EQ(log, (Log{"zone:enter:mover"}));
    EXPECT_FLOAT_EQ(box->size.x, 6);
    log.clear();
    // Both still: the kept answer must not outlive a change on either side.
    mover->GetComponent<SphereCollider>()->radius = 0.1f;
    // The box now spans -5 to 1 and the shrunken sphere begins at 2.9. No transform has changed,
    // so the settings themselves must mark the shapes as stale.
    box->center = {-2, 0, 0};
    StepOnce(host);
    EXPECT_EQ(log, (Log{"zone:exit:mover"}));
    log.clear();
    // The box spans -3 to 3 again, past the small sphere's edge at 2.9.
    box->center = {};
    StepOnce(host);
    EXPECT_EQ(log, (Log{"zone:enter:mover"}));
}

TEST_F(PhysicsTest, ChangingParentOrBodyChangesTheBodyAColliderGoesBy) {
    AddProbe(MakeZone("zone", {0, 0, 0}), log, "zone");
    auto* wall = GameObject::Create("wall");
    wall->AddComponent<BoxCollider>();
    auto* rig = GameObject::Create("rig");
    // Far from the zone, so the rig's body can matter only through the wall attached to it.
    rig->transform()->SetPosition({50, 0, 0});
    rig->AddComponent<Rigidbody>()->isKinematic = true;
    StepOnce(host);
    EXPECT_TRUE(log.empty());
    wall->transform()->SetParent(rig->transform(), true);  // same place, now on a body
    StepOnce(host);
    EXPECT_EQ(log, (Log{"zone:enter:wall"}));
    log.clear();
    // Detached, the wall is static again. The pair ends with an exit because both colliders are
    // still enabled; only the rule that lets them touch has changed.
    wall->transform()->SetParent(nullptr, true);
    StepOnce(host);
    EXPECT_EQ(log, (Log{"zone:exit:wall"}));
    log.clear();
    // A body added, then destroyed, on the wall itself; switched off, it still carries the wall.
    auto* body = wall->AddComponent<Rigidbody>();
    body->isKinematic = true;
    // Disabling the body does not make the wall static, unlike destroying it below.
    body->set_enabled(false);
    StepOnce(host);
    EXPECT_EQ(log, (Log{"zone:enter:wall"}));
    log.clear();
    Destroy(body);
    // Flushes the Destroy first, so the next fixed step finds the wall without a body.
    host.Step(0);
    StepOnce(host);
    EXPECT_EQ(log, (Log{"zone:exit:wall"}));
}

TEST_F(PhysicsTest, CollidersLongAtRestStillMeetWhenOneMoves) {
    // Both sides sit still long enough to be counted as level furniture, then one moves.
    auto* zone = MakeZone("zone", {0, 0, 0});
    AddProbe(zone, log, "zone");
    auto* mover = MakeMover("mover", {0, 0, 30});
    for (int i = 0; i < 100; ++i) StepOnce(host);
    EXPECT_TRUE(log.empty());
    // The static side moves here; it has to be taken out of the resting set and compared with a
    // mover that has not moved itself.
    zone->transform()->SetPosition({0, 0, 30});
    StepOnce(host);
    EXPECT_EQ(log, (Log{"zone:enter:mover"}));
    log.clear();
    for (int i = 0; i < 100; ++i) StepOnce(host);
    // Resting pairs may be kept without a new test, but each fixed step must still report them.
    EXPECT_EQ(Count(log, "zone:stay:mover"), 100);
    log.clear();
    // Now the other side moves, after both have rested again.
    mover->transform()->SetPosition({0, 0, -30});
    StepOnce(host);
    EXPECT_EQ(log, (Log{"zone:exit:mover"}));
}

// A level big enough to be laid out afresh, at once when it is built and again when a batch of
// its pieces comes to rest after moving, still gives a mover running along it every enter and
// exit, and ray casts still find its pieces.
TEST_F(PhysicsTest, ABigLevelLaidOutAfreshStillMeetsEveryMover) {
    // Zones are 2 long and 4 apart, which leaves gaps of 2. A mover 1 across is clear of one zone
    // before it meets the next.
    constexpr int kZones = 300;
    std::vector<GameObject*> zones;
    for (int i = 0; i < kZones; ++i) {
        zones.push_back(MakeZone(("zone" + std::to_string(i)).c_str(), {0, 0, 4.0f * i}));
        // All share one tag, so one count covers the enters of the whole level.
        AddProbe(zones.back(), log, "zone");
    }
    auto* mover = MakeMover("mover", {0, 0, -10});
    auto run = [&](const char* stage) {
        log.clear();
        // Starts at -2, before the first touch at -1.5, and runs to 1200, past the last one at
        // 1197.5. Steps of 0.5 are exact in a float.
        for (float z = -2; z <= 4.0f * kZones; z += 0.5f) {
            mover->transform()->SetPosition({0, 0, z});
            StepOnce(host);
        }
        // Exactly one enter for each zone: a missed piece makes the count too low, a piece found
        // twice too high.
        EXPECT_EQ(Count(log, "zone:enter:mover"), kZones) << stage;
        EXPECT_EQ(Count(log, "zone:exit:mover"), kZones) << stage;
        // Parks the mover clear of the level, so a second run begins with no contact.
        mover->transform()->SetPosition({0, 0, -10});
        StepOnce(host);
    };
    run("built");

    // Every other piece moves sideways once and comes to rest; once at rest long enough they
    // rejoin the still pieces in one batch.
    for (int i = 0; i < kZones; i += 2) zones[i]->transform()->SetPosition({10, 0, 4.0f * i});
    for (int i = 0; i < 40; ++i) StepOnce(host);
    // Back in line so that the next run can meet all of them; the 40 steps after it let them come
    // to rest once more.
    for (int i = 0; i < kZones; i += 2) zones[i]->transform()->SetPosition({0, 0, 4.0f * i});
    for (int i = 0; i < 40; ++i) StepOnce(host);
    run("moved and at rest again");

    // Both ends and the middle: 0 and 150 were moved, 1 and 299 never were. The ray meets the top
    // at y = 1 after 4 units.
    for (int i : {0, 1, 150, 299}) {
        auto hit = Physics::Raycast(Ray{{0, 5, 4.0f * i}, Vector3::down()}, 10);
        ASSERT_TRUE(hit) << i;
        EXPECT_EQ(hit->collider->gameObject(), zones[i]);
    }
}

TEST_F(PhysicsTest, ScaleAndOffsetsShapeTheVolumes) {
    auto* zone = MakeZone("zone", {0, 0, 0});
    zone->transform()->SetLocalScale({4, 1, 1});  // half width 4 along x
    AddProbe(zone, log, "zone");
    // The sphere reaches in to 3.8, inside the half width of 4; at 4.6 it would reach only 4.1.
    auto* mover = MakeMover("mover", {4.3f, 0, 0}, 0.5f);
    StepOnce(host);
    EXPECT_EQ(Count(log, "zone:enter:mover"), 1);
    mover->transform()->SetPosition({4.6f, 0, 0});
    StepOnce(host);
    EXPECT_EQ(Count(log, "zone:exit:mover"), 1);
    // The offset puts the sphere's centre at 3.6 although its object stays at 4.6.
    mover->GetComponent<SphereCollider>()->center = {-1, 0, 0};
    StepOnce(host);
    EXPECT_EQ(Count(log, "zone:enter:mover"), 2);
    // Extents are half sizes in the world, so the scale of 4 shows in x and not in y.
    Bounds b = zone->GetComponent<Collider>()->bounds();
    EXPECT_FLOAT_EQ(b.extents.x, 4);
    EXPECT_FLOAT_EQ(b.extents.y, 1);
}

// ---- exact shapes ----

struct ShapeCase {
    const char* name;
    // Each builds one side on an empty object. The first side stays at the origin; the second is
    // moved to bAt.
    std::function<void(GameObject*)> a, b;
    Vector3 bAt;
    bool touching;
};

// Returns a builder that holds copies of its arguments, so a case table can keep it after this
// call ends.
std::function<void(GameObject*)> Box(Vector3 size, Vector3 euler = {}) {
    return [=](GameObject* g) {
        g->AddComponent<BoxCollider>()->size = size;
        g->transform()->SetEulerAngles(euler);
    };
}
std::function<void(GameObject*)> Ball(float r) {
    return [=](GameObject* g) { g->AddComponent<SphereCollider>()->radius = r; };
}
// The height includes both caps: radius 0.5 and height 4 leave a straight part of 1.5 either way.
// A direction of 0, 1 or 2 means x, y or z.
std::function<void(GameObject*)> Pill(float r, float h, int dir, Vector3 euler = {}) {
    return [=](GameObject* g) {
        auto* c = g->AddComponent<CapsuleCollider>();
        c->radius = r;
        c->height = h;
        c->direction = dir;
        g->transform()->SetEulerAngles(euler);
    };
}

TEST_F(PhysicsTest, OverlapTestsFollowTheRealShapes) {
    // Half the diagonal of a 2 by 2 box, which is how far it reaches along x once turned 45
    // degrees.
    const float diag = std::sqrt(2.0f);
    // Many rows sit just either side of contact. A ball of 0.5 at (1.4, 1.4) is 0.57 from the
    // box's corner, so it misses although their bounding boxes overlap.
    const std::vector<ShapeCase> cases = {
        {"boxes apart", Box({2, 2, 2}), Box({2, 2, 2}), {2.1f, 0, 0}, false},
        {"boxes touching", Box({2, 2, 2}), Box({2, 2, 2}), {1.99f, 0, 0}, true},
        // A box turned 45 degrees reaches sqrt(2) along x, but its AABB corner region is empty.
        {"turned box reaches further", Box({2, 2, 2}, {0, 45, 0}), Box({2, 2, 2}), {diag + 0.9f, 0, 0}, true},
        {"turned box corner gap", Box({2, 2, 2}, {0, 45, 0}), Ball(0.3f), {1.2f, 0, 1.2f}, false},
        {"sphere in box corner gap", Box({2, 2, 2}), Ball(0.5f), {1.4f, 1.4f, 0}, false},
        {"sphere on box face", Box({2, 2, 2}), Ball(0.5f), {1.45f, 0, 0}, true},
        {"spheres", Ball(1), Ball(1), {1.99f, 0, 0}, true},
        {"spheres apart", Ball(1), Ball(1), {2.01f, 0, 0}, false},
        {"capsule side", Pill(0.5f, 4, 1), Ball(0.5f), {0.99f, 1.4f, 0}, true},
        {"capsule over its cap", Pill(0.5f, 4, 1), Ball(0.5f), {0, 2.51f, 0}, false},
        {"capsule cap", Pill(0.5f, 4, 1), Ball(0.5f), {0, 2.49f, 0}, true},
        {"capsules crossed", Pill(0.5f, 4, 0), Pill(0.5f, 4, 2), {0, 0.99f, 0}, true},
        {"capsules parallel apart", Pill(0.5f, 4, 0), Pill(0.5f, 4, 0), {0, 1.01f, 0}, false},
        {"capsule against box edge", Pill(0.5f, 6, 2), Box({2, 2, 2}, {0, 45, 0}), {diag + 0.45f, 0, 0}, true},
        {"capsule beside box edge", Pill(0.5f, 6, 2), Box({2, 2, 2}, {0, 45, 0}), {diag + 0.55f, 0, 0}, false},
        // Turned 45 degrees about z, the capsule runs from (1.77, -1.77) to (-1.77, 1.77).
        {"tilted capsule reaches along its axis", Pill(0.5f, 6, 1, {0, 0, 45}), Box({1, 1, 1}), {-2.5f, 2.5f, 0}, true},
        {"tilted capsule misses box beside it", Pill(0.5f, 6, 1, {0, 0, 45}), Box({1, 1, 1}), {1, 1, 0}, false},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto* a = GameObject::Create("a");
        c.a(a);
        // One side must be a trigger, because a kinematic body makes no solid collision with a
        // static collider.
        a->GetComponent<Collider>()->isTrigger = true;
        auto* b = GameObject::Create("b");
        c.b(b);
        b->transform()->SetPosition(c.bAt);
        b->AddComponent<Rigidbody>()->isKinematic = true;
        AddProbe(a, log, "a");
        StepOnce(host);
        EXPECT_EQ(Count(log, "a:enter:b"), c.touching ? 1 : 0);
        Destroy(a);
        Destroy(b);
        // Removes both objects before the next row, or their shapes would touch those of later
        // rows.
        host.Step(0);
        log.clear();
    }
}

TEST_F(PhysicsTest, PairSearchFindsExactlyWhatAllPairsWould) {
    // A long strip (like a track) so that the sweep axis matters; then steps of small moves
    // (kept order repaired), a jump of everything (order rebuilt), colliders switched off and
    // made, and the strip turned across x.
    Random::InitState(7);
    // The two lists run in parallel, and an object's index also decides whether it is a trigger
    // and whether it has a body.
    std::vector<GameObject*> objs;
    std::vector<SphereCollider*> spheres;
    // Call it with i equal to the current size of the lists; allPairs works out the roles from the
    // index again.
    auto make = [&](int i) {
        auto* g = GameObject::Create("s");
        // The strip is 6 wide, 2 high and 200 long.
        g->transform()->SetPosition({Random::Range(-3.0f, 3.0f), Random::Range(-1.0f, 1.0f), Random::Range(0.0f, 200.0f)});
        auto* s = g->AddComponent<SphereCollider>();
        s->radius = Random::Range(0.2f, 1.0f);
        s->isTrigger = i % 3 == 0;
        if (i % 2 == 0) g->AddComponent<Rigidbody>()->isKinematic = true;
        objs.push_back(g);
        spheres.push_back(s);
    };
    for (int i = 0; i < 400; ++i) make(i);
    // The slow reference: tests each pair once by the rules for triggers and bodies and by exact
    // distance, without using the search under test.
    auto allPairs = [&] {
        std::size_t n = 0;
        for (std::size_t i = 0; i < objs.size(); ++i)
            for (std::size_t j = i + 1; j < objs.size(); ++j) {
                if (!spheres[i]->isActiveAndEnabled() || !spheres[j]->isActiveAndEnabled()) continue;
                bool trigger = i % 3 == 0 || j % 3 == 0;
                bool body = i % 2 == 0 || j % 2 == 0;
                if (!trigger || !body) continue;  // kinematic bodies make no collisions
                // The bounds' centre stands for the sphere's centre, and the plain radius is right
                // because nothing here is scaled.
                float d = Vector3::Distance(spheres[i]->bounds().center, spheres[j]->bounds().center);
                if (d <= spheres[i]->radius + spheres[j]->radius) ++n;
            }
        return n;
    };
    // Gives the number of pairs held after the last step, so step before comparing. The totals are
    // compared, not which pairs they are.
    auto pairs = [] { return World::Current()->GetSystem<PhysicsWorld>().contactPairCount(); };
    // Shift moves the objects together, while scale limits a random move of each one along each
    // axis.
    auto nudge = [&](Vector3 scale, Vector3 shift) {
        for (auto* g : objs)
            g->transform()->SetPosition(g->transform()->position() + shift +
                                        Vector3::Scale(scale, {Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f),
                                                               Random::Range(-1.0f, 1.0f)}));
    };
    StepOnce(host);
    const std::size_t first = allPairs();
    // Guards the test itself: with few or no pairs, equal counts would prove little.
    ASSERT_GT(first, 20u);
    EXPECT_EQ(pairs(), first);
    for (int step = 0; step < 5; ++step) {
        nudge({0.3f, 0.3f, 0.3f}, {});
        StepOnce(host);
        EXPECT_EQ(pairs(), allPairs()) << "small moves " << step;
    }
    // Moves of up to 100 along the strip leave little of the earlier order along z.
    nudge({0, 0, 100}, {});
    StepOnce(host);
    EXPECT_EQ(pairs(), allPairs()) << "jump";
    // A stride of 7 shares no factor with 2 or 3, so the disabled ones include triggers and
    // solids, with and without bodies.
    for (int i = 0; i < 400; i += 7) spheres[i]->set_enabled(false);
    // The indices go on from 400, as make requires.
    for (int i = 400; i < 450; ++i) make(i);
    StepOnce(host);
    EXPECT_EQ(pairs(), allPairs()) << "switched off and made";
    // Swapping x and z lays the strip along x, so an order kept along z no longer separates the
    // objects well.
    for (auto* g : objs) {
        Vector3 p = g->transform()->position();
        g->transform()->SetPosition({p.z, p.y, p.x});
    }
    StepOnce(host);
    EXPECT_EQ(pairs(), allPairs()) << "turned";
}

// ---- 2D ----

TEST_F(PhysicsTest, TwoDimensionalTriggersAndNoMixingWith3D) {
    auto* zone = GameObject::Create("zone2d");
    auto* box = zone->AddComponent<BoxCollider2D>();
    box->size = {2, 2};
    box->isTrigger = true;
    AddProbe(zone, log, "zone");
    auto* coin = GameObject::Create("coin");
    coin->AddComponent<CircleCollider2D>()->radius = 0.5f;
    // The 2D collider goes by the same Rigidbody type as the 3D ones.
    coin->AddComponent<Rigidbody>()->isKinematic = true;
    coin->transform()->SetPosition({1.4f, 0, 50});  // z plays no part in 2D
    // Lies in the middle of the 2D box; a line naming it would mean that the two dimensions had
    // been mixed.
    auto* ball = MakeMover("ball3d", {0, 0, 0});
    (void)ball;

    StepOnce(host);
    StepOnce(host);
    // The circle touches up to 1 + 0.5 = 1.5, so 1.4 was inside and 1.6 is out.
    coin->transform()->SetPosition({1.6f, 0, 0});
    StepOnce(host);
    EXPECT_EQ(log, (Log{"zone:enter2d:coin", "zone:stay2d:coin", "zone:exit2d:coin"}));

    // A box turned 45 degrees about z reaches sqrt(2) along x.
    zone->transform()->SetEulerAngles({0, 0, 45});
    log.clear();
    // The coin begins at x = 1.1, within the corner's reach of 1.41, so the turn alone brings them
    // together.
    StepOnce(host);
    EXPECT_EQ(log, (Log{"zone:enter2d:coin"}));
    // The coin covers this point too, and the box is the one returned. The point (1, 1) was a
    // corner of the box before the turn and is now outside it.
    EXPECT_EQ(Physics2D::OverlapPoint({1.3f, 0}), box);
    EXPECT_EQ(Physics2D::OverlapPoint({1.0f, 1.0f}), nullptr);
}

// Both dimensions keep their place in the physics world through one base: switching a collider
// off drops its pairs without an exit, on again enters again, and a destroyed one is dropped.
TEST_F(PhysicsTest, BothDimensionsLeaveAndRejoinThePhysicsWorldAlike) {
    struct Case {
        const char* what;
        // They return the common Component type, so the same steps can disable and destroy
        // colliders of either dimension.
        std::function<Component*(GameObject*)> addZone, addMover;
        const char* enter;
        const char* exit;
    };
    const std::vector<Case> cases = {
        {"3D", [](GameObject* g) -> Component* { auto* b = g->AddComponent<BoxCollider>(); b->isTrigger = true; return b; },
         [](GameObject* g) -> Component* { return g->AddComponent<SphereCollider>(); }, "zone:enter:mover", "zone:exit:mover"},
        {"2D", [](GameObject* g) -> Component* { auto* b = g->AddComponent<BoxCollider2D>(); b->isTrigger = true; return b; },
         [](GameObject* g) -> Component* { return g->AddComponent<CircleCollider2D>(); }, "zone:enter2d:mover", "zone:exit2d:mover"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* zone = GameObject::Create("zone");
        Component* zoneCollider = c.addZone(zone);
        AddProbe(zone, log, "zone");
        auto* mover = GameObject::Create("mover");
        Component* moverCollider = c.addMover(mover);
        mover->AddComponent<Rigidbody>()->isKinematic = true;
        StepOnce(host);
        EXPECT_EQ(Count(log, c.enter), 1);

        zoneCollider->set_enabled(false);
        // A whole step passes while it is off, so the pair is gone before the collider comes back.
        StepOnce(host);
        zoneCollider->set_enabled(true);
        StepOnce(host);
        EXPECT_EQ(Count(log, c.enter), 2);

        Destroy(moverCollider);
        for (int i = 0; i < 3; ++i) StepOnce(host);
        EXPECT_EQ(Count(log, c.exit), 0);
        // No leftover pair may keep the destroyed collider, even though nobody is told of an exit.
        EXPECT_EQ(host.world().GetSystem<PhysicsWorld>().contactPairCount(), 0u);
        Destroy(zone);
        Destroy(mover);
        host.Step(0);
        log.clear();
    }
}

// ---- layers ----

TEST_F(PhysicsTest, LayerMatrixKeepsIgnoredLayersApart) {
    auto* zone = MakeZone("zone", {0, 0, 0});
    zone->layer = 8;
    AddProbe(zone, log, "zone");
    auto* mover = MakeMover("mover", {0, 0, 0});
    mover->layer = 9;

    // Set as (9, 8) and cleared below as (8, 9): the matrix is symmetric, so the order of the two
    // layers does not matter.
    Physics::IgnoreLayerCollision(9, 8, true);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(8, 9));
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 8));
    // The objects overlap throughout, so only the matrix can keep them silent.
    StepOnce(host);
    EXPECT_TRUE(log.empty());

    Physics::IgnoreLayerCollision(8, 9, false);
    // The change is seen at the next step without either object moving.
    StepOnce(host);
    EXPECT_EQ(log, (Log{"zone:enter:mover"}));

    // Moving onto an ignored layer ends the contact like leaving the volume.
    Physics::IgnoreLayerCollision(8, 10, true);
    mover->layer = 10;
    // Both colliders are still enabled, so the end of the contact is reported, unlike a
    // switch-off.
    StepOnce(host);
    EXPECT_EQ(Count(log, "zone:exit:mover"), 1);

    LogCapture capture;
    // Valid layers end at 31. The call logs the problem instead of throwing.
    Physics::IgnoreLayerCollision(8, 32, true);
    EXPECT_TRUE(capture.contains("Layer numbers must be between 0 and 31"));
}

// ---- what the broad phase keeps a copy of ----

TEST_F(PhysicsTest, AChangeBetweenStepsToAColliderAtRestIsSeenAtTheNextStep) {
    struct Case {
        const char* what;
        std::function<void(GameObject* zone)> change;
        // An exit where the pair stops being allowed to touch, nothing at all where a side is
        // switched off or destroyed.
        Log next;  // what the step after the change delivers
    };
    const std::vector<Case> cases = {
        {"nothing", [](GameObject*) {}, {"mover:stay:zone"}},
        {"trigger flag cleared", [](GameObject* z) { z->GetComponent<Collider>()->isTrigger = false; }, {"mover:exit:zone"}},
        {"layer moved onto an ignored one", [](GameObject* z) { z->layer = 12; }, {"mover:exit:zone"}},
        {"collider disabled", [](GameObject* z) { z->GetComponent<Collider>()->set_enabled(false); }, {}},
        {"object deactivated", [](GameObject* z) { z->SetActive(false); }, {}},
        {"collider destroyed", [](GameObject* z) { Destroy(z->GetComponent<Collider>()); }, {}},
        {"object destroyed", [](GameObject* z) { Destroy(z); }, {}},
    };
    // The mover stays on layer 0, so putting a zone on layer 12 parts the two. Set once, it holds
    // for the whole table.
    Physics::IgnoreLayerCollision(12, 0, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* zone = MakeZone("zone", {0, 0, 0});
        auto* mover = MakeMover("mover", {0, 0, 0});
        AddProbe(mover, log, "mover");
        // Long enough for the zone to settle among the colliders at rest.
        for (int i = 0; i < 40; ++i) StepOnce(host);
        // The mover must have entered just once, which shows that settling did not restart the
        // contact.
        ASSERT_EQ(Count(log, "mover:enter:zone"), 1);
        log.clear();
        // Some changes destroy the zone during the step, after which the pointer must not be used.
        // The id can still be asked and resolves to null.
        const ObjectId zoneId = zone->id();
        c.change(zone);
        StepOnce(host);
        // The first row is the control: with no change the contact goes on with a stay.
        EXPECT_EQ(log, c.next);
        if (Object* z = ObjectRegistry::Resolve(zoneId)) Destroy(z);
        Destroy(mover);
        host.Step(0);
        log.clear();
    }
}

TEST_F(PhysicsTest, TriggerFlagAndLayerSetBackTouchAgainAtTheNextStep) {
    Physics::IgnoreLayerCollision(12, 0, true);
    for (bool is2D : {false, true}) {
        SCOPED_TRACE(is2D ? "2D" : "3D");
        auto* zone = GameObject::Create("zone");
        // The casts give both branches the base type, which holds the trigger flag for either
        // dimension.
        ColliderCore* zoneCollider = is2D ? static_cast<ColliderCore*>(zone->AddComponent<BoxCollider2D>())
                                          : static_cast<ColliderCore*>(zone->AddComponent<BoxCollider>());
        // Two things keep the pair apart at first: the layer, and the solid zone against a
        // kinematic body. They are lifted one at a time.
        zone->layer = 12;
        auto* mover = GameObject::Create("mover");
        if (is2D)
            mover->AddComponent<CircleCollider2D>();
        else
            mover->AddComponent<SphereCollider>();
        mover->AddComponent<Rigidbody>()->isKinematic = true;
        AddProbe(mover, log, "mover");
        StepOnce(host);
        zoneCollider->isTrigger = true;
        StepOnce(host);
        EXPECT_TRUE(log.empty()) << "still on an ignored layer";
        // Both obstacles are gone now, so the next step must enter even though neither object has
        // moved since it was made.
        zone->layer = 0;
        StepOnce(host);
        EXPECT_EQ(log, (Log{is2D ? "mover:enter2d:zone" : "mover:enter:zone"}));
        Destroy(zone);
        Destroy(mover);
        host.Step(0);
        log.clear();
    }
}

TEST_F(PhysicsTest, AReceiverAddedToAnObjectThatHadNoneHearsItsContacts) {
    // The mover is made first, so it hears each contact before the zone does.
    auto* mover = MakeMover("mover", {0, 0, 0});
    // Starts with no component that hears contacts, so anything remembered about that must be
    // renewed when one is added.
    auto* zone = MakeZone("zone", {0, 0, 0});
    auto* probe = AddProbe(mover, log, "mover");
    StepOnce(host);
    AddProbe(zone, log, "zone");  // between steps
    StepOnce(host);
    // The zone missed the enter and is not sent one late; it joins with the stay.
    EXPECT_EQ(log, (Log{"mover:enter:zone", "mover:stay:zone", "zone:stay:mover"}));

    // And one added by the other side's handler hears the very contact that handler heard.
    auto* second = MakeZone("second", {0, 0, 0});
    probe->onEnter = [&](Collider* other) {
        // Adds the receiver in the middle of delivery, so the receivers of the second side must be
        // looked up after the first side's handlers have run.
        if (other->gameObject() == second) AddProbe(second, log, "second");
    };
    log.clear();
    StepOnce(host);
    EXPECT_EQ(log, (Log{"mover:stay:zone", "zone:stay:mover", "mover:enter:second", "second:enter:mover"}));
}

TEST_F(PhysicsTest, AColliderSwitchedOnWhileItsObjectWentOffAgainTouchesOnlyOnceActive) {
    // Its object goes off again from the enable callback of a component before it, so the
    // collider joins the physics world while its object is inactive.
    struct OffOnce : Component {
        // Keeps the callback quiet while the objects are set up and makes it act once, so the last
        // SetActive(true) can succeed.
        bool armed = false;
        void OnEnable() override {
            if (!armed) return;
            armed = false;
            gameObject()->SetActive(false);
        }
    };
    auto* zone = GameObject::Create("zone");
    // Must be added before the collider so that its enable callback runs first.
    auto* off = zone->AddComponent<OffOnce>();
    zone->AddComponent<BoxCollider>()->isTrigger = true;
    auto* mover = MakeMover("mover", {0, 0, 0});
    AddProbe(mover, log, "mover");
    zone->SetActive(false);
    off->armed = true;
    zone->SetActive(true);
    // Confirms that the callback did switch the object off again; otherwise the silence below
    // would prove nothing.
    ASSERT_FALSE(zone->activeInHierarchy());
    StepOnce(host);
    EXPECT_TRUE(log.empty());
    zone->SetActive(true);
    StepOnce(host);
    // An enter at this point shows that the collider was not lost for having joined while
    // inactive.
    EXPECT_EQ(log, (Log{"mover:enter:zone"}));
}

// ---- bodies ----

TEST_F(PhysicsTest, GravityMovesDynamicBodiesOnly) {
    // The bodies have no colliders, so nothing but gravity can act on them.
    auto make = [](const char* name, bool kinematic, bool gravity) {
        auto* g = GameObject::Create(name);
        auto* rb = g->AddComponent<Rigidbody>();
        rb->isKinematic = kinematic;
        rb->useGravity = gravity;
        return rb;
    };
    auto* falling = make("falling", false, true);
    auto* floating = make("floating", false, false);
    auto* kinematic = make("kinematic", true, true);
    for (int i = 0; i < 50; ++i) StepOnce(host);  // one second
    // Fifty steps of 0.02 are one second, so the speed equals the gravity constant.
    EXPECT_NEAR(falling->velocity().y, -9.81f, 1e-3f);
    // v grows by g*dt each step before it moves the body: y = -g dt^2 (1 + ... + 50).
    EXPECT_NEAR(falling->transform()->position().y, -9.81f * 0.02f * 0.02f * (50 * 51 / 2), 1e-3f);
    EXPECT_EQ(floating->transform()->position(), Vector3::zero());
    EXPECT_EQ(kinematic->transform()->position(), Vector3::zero());
    EXPECT_EQ(kinematic->velocity(), Vector3::zero());

    // A kinematic body made dynamic again starts to fall.
    kinematic->isKinematic = false;
    // One step is enough, because the velocity grows before the body is moved.
    StepOnce(host);
    EXPECT_LT(kinematic->transform()->position().y, 0);
}

TEST_F(PhysicsTest, ForceModes) {
    struct Case {
        ForceMode mode;
        float mass;
        float velocityAfterOneStep;  // force 10 along x, step 0.02
    };
    // With mass 2 the speeds are 0.1, 0.2, 5 and 10: the first two are spread over the step's
    // time, and just Force and Impulse divide by the mass.
    const std::vector<Case> cases = {
        {ForceMode::Force, 2, 10.0f / 2 * 0.02f},
        {ForceMode::Acceleration, 2, 10.0f * 0.02f},
        {ForceMode::Impulse, 2, 10.0f / 2},
        {ForceMode::VelocityChange, 2, 10.0f},
    };
    for (const Case& c : cases) {
        auto* rb = GameObject::Create("b")->AddComponent<Rigidbody>();
        rb->useGravity = false;
        rb->mass = c.mass;
        // Queued outside a step and read after the next one, whatever the mode.
        rb->AddForce({10, 0, 0}, c.mode);
        StepOnce(host);
        EXPECT_NEAR(rb->velocity().x, c.velocityAfterOneStep, 1e-5f) << static_cast<int>(c.mode);
        StepOnce(host);  // a force acts for one step only
        EXPECT_NEAR(rb->velocity().x, c.velocityAfterOneStep, 1e-5f) << static_cast<int>(c.mode);
    }
    auto* kin = GameObject::Create("k")->AddComponent<Rigidbody>();
    kin->isKinematic = true;
    // A kinematic body drops the force, even in the mode that ignores mass.
    kin->AddForce({10, 0, 0}, ForceMode::VelocityChange);
    EXPECT_EQ(kin->velocity(), Vector3::zero());
}

TEST_F(PhysicsTest, ConstraintsHoldFrozenAxes) {
    using RC = RigidbodyConstraints;
    auto* rb = GameObject::Create("b")->AddComponent<Rigidbody>();
    // Freezing y has to hold against both the velocity of 5 set below and gravity.
    rb->constraints = RC::FreezePositionY | RC::FreezeRotation;
    rb->set_velocity({1, 5, 2});
    rb->set_angularVelocity({1, 2, 3});
    for (int i = 0; i < 10; ++i) StepOnce(host);
    Vector3 p = rb->transform()->position();
    // Ten steps are 0.2 seconds, so speeds of 1 and 2 give 0.2 and 0.4.
    EXPECT_NEAR(p.x, 0.2f, 1e-5f);
    EXPECT_FLOAT_EQ(p.y, 0);
    EXPECT_NEAR(p.z, 0.4f, 1e-5f);
    EXPECT_EQ(rb->transform()->rotation(), Quaternion::identity());

    // Freed, it falls and spins (the spider hurdle frees the player this way).
    rb->constraints = RC::None;
    rb->set_angularVelocity({0, 1, 0});
    StepOnce(host);
    EXPECT_LT(rb->transform()->position().y, 0);
    // One radian a second for 0.02 seconds is 0.02 radians, about 1.15 degrees.
    EXPECT_NEAR(rb->transform()->eulerAngles().y, 0.02f * Mathf::Rad2Deg, 1e-3f);

    // The body still has speed from the step before; the freeze must keep it from moving at all.
    rb->constraints = RC::FreezeAll;
    Vector3 held = rb->transform()->position();
    StepOnce(host);
    EXPECT_EQ(rb->transform()->position(), held);
    // Combined flags contain their single axes, and the position group does not contain rotation
    // axes.
    EXPECT_TRUE(HasFlag(RC::FreezeAll, RC::FreezePositionZ));
    EXPECT_FALSE(HasFlag(RC::FreezePosition, RC::FreezeRotationX));
}

TEST_F(PhysicsTest, RemovingTheBodyStopsItsMotion) {
    auto* go = GameObject::Create("b");
    auto* rb = go->AddComponent<Rigidbody>();
    // Sets the body falling, so there is motion that could carry on.
    StepOnce(host);
    Destroy(rb);
    StepOnce(host);
    // Read after a whole frame has passed since the Destroy, because the body is removed at a
    // frame's end.
    float y = go->transform()->position().y;
    for (int i = 0; i < 5; ++i) StepOnce(host);
    EXPECT_EQ(go->transform()->position().y, y);
    EXPECT_EQ(go->GetComponent<Rigidbody>(), nullptr);
}

TEST_F(PhysicsTest, SolidContactRaisesCollisionEnterOnceAndAgainAfterParting) {
    auto* floor = GameObject::Create("floor");
    floor->AddComponent<BoxCollider>()->size = {10, 1, 10};
    AddProbe(floor, log, "floor");
    auto* ball = GameObject::Create("ball");
    ball->AddComponent<SphereCollider>()->radius = 0.5f;
    auto* rb = ball->AddComponent<Rigidbody>();
    // Keeps the ball exactly where the test puts it, so contacts change only with the moves below.
    rb->useGravity = false;
    auto* probe = AddProbe(ball, log, "ball");
    Collision seen;
    // Copies the details out, because they are checked after the callback has returned.
    probe->onCollision = [&](const Collision& c) { seen = c; };
    // The ball's bottom is at 0.4, which sinks it 0.1 into the floor.
    ball->transform()->SetPosition({0, 0.9f, 0});
    for (int i = 0; i < 5; ++i) StepOnce(host);
    // Five steps give one line for each side: the collision is announced when it begins, not again
    // while it lasts.
    EXPECT_EQ(log, (Log{"floor:collision:ball", "ball:collision:floor"}));
    // The ball's own callback filled this in, so it describes the floor.
    EXPECT_EQ(seen.gameObject, floor);
    EXPECT_EQ(seen.collider, floor->GetComponent<Collider>());
    EXPECT_NEAR(seen.point.y, 0.45f, 1e-4f);  // midway between the floor top (0.5) and the ball bottom (0.4)

    ball->transform()->SetPosition({0, 3, 0});
    // A step while apart ends the contact; without it the return would count as the same one.
    StepOnce(host);
    ball->transform()->SetPosition({0, 0.9f, 0});
    StepOnce(host);
    EXPECT_EQ(Count(log, "ball:collision:floor"), 2);

    // Kinematic against static: no collision, as in the engine.
    rb->isKinematic = true;
    // Parts them first, so that coming back would be a new contact if one were allowed.
    ball->transform()->SetPosition({0, 3, 0});
    StepOnce(host);
    ball->transform()->SetPosition({0, 0.9f, 0});
    StepOnce(host);
    EXPECT_EQ(Count(log, "ball:collision:floor"), 2);
}

TEST_F(PhysicsTest, BulletFlyingInThePhysicsStepReturnsAtFirstContact) {
    struct Bullet : Component {
        int hits = 0;
        // Sets the speed again before each step, as a self-propelled bullet does.
        void FixedUpdate() override { GetComponent<Rigidbody>()->set_velocity({0, 0, 50}); }
        void OnTriggerEnter(Collider*) override {
            ++hits;
            // Switches itself off inside the handler, which has to stop both its flight and
            // further hits.
            gameObject()->SetActive(false);
        }
    };
    auto* wall = GameObject::Create("wall");
    wall->transform()->SetPosition({0, 0, 10});
    wall->AddComponent<BoxCollider>()->size = {4, 4, 0.5f};
    auto* bullet = GameObject::Create("bullet");
    bullet->AddComponent<SphereCollider>()->radius = 0.2f;
    bullet->GetComponent<SphereCollider>()->isTrigger = true;
    bullet->AddComponent<Rigidbody>()->useGravity = false;
    auto* b = bullet->AddComponent<Bullet>();
    // At 50 a second each step covers 1 unit, so 20 steps would carry it well past the wall if it
    // were not stopped.
    for (int i = 0; i < 20; ++i) StepOnce(host);
    // At z = 9 the bullet reaches 9.2, short of the wall's face at 9.75, so the tenth step makes
    // the first hit.
    EXPECT_EQ(b->hits, 1);
    EXPECT_FALSE(bullet->activeSelf());
    // One unit a step; it first reaches the wall's face (9.75 - 0.2) at z = 10.
    EXPECT_NEAR(bullet->transform()->position().z, 10.0f, 1e-4f);
}

// ---- ray casts ----

struct RaycastTest : PhysicsTest {
    // The rotation is set after the shape is built and replaces one given to the builder. No body
    // is added, since ray casts hit static colliders too.
    GameObject* Place(const char* name, Vector3 at, std::function<void(GameObject*)> shape, Vector3 euler = {}) {
        auto* g = GameObject::Create(name);
        shape(g);
        g->transform()->SetPosition(at);
        g->transform()->SetEulerAngles(euler);
        return g;
    }
};

TEST_F(RaycastTest, HitsTheRealShapes) {
    // Box turned 30 degrees about y: the ray meets its turned face, not its bounding box.
    auto* box = Place("box", {0, 0, 5}, Box({2, 2, 2}), {0, 30, 0});
    // No step has run yet: a ray cast sees colliders as soon as they are made.
    auto hit = Physics::Raycast({{0, 0, 0}, {0, 0, 1}});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, box->GetComponent<Collider>());
    // Comes to 5 - 1 / cos 30 = 3.845. The bounding box would have been met earlier, at 3.634.
    EXPECT_NEAR(hit->distance, (-1 + 5 * std::cos(30 * Mathf::Deg2Rad)) / std::cos(30 * Mathf::Deg2Rad), 1e-4f);
    // The face that looked along -z has turned with the box, to (-sin 30, 0, -cos 30).
    EXPECT_NEAR(hit->normal.x, -0.5f, 1e-4f);
    EXPECT_NEAR(hit->normal.z, -std::cos(30 * Mathf::Deg2Rad), 1e-4f);
    EXPECT_NEAR(hit->point.z, hit->distance, 1e-4f);

    auto* ball = Place("ball", {0, 0, 20}, Ball(0.5f));
    ball->transform()->SetLocalScale({4, 1, 1});  // radius scales by the largest axis: 2
    hit = Physics::Raycast({{0, 10, 20}, {0, -1, 0}});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, ball->GetComponent<Collider>());
    // From y = 10 down to the top of the sphere at 2.
    EXPECT_NEAR(hit->distance, 8, 1e-4f);
    EXPECT_NEAR(hit->normal.y, 1, 1e-4f);

    auto* pill = Place("pill", {30, 0, 0}, Pill(0.5f, 4, 1));
    // At y = 1 the ray meets the straight part, which ends at 1.5, so the distance is 10 less the
    // radius.
    hit = Physics::Raycast({{20, 1, 0}, {1, 0, 0}});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, pill->GetComponent<Collider>());
    EXPECT_NEAR(hit->distance, 9.5f, 1e-4f);
    EXPECT_NEAR(hit->normal.x, -1, 1e-4f);
    hit = Physics::Raycast({{30, 10, 0}, {0, -1, 0}});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 8, 1e-4f);  // top of the cap at y = 2
    EXPECT_NEAR(hit->normal.y, 1, 1e-4f);
    // Past the cylinder's side but inside its bounding box corner: a miss.
    EXPECT_FALSE(Physics::Raycast({{30.45f, 10, 0.45f}, {0, -1, 0}}));
}

TEST_F(RaycastTest, NearestWinsAndMissesMiss) {
    // Their front faces lie at z = 4.5 and 9.5.
    auto* near = Place("near", {0, 0, 5}, Box({1, 1, 1}));
    auto* far = Place("far", {0, 0, 10}, Box({1, 1, 1}));
    EXPECT_EQ(Physics::Raycast({{0, 0, 0}, {0, 0, 1}})->collider, near->GetComponent<Collider>());
    // From the other end the object called far is the nearer one, so distance decides and not
    // creation order.
    EXPECT_EQ(Physics::Raycast({{0, 0, 20}, {0, 0, -1}})->collider, far->GetComponent<Collider>());
    EXPECT_FALSE(Physics::Raycast({{0, 0, 0}, {0, 0, -1}}));        // pointing away
    EXPECT_FALSE(Physics::Raycast({{0, 0, 0}, {0, 0, 1}}, 4.0f));   // too short
    // The limit is in world units, so the face at 4.5 is within 4.6 whatever the length of the
    // direction.
    EXPECT_TRUE(Physics::Raycast({{0, 0, 0}, {0, 0, 3}}, 4.6f));    // direction made unit
    EXPECT_FALSE(Physics::Raycast({{0, 3, 0}, {0, 0, 1}}));         // passes above
    // Starting inside a collider does not hit it.
    EXPECT_EQ(Physics::Raycast({{0, 0, 5}, {0, 0, 1}})->collider, far->GetComponent<Collider>());
    // Disabled colliders and inactive objects drop out at once, with no step between.
    near->GetComponent<Collider>()->set_enabled(false);
    EXPECT_EQ(Physics::Raycast({{0, 0, 0}, {0, 0, 1}})->collider, far->GetComponent<Collider>());
    far->SetActive(false);
    EXPECT_FALSE(Physics::Raycast({{0, 0, 0}, {0, 0, 1}}));
}

TEST_F(RaycastTest, SeesMovesAndShapeChangesMadeSinceTheLastStep) {
    auto* box = Place("box", {0, 0, 0}, Box({1, 1, 1}));
    StepOnce(host);
    // One ray over the box's first place and one over its next.
    const Ray down{{0, 10, 0}, {0, -1, 0}}, downAt10{{10, 10, 0}, {0, -1, 0}};
    ASSERT_TRUE(Physics::Raycast(down));
    box->transform()->SetPosition({10, 0, 0});
    // Nothing has stepped since the move, so the query itself must bring the stored bounds up to
    // date.
    EXPECT_FALSE(Physics::Raycast(down));
    ASSERT_TRUE(Physics::Raycast(downAt10));
    EXPECT_NEAR(Physics::Raycast(downAt10)->distance, 9.5f, 1e-4f);
    box->GetComponent<BoxCollider>()->size = {1, 5, 1};
    // A height of 5 puts the top at 2.5, and 10 - 2.5 is 7.5.
    EXPECT_NEAR(Physics::Raycast(downAt10)->distance, 7.5f, 1e-4f);
}

TEST_F(RaycastTest, LayerMaskAndTriggers) {
    auto* zone = Place("zone", {0, 0, 5}, Box({1, 1, 1}));
    zone->GetComponent<Collider>()->isTrigger = true;
    auto* wall = Place("wall", {0, 0, 10}, Box({1, 1, 1}));
    wall->layer = 8;
    const Ray ray{{0, 0, 0}, {0, 0, 1}};
    EXPECT_EQ(Physics::Raycast(ray)->collider, zone->GetComponent<Collider>());  // triggers hit by default
    // Ignoring triggers lets the ray pass through the nearer zone and go on to the wall.
    EXPECT_EQ(Physics::Raycast(ray, Mathf::Infinity, Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore)
                  ->collider,
              wall->GetComponent<Collider>());
    // A mask has one bit for each layer; 1 << 8 picks the wall's layer alone.
    EXPECT_FALSE(Physics::Raycast(ray, Mathf::Infinity, 1 << 8, QueryTriggerInteraction::Ignore) == std::nullopt);
    // Leaves out the wall by its layer and the zone as a trigger, so nothing remains to hit.
    EXPECT_FALSE(Physics::Raycast(ray, Mathf::Infinity, ~(1 << 8), QueryTriggerInteraction::Ignore));
    // Triggers count here, but the zone is on layer 0 and the mask skips it.
    EXPECT_EQ(Physics::Raycast(ray, Mathf::Infinity, 1 << 8)->collider, wall->GetComponent<Collider>());
    wall->layer = 2;  // the ignore-ray-cast layer is left out of the default mask
    EXPECT_FALSE(Physics::Raycast(ray, Mathf::Infinity, Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore));
    // The same ray hits once the mask includes that layer, so the wall was left out by the mask
    // alone.
    EXPECT_TRUE(Physics::Raycast(ray, Mathf::Infinity, Physics::AllLayers, QueryTriggerInteraction::Ignore));
}

}  // namespace
