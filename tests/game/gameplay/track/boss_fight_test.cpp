/*
 * Tests the boss fight from its two sides: the boss, which loses health, pays coins and completes
 * the level when it falls, and the fight area, which stops the player and turns taps into
 * projectiles. Contacts and damage are made by direct calls, and the host is then advanced so that
 * animations and timers can run. The two sides are checked apart: no test needs a projectile to
 * reach the boss. Each test calls Build() first, apart from setting the boss's health, which has
 * to be chosen before it.
 */
#include "game/gameplay/track/boss_fight.hpp"

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "game/gameplay/level/currency_manager.hpp"
#include "game/gameplay/player/health_ui_handler.hpp"
#include "game/gameplay/track/end_point.hpp"
#include "platform/log.hpp"
#include "platform/prefs.hpp"
#include "platform/resources.hpp"
#include "platform/time.hpp"
#include "track_fixture.hpp"

namespace {

using namespace platform;
using track_test::TrackScene;

// A marker without behaviour: the projectile template carries it, so Projectiles() can count the
// thrown objects by type.
class Shot : public Component {};

// The player's run with a boss at the end: the fight area in front, the boss behind it.
class BossFight : public TrackScene {
protected:
    Marrowind::CurrencyManager* wallet = nullptr;
    FightAi* boss = nullptr;
    FightArea* area = nullptr;
    Collider* bossTrigger = nullptr;
    Collider* areaTrigger = nullptr;
    HealthUIHandler* badge = nullptr;
    ParticleSystem* hit = nullptr;
    Animator* bossAnimator = nullptr;
    Animator* alert = nullptr;
    GameObject* model = nullptr;
    GameObject* tap = nullptr;
    EndPointUpdater* endPoint = nullptr;
    // Build() copies this into the boss, so a test that wants another value must set it before
    // calling Build().
    int health = 100;

    void SetUp() override {
        TrackScene::SetUp();
        sound->bossFight = AudioClip::Create("bossFight", 0.3f);
        // Has to be registered before Build(), which looks the template up under the same name and
        // hands it to the fight area.
        Templates::Register("Boss/Projectile", [] {
            GameObject* go = GameObject::Create("BossProjectile");
            go->AddComponent<Shot>();
            return go;
        });
    }

