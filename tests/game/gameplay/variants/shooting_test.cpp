/*
 * Exercises the shooting variant of a level: which gun a load hands out, how a gun change swaps
 * data and bullets, the pace of firing, the weapon buttons, the upgrade steps, the boss, the shot
 * sound and the parsing of weapon sheets. The fixture builds three guns, looks and buttons, and a
 * test then creates its own firing system from the sheets it needs, because creation already picks
 * a gun and may advance a stored count. Tests of automatic fire add a controller, step the host
 * and start play; others call Shot directly. Progress between loads is kept in PlayerPrefs, so
 * building an object again within one test stands for another load of the scene.
 */
#include <gtest/gtest.h>

#include "../track/track_fixture.hpp"
#include "game/gameplay/level/scene_handler.hpp"
#include "game/gameplay/player/upgrade_profile.hpp"
#include "game/gameplay/track/boosters.hpp"
#include "game/gameplay/variants/firing_system.hpp"
#include "game/gameplay/variants/shooting.hpp"
#include "platform/json_file.hpp"
#include "platform/log.hpp"
#include "platform/prefs.hpp"
#include "platform/resources.hpp"
#include "support/expect_near.hpp"

using namespace platform;
using Vostrel::WeaponSystem::Bullet;

namespace {

constexpr int kGuns = 3;
constexpr int kBulletLayer = 12;  // bullets leaving one muzzle must not meet each other

// Looks, guns, buttons and sheets are parallel lists: index i in each belongs to gun i, so an
// entry added to one must be added to the others. The firing system and the controller are left to
// the tests, since their settings differ.
class Shooting : public track_test::TrackScene {
protected:
    TemplateRef bulletTemplate = nullptr;
    std::vector<WeaponData> sheets3;
    std::vector<Gun*> gunModels;
    Transform* target = nullptr;
    GunSelectionSystem* buttons = nullptr;
    ShootingCharacterManager* looks = nullptr;

    // The base SetUp must come first, as it provides the sound, creature and controller objects
    // that the rest hangs on.
    void SetUp() override {
        TrackScene::SetUp();
        sound->swordGate = AudioClip::Create("swordGate", 0.3f);
        bulletTemplate = Templates::Register("Test/Bullet", [] {
            GameObject* go = GameObject::Create("Bullet");
            go->layer = kBulletLayer;
            auto* body = go->AddComponent<Rigidbody>();
            body->isKinematic = true;
            go->AddComponent<SphereCollider>()->isTrigger = true;
            auto* b = go->AddComponent<Bullet>();
            // Five seconds of life outlast the shooting in these tests, so a bullet once fired is
            // still active when it is counted. A shorter life would make the counts depend on
            // timing.
            b->speed = 10;
            b->lifeTime = 5;
            b->physicsBody = body;
            return go;
        });
        Physics::IgnoreLayerCollision(kBulletLayer, kBulletLayer, true);
        // The numbers are magazine, interval and damage: gun 0 gets 4, 0.5 s and 10, gun 1 gets 4,
        // 0.4 s and 20, gun 2 gets 4, 0.3 s and 30. The expected values in the tests come from
        // here.
        for (int i = 0; i < kGuns; ++i)
            sheets3.push_back({static_cast<GunType>(i), bulletTemplate, {4, 0.5f - 0.1f * i, 10 * (i + 1)}});
        target = GameObject::Create("Target")->transform();
        target->SetPosition({0, 1, 30});
        // Open until the end of SetUp, so that the components wake with their lists already
        // filled.
        BuildScope scope;
        looks = GameObject::Create("ShootingCharacterManager")->AddComponent<ShootingCharacterManager>();
        for (int i = 0; i < kGuns; ++i) {
            GameObject* look = GameObject::Create("Look" + std::to_string(i), creature->transform());
            looks->sprites.emplace_back(look);
            looks->animators.emplace_back(GameObject::Create("Rig", look->transform())->AddComponent<Animator>(
                AnimatorController::TriggerPerState("Look", {"Walk", "Idle"})));
            GameObject* gun = GameObject::Create("Gun" + std::to_string(i), controller->transform());
            auto* g = gun->AddComponent<Gun>();
            Transform* muzzle = GameObject::Create("FirePoint", gun->transform())->transform();
            muzzle->SetLocalPosition({0, 1, 2});
            g->firePoint = muzzle;
            auto* flash = GameObject::Create("Flash", gun->transform())->AddComponent<ParticleSystem>();
            flash->playOnAwake = false;
            g->muzleFlash = flash;
            gunModels.push_back(g);
        }
        buttons = GameObject::Create("GunSelectionSystem")->AddComponent<GunSelectionSystem>();
        for (int i = 0; i < kGuns; ++i) {
            GameObject* button = GameObject::Create("WeaponButton" + std::to_string(i), buttons->transform());
            // Both tweens sit on the same button and differ by id, so the ids must stay distinct.
            // With autoPlay off the button keeps its scale until it is selected or released.
            auto tween = [&](const char* id, float scale) {
                auto* a = button->AddComponent<TweenAnimation>();
                a->id = id;
                a->animationType = TweenAnimationType::Scale;
                a->endValueV3 = {scale, scale, scale};
                a->duration = 0.1f;
                a->autoPlay = false;
                return a;
            };
            buttons->Guns.emplace_back(tween("PopUp", 1.2f));
            tween("PopDown", 1.0f);
            GameObject* selected = GameObject::Create("Selected", button->transform());
            selected->SetActive(false);
            buttons->selectedImage.emplace_back(selected);
            GameObject* model = GameObject::Create("Model", button->transform());
            model->SetActive(false);
            buttons->GunsModel.emplace_back(model);
            buttons->gunPrfiles.push_back({0, i + 1});
            auto* fill = button->AddComponent<BombUIControll>();
            fill->bombFiller = GameObject::Create("Fill", button->transform())->AddComponent<Image>();
            // A fill takes 2 seconds, which is why the cooldown test waits 3 before it changes
            // guns.
            fill->delayDur = 2;
            buttons->bombUIControlls.emplace_back(fill);
        }
    }

    // The fields are set inside the build scope, so the gun is chosen from complete data when the
    // scope closes. On return CurrentGunIndex is already valid and no host step is needed to read
    // it. The firing routine, in contrast, needs frames to run.
    FiringSystem* Firing(std::vector<WeaponData> sheets, int magSize = 4, bool testing = false, int testCount = 0) {
        BuildScope scope;
        auto* f = GameObject::Create("FiringSystem")->AddComponent<FiringSystem>();
        f->weaponData = std::move(sheets);
        f->magSize = magSize;
        f->isTesting = testing;
        f->TestCount = testCount;
        f->gunSelectionSystem = buttons;
        for (Gun* g : gunModels) f->guns.emplace_back(g);
        refs->firingSystem = f;
        return f;
    }
    // Creating the controller also advances the stored bounce level. It asks for shots only once
    // play has started, so a test has to call Play after this.
    ShootingController* Controller(FiringSystem* f) {
        BuildScope scope;
        auto* c = GameObject::Create("ShootingController")->AddComponent<ShootingController>();
        c->firingSystem = f;
        c->shootTarget = target;
        return c;
    }
    // The step lets the destruction finish before the next Firing call builds a replacement.
    void Drop(Component* c) {
        Destroy(c->gameObject());
        host.Step();
    }
    // Sums over the pools of all guns used so far, so bullets fired before a gun change still
    // count. Bullets that went back to a pool are inactive and add nothing, and empty references
    // are skipped.
    static int InFlight(const FiringSystem* f) {
        int n = 0;
        for (const auto& [index, pool] : f->poolersDictionary)
            for (const auto& b : pool->instances) n += b && b->gameObject()->activeSelf();
        return n;
    }
};

}  // namespace