    void Build() {
        {
            // The pieces refer to each other, so all of them are created and wired inside one
            // scope, and the first Step comes when no reference is left to fill.
            BuildScope scope;
            auto* counter = GameObject::Create("CoinCounter")->AddComponent<Text>();
            counter->text = "0";
            wallet = GameObject::Create("CurrencyManager")->AddComponent<Marrowind::CurrencyManager>();
            wallet->coinText = counter;
            boss = Piece<FightAi>("Boss", &bossTrigger);
            boss->Health = health;
            model = GameObject::Create("Visual", boss->transform());
            boss->visual = model;
            hit = GameObject::Create("Hit", boss->transform())->AddComponent<ParticleSystem>();
            // Without this the effect could play on its own, and playCount() would no longer count
            // hits alone.
            hit->playOnAwake = false;
            boss->hit = hit;
            bossAnimator = boss->gameObject()->AddComponent<Animator>(AnimatorController::TriggerPerState("Boss", {"Idle", "Hit"}));
            boss->animator = bossAnimator;
            badge = GameObject::Create("Badge", boss->transform())->AddComponent<HealthUIHandler>();
            badge->levelTextCount = GameObject::Create("Number", badge->transform())->AddComponent<Text>();
            boss->aiHealthSystem.healthUiHandler = badge;

            endPoint = GameObject::Create("EndPoint")->AddComponent<EndPointUpdater>();
            area = Piece<FightArea>("FightArea", &areaTrigger);
            area->particalprefeb = Templates::Find("Boss/Projectile");
            area->hitPoint = boss->transform();
            alert = area->gameObject()->AddComponent<Animator>(AnimatorController::TriggerPerState("Area", {"Idle", "Alert"}));
            area->animator = alert;
            tap = GameObject::Create("Tap");
            // Starts hidden, so finding it active later proves that the fight area showed it.
            tap->SetActive(false);
            area->tap = tap;
            area->endPointUpdater = endPoint;
        }
        host.Step();
        Play();
    }
    int Coins() const { return wallet->CollectedCoins; }
    // Inactive objects are included, so a count of zero means the projectiles are gone and not
    // merely hidden.
    int Projectiles() const {
        return static_cast<int>(FindObjectsOfType<Shot>(true).size());
    }
    // Press and release fall in separate frames, so each is seen by an update of its own; a tap
    // therefore costs two frames.
    void TapScreen() {
        host.PointerDown({500, 500});
        host.Step();
        host.PointerUp({500, 500});
        host.Step();
    }
    std::string BadgeText() const { return badge->levelTextCount->text; }
};

TEST_F(BossFight, AHundredHealthFallsOnTheFifthHitAndPaysFiveEach) {
    Build();
    for (int i = 1; i <= 4; ++i) {
        boss->OnTriggerEnter(collider);
        host.RunSeconds(0.5f);
        EXPECT_FALSE(boss->IsDestroyed()) << i;
    }
    // A contact takes 20 health: 100 - 4 x 20 = 20, which leaves the boss standing for exactly one
    // more hit.
    EXPECT_EQ(BadgeText(), "20");
    EXPECT_EQ(levelCompletes, 0);
    boss->OnTriggerEnter(collider);
    // Defeat, completion, payment and the disabled trigger are all in place when the fifth contact
    // returns. Only the model needs time: it shrinks to nothing and sinks to -70 during the
    // following wait.
    EXPECT_TRUE(boss->IsDestroyed());
    EXPECT_EQ(levelCompletes, 1);
    EXPECT_EQ(Coins(), 25);
    EXPECT_FALSE(bossTrigger->enabled());
    host.RunSeconds(2.5f);
    EXPECT_NEAR(model->transform()->localScale().x, 0.0f, 1e-4f);
    EXPECT_NEAR(model->transform()->localPosition().y, -70.0f, 1e-3f);
}

// Both hits land in the same frame. Each takes its 20 health (100 to 60) and pays 5 coins, but
// DoRestart is set while the first pop runs and holds back a second sound and particle burst. Once
// the pop has ended the flag clears, and the next hit is heard again.
TEST_F(BossFight, HitsDuringOnePopTakeHealthAndPayButPopOnce) {
    Build();
    boss->Damage(20, Vector3::zero());
    boss->Damage(20, Vector3::zero());
    EXPECT_EQ(Coins(), 10);
    EXPECT_EQ(BadgeText(), "60");
    EXPECT_EQ(Sounds("bossFight"), 1);
    EXPECT_EQ(hit->playCount(), 1);
    EXPECT_TRUE(boss->DoRestart);
    host.RunSeconds(1);
    EXPECT_FALSE(boss->DoRestart);
    EXPECT_NEAR(model->transform()->localScale().x, 1.0f, 1e-4f);
    boss->Damage(20, Vector3::zero());
    EXPECT_EQ(Sounds("bossFight"), 2);
}

TEST_F(BossFight, DamageToADefeatedBossIsNotTakenAndPaysNothing) {
    health = 30;
    Build();
    int defeats = 0;
    FightAi::OnBossDefeated.Subscribe(area, [&](FightAi*) { ++defeats; });
    boss->Damage(20, Vector3::zero());
    // Only 10 health is left for this hit of 20, yet it pays the full 5 coins: payment goes by
    // hits, not by health removed.
    boss->Damage(20, Vector3::zero());
    ASSERT_TRUE(boss->IsDestroyed());
    EXPECT_EQ(Coins(), 10);  // 5 x ceil(30 / 20)
    // Both ways in are tried, the direct call and the contact, as each could pay or complete the
    // level a second time.
    boss->Damage(20, Vector3::zero());
    boss->OnTriggerEnter(collider);
    EXPECT_EQ(Coins(), 10);
    EXPECT_EQ(levelCompletes, 1);
    EXPECT_EQ(defeats, 1);
}

TEST_F(BossFight, EnteringStopsTheRunAndTapsThrowUntilTheLevelIsComplete) {
    Build();
    TapScreen();  // before the player arrives
    EXPECT_EQ(Projectiles(), 0);

    // The contact itself switches shooting on, changes both animators and makes the body
    // kinematic, all before the next frame. The follower is gone after one Step, and the tap
    // prompt waits until the player has grown to 2.2.
    area->OnTriggerEnter(collider);
    EXPECT_TRUE(area->canShoot);
    EXPECT_TRUE(alert->IsInState("Alert"));
    EXPECT_TRUE(rig->IsInState("Fight"));
    EXPECT_TRUE(body->isKinematic);
    EXPECT_EQ(EndPointUpdater::Track(), 1);  // stored at once, won or not
    host.Step();
    EXPECT_EQ(controller->splineMove.get(), nullptr);  // the run stops where it stands
    EXPECT_FALSE(tap->activeSelf());
    host.RunSeconds(1.1f);
    EXPECT_NEAR(controller->transform()->localScale().x, 2.2f, 1e-4f);
    EXPECT_TRUE(tap->activeSelf());

    TapScreen();
    EXPECT_EQ(Projectiles(), 1);
    EXPECT_FALSE(tap->activeSelf());
    host.RunSeconds(1.2f);
    EXPECT_EQ(Projectiles(), 0);  // each lives one second

    // The boss still has full health here: the state change alone ends the shooting, whoever
    // caused it.
    GameManagers::changeGameState.Invoke(GameState::Complete);
    TapScreen();
    EXPECT_EQ(Projectiles(), 0);
}

TEST_F(BossFight, ASecondEntryRunsNothingAgain) {
    Build();
    int started = 0;
    FightArea::OnFightStarted.Subscribe(area, [&](FightArea*) { ++started; });
    area->OnTriggerEnter(collider);
    host.RunSeconds(1.1f);
    // Emptied after the first entry has played out, so any call logged from here on comes from the
    // second entry.
    rig->ClearLog();
    LogCapture log;
    area->OnTriggerEnter(collider);
    host.RunSeconds(1.1f);
    EXPECT_TRUE(rig->callLog().empty());
    EXPECT_EQ(log.count(LogLevel::Error), 0);
    EXPECT_EQ(started, 1);
    // Something other than the player starts nothing.
    auto* stranger = GameObject::Create("Stranger")->AddComponent<BoxCollider>();
    FightArea* other = nullptr;
    {
        BuildScope scope;
        // This area gets none of the references Build() wires, so the stranger has to be turned
        // away before any of them is needed.
        other = Piece<FightArea>("OtherArea");
    }
    other->OnTriggerEnter(stranger);
    EXPECT_FALSE(other->canShoot);
}

}  // namespace