// The stored count is the gun for the next load. Starting from 0, the first load uses gun 0 and
// stores 1, the second uses gun 1 and stores 2, and from the third on both stay at 2, the last
// index of three sheets.
TEST_F(Shooting, LoadsHandOutGunsInTurnUpToTheLast) {
    std::vector<int> used;
    std::vector<int> stored;
    for (int load = 0; load < 5; ++load) {
        FiringSystem* f = Firing(sheets3);
        used.push_back(f->CurrentGunIndex);
        stored.push_back(FiringSystem::WeaponCount());
        Drop(f);
    }
    EXPECT_EQ(used, (std::vector<int>{0, 1, 2, 2, 2}));
    EXPECT_EQ(stored, (std::vector<int>{1, 2, 2, 2, 2}));
}

// With one sheet the last index is 0, so there is nothing to advance to. In test mode the gun
// comes from TestCount, here 2, and the stored 1 is neither used nor overwritten.
TEST_F(Shooting, OneSheetKeepsGunZeroAndTestModeStoresNothing) {
    FiringSystem* one = Firing({sheets3[0]});
    EXPECT_EQ(one->CurrentGunIndex, 0);
    EXPECT_EQ(FiringSystem::WeaponCount(), 0);
    Drop(one);
    PlayerPrefs::SetInt(FiringSystem::kWeaponCountKey, 1);
    FiringSystem* test = Firing(sheets3, 4, true, 2);
    EXPECT_EQ(test->CurrentGunIndex, 2);
    EXPECT_EQ(PlayerPrefs::GetInt(FiringSystem::kWeaponCountKey), 1);
}

// A stored 50 is held down to index 2 and a stored -3 is raised to 0. Without sheets no index is
// valid, so the gun stays at -1 and a shot must do nothing rather than reach into an empty list.
TEST_F(Shooting, AStoredGunOutsideTheSheetsIsHeldWithinThemAndNoSheetsIsAnError) {
    PlayerPrefs::SetInt(FiringSystem::kWeaponCountKey, 50);
    FiringSystem* f = Firing(sheets3);
    EXPECT_EQ(f->CurrentGunIndex, 2);
    Drop(f);
    PlayerPrefs::SetInt(FiringSystem::kWeaponCountKey, -3);
    f = Firing(sheets3);
    EXPECT_EQ(f->CurrentGunIndex, 0);
    Drop(f);
    // The capture has to exist before Firing, because the error is logged while the firing system
    // is being created.
    LogCapture log;
    FiringSystem* none = Firing({});
    EXPECT_EQ(none->CurrentGunIndex, -1);
    EXPECT_TRUE(log.contains(LogLevel::Error, "no weapon sheets"));
    none->Shot(target->position());
    host.RunFrames(3);
    EXPECT_EQ(InFlight(none), 0);
}

// A stored count of 1 selects gun 1, and everything tied to that index has to follow: the gun
// model, its muzzle, the damage of 20, the character look and the animator the creature uses.
TEST_F(Shooting, TheLoadsGunShowsItsModelAndItsCharacterVariant) {
    PlayerPrefs::SetInt(FiringSystem::kWeaponCountKey, 1);
    FiringSystem* f = Firing(sheets3);
    EXPECT_TRUE(gunModels[1]->gameObject()->activeSelf());
    EXPECT_FALSE(gunModels[0]->gameObject()->activeSelf());
    EXPECT_EQ(f->muzzlePoint.get(), gunModels[1]->firePoint.get());
    EXPECT_EQ(f->weaponDamage, 20);
    EXPECT_TRUE(looks->sprites[1]->activeSelf());
    EXPECT_FALSE(looks->sprites[0]->activeSelf());
    EXPECT_EQ(creature->currentAnimator.get(), looks->animators[1].get());
    looks->ActivateData(9);  // held within the variants
    EXPECT_TRUE(looks->sprites[2]->activeSelf());
}

// Gun 0 is in use at the start, so the calls make three real changes and one that is ignored. A
// second routine left running after a change would fire alongside the first. The pools are kept
// per gun, so coming back to gun 0 reuses its pool and the dictionary ends with three entries, not
// four.
TEST_F(Shooting, AGunChangeSwapsTheDataAndKeepsOneFiringRoutine) {
    FiringSystem* f = Firing(sheets3);
    host.Step();
    EXPECT_EQ(f->firingRoutines(), 1);
    f->UpdateGun(1);
    f->UpdateGun(2);
    f->UpdateGun(0);
    f->UpdateGun(0);  // the gun in use: nothing
    EXPECT_EQ(f->firingRoutines(), 1);
    EXPECT_EQ(f->poolersDictionary.size(), 3u);
    EXPECT_EQ(f->weaponDamage, 10);
    EXPECT_FLOAT_EQ(f->fireRateTime, 0.5f);
    EXPECT_EQ(f->muzzlePoint.get(), gunModels[0]->firePoint.get());
    f->Shot(target->position());
    // Shot only arms the bullet and the routine releases it on a later frame. Three frames are
    // enough for that and should still give a single bullet.
    host.RunFrames(3);
    EXPECT_EQ(InFlight(f), 1) << "an armed shot leaves one bullet";
    Bullet* shot = nullptr;
    // Gun 0 is in use again, so the bullet must be in pool 0. The count of one checked above makes
    // the active instance found here the only one.
    for (const auto& b : f->poolersDictionary[0]->instances)
        if (b->gameObject()->activeSelf()) shot = b.get();
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->damage, 10);
    // Muzzle and target are both at height 1 and the target lies far ahead, so the direction is
    // nearly straight along z. The margin allows for a small sideways offset.
    EXPECT_GT(shot->direction.z, 0.9f);
}

// The fills must be full before the change; otherwise a fill of 0 on button 0 could be mistaken
// for one that had never started. The chosen button keeps its full fill while the others drop to 0
// and start again.
TEST_F(Shooting, ALaterGunChangeSetsTheOtherButtonsCoolingDownAndHighlightsItsOwn) {
    FiringSystem* f = Firing(sheets3);
    host.Step();
    GameManagers::changeGameState.Invoke(GameState::Gameplay);
    host.RunSeconds(3);  // every fill is full
    f->UpdateGun(2);
    EXPECT_TRUE(buttons->selectedImage[2]->activeSelf());
    EXPECT_FALSE(buttons->selectedImage[0]->activeSelf());
    EXPECT_FLOAT_EQ(buttons->bombUIControlls[0]->bombFiller->fillAmount(), 0);
    EXPECT_FLOAT_EQ(buttons->bombUIControlls[2]->bombFiller->fillAmount(), 1);
    // Longer than the 0.1 s tweens, so both scales have reached their end values.
    host.RunSeconds(0.3);
    EXPECT_NEAR(buttons->Guns[2]->transform()->localScale().x, 1.2f, 1e-3f);
    EXPECT_NEAR(buttons->Guns[0]->transform()->localScale().x, 1.0f, 1e-3f);
}

// The first shot finds no ammunition and starts the reload inside the call, which is why
// isReloading is checked without a step. The two waits of 0.3 s fall on either side of the half
// second: at 0.3 s the reload still runs, at 0.6 s it is over.
TEST_F(Shooting, AMagazineOfZeroReloadsInHalfASecondAndIgnoresShotsMeanwhile) {
    FiringSystem* f = Firing(sheets3, 0);
    host.Step();
    f->Shot(target->position());
    EXPECT_TRUE(f->isReloading);
    EXPECT_TRUE(f->canShot);
    RunGameSeconds(0.3);
    f->Shot(target->position());
    host.Step();
    EXPECT_EQ(InFlight(f), 0) << "a shot during the reload is ignored";
    RunGameSeconds(0.3);
    EXPECT_FALSE(f->isReloading);
    // The reload fills to 4 although the system was created with a magSize of 0, so the empty
    // state does not come back after the next shot.
    EXPECT_FLOAT_EQ(f->CurrentAmmo(), 4);
    f->Shot(target->position());
    host.RunFrames(2);
    EXPECT_EQ(InFlight(f), 1);
    EXPECT_FLOAT_EQ(f->CurrentAmmo(), 4) << "a shot uses no ammunition";
}

// The controller asks each frame, but gun 0 has an interval of 0.5 s. Bullets leave at about 0,
// 0.5 and 1.0 s, which makes three within 1.1 s.
TEST_F(Shooting, AskingEveryFrameFiresOncePerInterval) {
    FiringSystem* f = Firing(sheets3);
    Controller(f);
    host.Step();
    Play();
    RunGameSeconds(1.1);
    EXPECT_EQ(InFlight(f), 3) << "one at the tap and one after each interval";
}

TEST_F(Shooting, AFireRateGateAtOrAboveTheIntervalFiresOnTheNextFrameNotTheSameOne) {
    FiringSystem* f = Firing(sheets3);
    // UpdateGun ignores the gun already in use. Clearing the pools and setting the index to -1
    // turns the call for gun 0 into a real change, so the edited sheet is taken over.
    f->poolersDictionary.clear();
    f->CurrentGunIndex = -1;
    sheets3[0].dataSheet.megSize = 50;
    f->weaponData = sheets3;
    f->UpdateGun(0);
    Controller(f);
    host.Step();
    // The base interval of 0.5 less 0.5 leaves 0. With no wait between shots, a routine that did
    // not yield after firing could release several bullets in one frame, or never hand the frame
    // back.
    f->UpGradeFirerate(0.5f);  // the interval becomes 0
    EXPECT_FLOAT_EQ(f->fireRateTime, 0);
    Play();
    std::vector<int> perFrame;
    for (int frame = 0; frame < 8; ++frame) {
        // Bullets from earlier frames are still flying, so the number fired in a frame is the
        // difference of the counts before and after it.
        const int before = InFlight(f);
        host.Step();
        perFrame.push_back(InFlight(f) - before);
    }
    // The parentheses build eight elements of value 1; braces would make a list of the two numbers
    // 8 and 1.
    EXPECT_EQ(perFrame, std::vector<int>(8, 1)) << "one bullet every frame, never two in one";
}

// The first gate takes 0.1 off the sheet's 0.5 and gives 0.4. The second takes 0.2 off the same
// 0.5 and gives 0.3; had the gates added up, it would be 0.2. A foreign collider must leave the
// gate unspent, and a repeated contact must not change the rate or play the sound again.
TEST_F(Shooting, AFireRateGateReactsOnceToThePlayerAndGatesDoNotAddUp) {
    FiringSystem* f = Firing(sheets3);
    auto* first = Piece<FireRateGate>("FireRateGate");
    first->fireratevalue = 0.1f;
    auto* other = GameObject::Create("NotThePlayer")->AddComponent<BoxCollider>();
    first->OnTriggerEnter(other);
    EXPECT_FALSE(first->_alreadyHit);
    first->OnTriggerEnter(collider);
    first->OnTriggerEnter(collider);
    EXPECT_FLOAT_EQ(f->fireRateTime, 0.4f);
    EXPECT_EQ(Sounds("swordGate"), 1);
    EXPECT_FALSE(first->gameObject()->activeSelf());
    auto* second = Piece<FireRateGate>("FireRateGate");
    second->fireratevalue = 0.2f;
    second->OnTriggerEnter(collider);
    EXPECT_FLOAT_EQ(f->fireRateTime, 0.3f) << "from the sheet's base, not from the first gate's";
}

// The first bullet leaves at the start of play and the second is still 0.2 s away when the run
// fails. Waiting a full second shows that the armed shot was dropped and not just delayed. The
// interval has long passed by the revive, so 0.1 s of play is enough for the next bullet.
TEST_F(Shooting, AFailDisarmsThePendingShotAndPlayResumesAfterARevive) {
    FiringSystem* f = Firing(sheets3);
    ShootingController* c = Controller(f);
    host.Step();
    Play();
    host.RunFrames(2);
    ASSERT_EQ(InFlight(f), 1);
    RunGameSeconds(0.3);  // the next shot waits for the interval
    Fail();
    EXPECT_FALSE(c->canShoot) << "the asking stops in the same frame";
    RunGameSeconds(1.0);
    EXPECT_EQ(InFlight(f), 1);
    Play();
    RunGameSeconds(0.1);
    EXPECT_EQ(InFlight(f), 2);
}

// Creating the controller raises the stored level from 2 to 3 at once, before any frame has run.
// Shooting then has to stop inside the state change to Complete, without waiting for another
// frame.
TEST_F(Shooting, TheControllerStopsAtCompleteAndEachLoadCountsTowardsTheRace) {
    PlayerPrefs::SetInt(SceneHandler::kBounceLevelKey, 2);
    FiringSystem* f = Firing(sheets3);
    ShootingController* c = Controller(f);
    EXPECT_EQ(ShootingController::BounceLevel(), 3);
    host.Step();
    Play();
    EXPECT_TRUE(c->canShoot);
    GameManagers::changeGameState.Invoke(GameState::Complete);
    EXPECT_FALSE(c->canShoot);
}

// Start is called by hand to stand for a load, and no host step comes before it that would run it
// an extra time. The profiles end at 1, 2 and 3, matching the number of models shown; a fourth
// load repeats the last.
TEST_F(Shooting, WeaponButtonProfilesStepUpToTheLastModel) {
    std::vector<int> highlight;
    std::vector<int> shown;
    for (int load = 0; load < 4; ++load) {
        // Start only has to switch models on, so what the previous round left active is cleared
        // first, or the count would include it.
        for (auto& m : buttons->GunsModel) m->SetActive(false);
        buttons->isGameStarted = false;
        buttons->Start();
        highlight.push_back(buttons->selectedGunIndex);
        int n = 0;
        for (auto& m : buttons->GunsModel) n += m->activeSelf();
        shown.push_back(n);
    }
    EXPECT_EQ(highlight, (std::vector<int>{0, 1, 2, 2}));
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 3}));
    // The stored progress ends at 3, one past the last profile, while the highlighted index is
    // held at 2.
    EXPECT_EQ(GunSelectionSystem::GunModelProgress(), 3);
    GameManagers::changeGameState.Invoke(GameState::Gameplay);
    EXPECT_TRUE(buttons->selectedImage[2]->activeSelf());
}

// Four speeds give the indices 0 to 3. The index carries over although the profile object is new
// in each round, and the fifth load stays at 3 instead of running past the sheet.
TEST_F(Shooting, SpeedLevelsStepUpToTheLastOfTheSheet) {
    auto speeds = std::make_shared<SpeedDataSheet>();
    speeds->speedSheet = {6, 7, 8, 9};
    std::vector<int> applied;
    for (int load = 0; load < 5; ++load) {
        Marrowind::MoveSpeedUpgrade* profile = nullptr;
        {
            // The inner block closes the scope before the step, so the manager has its profile
            // when the frame runs.
            BuildScope scope;
            profile = GameObject::Create("ShootingSpeedUpgrade")->AddComponent<Marrowind::MoveSpeedUpgrade>();
            profile->moveSpeedSheet = speeds;
            GameObject::Create("ShootingSpeedmanager")->AddComponent<ShootingSpeedmanager>()->speedUpgrade = profile;
        }
        host.Step();
        applied.push_back(profile->currIndexCount);
        Destroy(profile->gameObject());
    }
    EXPECT_EQ(applied, (std::vector<int>{0, 1, 2, 3, 3}));
}

// The boss component is added before its follower and animator exist, so the build scope has to
// hold it back until both are assigned. The checks at 1.4 s and 1.6 s lie on either side of the
// 1.5 s delay.
TEST_F(Shooting, TheBossStandsUntilItsDelayThenWalksSlowly) {
    SplineFollower* bossFollower = nullptr;
    Animator* bossAnimator = nullptr;
    {
        BuildScope scope;
        GameObject* go = GameObject::Create("Boss");
        auto* boss = go->AddComponent<ShootingLevelBoss>();
        bossFollower = go->AddComponent<SplineFollower>();
        bossAnimator = go->AddComponent<Animator>(AnimatorController::TriggerPerState("Boss", {"Walk"}));
        boss->splineFollower = bossFollower;
        boss->animator = bossAnimator;
        boss->speed = 3;
        boss->delay = 1.5f;
    }
    host.Step();
    Play();
    RunGameSeconds(1.4);
    EXPECT_FLOAT_EQ(bossFollower->followSpeed, 0);
    RunGameSeconds(0.2);
    EXPECT_FLOAT_EQ(bossFollower->followSpeed, 3);
    EXPECT_FLOAT_EQ(bossAnimator->speed, 0.7f);
}

// Another clip is already sounding on the source. The first call in test mode is therefore skipped
// and clears isTesting; the second plays although the source is still busy. That leaves one entry
// for the shot.
TEST_F(Shooting, TheShotSoundSkipsOnceInTestModeWhileItsSourceSounds) {
    GameObject* go = GameObject::Create("FireSound");
    auto* source = go->AddComponent<AudioSource>();
    auto* shotSound = go->AddComponent<FireSound>();
    shotSound->source = source;
    shotSound->ShootingSound = AudioClip::Create("shot", 0.5f);
    source->PlayOneShot(AudioClip::Create("other", 0.5f));
    shotSound->isTesting = true;
    shotSound->PlayShoot();
    shotSound->PlayShoot();
    int shots = 0;
    // The log also holds the clip that keeps the source busy, so entries are matched by name.
    for (const auto& r : source->playLog()) shots += r.clip == "shot";
    EXPECT_EQ(shots, 1);
    EXPECT_FALSE(shotSound->isTesting);
}

// Runs without the fixture, so it needs its own host and must register the bullet template itself;
// otherwise the valid sheet would be refused for its bullet.
TEST(WeaponSheetsFile, RefusesWhatTheGunCannotUseWithTheEntryNamed) {
    Host host;
    Templates::Register("Test/Bullet", [] { return GameObject::Create("Bullet"); });
    const std::string ok = R"("guntype": "AKM", "bullet": "Test/Bullet")";
    // Each element case breaks one thing and keeps the fields it does supply valid, so the
    // expected message can only come from that fault. A damage of 1.5 is refused because it is not
    // a whole number.
    struct Case { std::string json; const char* error; } cases[] = {
        {R"({"weaponData": []})", "weapons.json: weaponData: the list is empty"},
        {R"({"weaponData": [{"guntype": "Bow", "bullet": "Test/Bullet", "dataSheet": {"megSize": 1, "fireRate": 1, "damage": 1}}]})",
         "weaponData[0]: \"guntype\" must be"},
        {R"({"weaponData": [{"guntype": "M4", "bullet": "Nope", "dataSheet": {"megSize": 1, "fireRate": 1, "damage": 1}}]})",
         "no template is registered at \"Nope\""},
        {"{\"weaponData\": [{" + ok + R"(, "dataSheet": {"megSize": 0, "fireRate": 1, "damage": 1}}]})", "\"megSize\" must be"},
        {"{\"weaponData\": [{" + ok + R"(, "dataSheet": {"megSize": 3, "fireRate": -1, "damage": 1}}]})", "\"fireRate\" must be"},
        {"{\"weaponData\": [{" + ok + R"(, "dataSheet": {"megSize": 3, "fireRate": 1, "damage": 1.5}}]})", "\"damage\" must be"},
        {"{\"weaponData\": [{" + ok + "}]}", "\"dataSheet\" must be an object"},
    };
    for (const Case& c : cases) {
        auto doc = json_file::Parse(c.json, "weapons.json");
        // The text must parse as JSON first, so that a refusal below comes from the sheet rules
        // and not from broken syntax.
        ASSERT_TRUE(doc) << c.json;
        auto sheet = WeaponSheets::FromJson(*doc.json, "weapons.json");
        EXPECT_FALSE(sheet) << c.json;
        EXPECT_NE(sheet.error.find(c.error), std::string::npos) << sheet.error;
    }
    // The same gun and bullet pass once the numbers are valid, which shows that the shared
    // fragment did not cause the refusals above.
    auto good = json_file::Parse("{\"weaponData\": [{" + ok + R"(, "dataSheet": {"megSize": 3, "fireRate": 0.25, "damage": 7}}]})",
                                 "weapons.json");
    auto sheet = WeaponSheets::FromJson(*good.json, "weapons.json");
    ASSERT_TRUE(sheet) << sheet.error;
    EXPECT_EQ(sheet.sheet->weaponData[0].guntype, GunType::AKM);
    EXPECT_EQ(sheet.sheet->weaponData[0].dataSheet.damage, 7);
}
