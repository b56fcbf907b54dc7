// The player's scene moved into the hub: the player walks free at the world's origin (its
// collider on, its body free), with the coin wallet; and, for the hub's pieces, the death
// particles, the hub's health bar, the house manager with its boss arrow, and a maker of bosses,
// each with its house.
#pragma once

#include <string>

#include "../gameplay/player/player_fixture.hpp"
#include "game/core/framework/particle_manager.hpp"
#include "game/gameplay/level/currency_manager.hpp"
#include "game/gameplay/level/player_shifting.hpp"
#include "game/hub/area_boss.hpp"
#include "game/hub/arrow_indicator_3d.hpp"
#include "game/hub/boss_house.hpp"
#include "game/hub/free_play_health_system.hpp"
#include "platform/camera.hpp"
#include "platform/navigation.hpp"
#include "platform/resources.hpp"

namespace hub_test {

// The player's scene with the coin wallet and the hub's clips, the player standing in the hub.
class HubPlayerScene : public testing_support::PlayerScene {
protected:
    Marrowind::CurrencyManager* wallet = nullptr;
    // The free-play camera, handed to the inherited camera manager in SetUp.
    platform::VirtualCamera* hubCam = nullptr;

    void SetUp() override {
        using namespace platform;
        // Must come first: the lines below fill in the sound and camera managers that the base
        // scene creates.
        PlayerScene::SetUp();
        sound->enemyEatClip = AudioClip::Create("enemyEat", 0.5f);
        sound->bossEat = AudioClip::Create("bossEat", 0.5f);
        sound->hurt = AudioClip::Create("hurt", 0.5f);
        sound->humainEat = AudioClip::Create("humainEat", 0.5f);
        BuildScope scope;
        hubCam = GameObject::Create("vCamFreePlay")->AddComponent<VirtualCamera>();
        cams->vCamFreePlay = hubCam;
        wallet = GameObject::Create("CurrencyManager")->AddComponent<Marrowind::CurrencyManager>();
    }

    // The run is won and the player stands at `at`, free to walk, with an empty wallet.
    void PlaceInHub(platform::Vector3 at = {}) {
        GameManagers::changeGameState.Invoke(GameState::Complete);
        // Lets a frame pass in the Complete state before the player is detached and moved, so the
        // placement below comes after that frame's work.
        host.Step();
        // Without a parent the player stays where a test puts it and is not carried along by
        // another object.
        controller->transform()->SetParent(nullptr);
        controller->transform()->SetPosition(at);
        collider->set_enabled(true);
        body->isKinematic = false;
        controller->RunSpiderBehaviour(1);
        // Starts the count at zero, so tests can compare the wallet with exact rewards.
        wallet->Coins = 0;
        ClearFeedback();
    }
    // A teleport, not a walk. Contacts change when physics next runs, so tests follow it with
    // Touch, a step or a span of game time.
    void MovePlayer(platform::Vector3 to) { controller->transform()->SetPosition(to); }
    // The player's creature at this level number.
    void SetPlayerLevel(int number) { SetLevelNumber(number); }
    // The player enters the hub: every hub component switches over.
    void EnterHub() { Marrowind::PlayerShifting::OnPlayerInFreePlay.Invoke(); }
    // Two frames: at least one physics step runs its contacts.
    void Touch() { host.RunFrames(2); }
};

// Adds the health bar, the arrow and the house manager around the player. Bosses are left to
// MakeBoss, because tests differ in how many they need and in what order.
class HubScene : public HubPlayerScene {
protected:
    Marrowind::FreePlayHealthSystem* health = nullptr;
    platform::GameObject* healthBar = nullptr;
    platform::Image* healthFill = nullptr;
    platform::Text* healthLevel = nullptr;
    Marrowind::HouseManager* houses = nullptr;
    Marrowind::ArrowIndicator3D* arrow = nullptr;
    platform::GameObject* arrowModel = nullptr;
    // Counts the arrow's state checks from SetUp onwards. A test that wants those of a single
    // event sets it to zero just before.
    int arrowResets = 0;

    // The detection sphere is much wider than the contact sphere, so between 1 and 6 units a boss
    // can notice the player without touching.
    static constexpr float kDetectionRadius = 6.0f;
    static constexpr float kContactRadius = 1.0f;

    // Hits the bar takes before it kills; set before SetUp's first frame.
    virtual float HitsThatKill() const { return 3; }

    void SetUp() override {
        using namespace platform;
        HubPlayerScene::SetUp();
        // Registered before the pool data below looks the template up by the same name.
        Templates::Register("Test/Death", [] {
            GameObject* go = GameObject::Create("Death");
            auto* p = go->AddComponent<ParticleSystem>();
            p->playOnAwake = false;
            go->AddComponent<Vostrel::ParticleSystem::Particle>()->particle = p;
            return go;
        });
        {
            BuildScope scope;
            auto death = std::make_shared<Vostrel::ParticleSystem::ParticleDataHolder>();
            death->particleType = Vostrel::ParticleSystem::ParticleType::Death;
            death->particlePrefab = Templates::Find("Test/Death");
            death->poolSize = 4;
            auto* particles = GameObject::Create("ParticleManager")->AddComponent<Vostrel::ParticleSystem::ParticleManager>();
            particles->popupPoolers = {death};
            particles->container = GameObject::Create("Particles", particles->transform());

            health = GameObject::Create("FreePlayHealth")->AddComponent<Marrowind::FreePlayHealthSystem>();
            healthBar = GameObject::Create("HealthBar");
            // The bar starts hidden, so a test that finds it active knows the hub entry switched
            // it on.
            healthBar->SetActive(false);
            healthFill = GameObject::Create("Fill", healthBar->transform())->AddComponent<Image>();
            healthFill->set_fillAmount(1);
            healthLevel = GameObject::Create("Level", healthBar->transform())->AddComponent<Text>();
            health->healthobject = healthBar;
            health->filler = healthFill;
            health->levelText = healthLevel;
            // A virtual call, so a derived fixture's own count is in place before the first frame.
            // SetUp runs on the complete object, hence the override is the one used.
            health->TotaiHitRequired = HitsThatKill();

            GameObject* camGo = GameObject::Create("Main Camera");
            auto* camera = camGo->AddComponent<Camera>();
            GameObject* arrowGo = GameObject::Create("Arrow");
            arrow = arrowGo->AddComponent<Marrowind::ArrowIndicator3D>();
            arrowModel = GameObject::Create("ArrowModel", arrowGo->transform());
            arrowModel->SetActive(false);
            arrow->tweenerArrow = arrowModel->transform();
            arrow->player = controller->transform();
            arrow->mainCamera = camera;
            // The arrow hides when its target is nearer than this; the arrow tests stand at 2 and
            // 4 units to check both sides.
            arrow->disableDistance = 3;
            houses = GameObject::Create("HouseManager")->AddComponent<Marrowind::HouseManager>();
            houses->arrowIndicator = arrow;
            Marrowind::ArrowIndicator3D::OnArrowStateCheck.Subscribe(arrow, [this] { ++arrowResets; });
        }
        // The components run their first frame before the player is placed, so PlaceInHub acts on
        // a scene that has already started.
        host.Step();
        PlaceInHub();
    }

    // Plain pointers to the parts of one boss and its house, for tests to inspect. It owns
    // nothing, so copies of it refer to the same scene objects.
    struct Boss {
        Marrowind::AreaBoss* boss = nullptr;
        Marrowind::PlayerDetaction* zone = nullptr;
        Marrowind::BossHouse* house = nullptr;
        HealthUIHandler* badge = nullptr;
        platform::GameObject* visual = nullptr;
        platform::GameObject* houseData = nullptr;
        platform::GameObject* playerFlag = nullptr;
        platform::GameObject* enemyFlag = nullptr;
        platform::GameObject* confetti = nullptr;
    };

    // A boss of level index `level` at `at`, listed with the house manager, its house behind it.
    Boss MakeBoss(const std::string& name, int level, platform::Vector3 at, int coins = 50) {
        using namespace platform;
        Boss b;
        BuildScope scope;
        GameObject* houseGo = GameObject::Create(name + "House");
        // Eight units behind the boss, so the house lies outside both of the boss's trigger
        // spheres.
        houseGo->transform()->SetPosition(at + Vector3(0, 0, 8));
        // The object's name matters beyond display: a house called BossHouse stores its state
        // under HouseStatusBossHouse.
        b.house = houseGo->AddComponent<Marrowind::BossHouse>();
        b.houseData = GameObject::Create("HouseData", houseGo->transform());
        b.playerFlag = GameObject::Create("PlayerFlag", houseGo->transform());
        b.enemyFlag = GameObject::Create("EnemyFlag", houseGo->transform());
        b.confetti = GameObject::Create("Confetti", houseGo->transform());
        b.house->houseData = b.houseData;
        b.house->playerFlag = b.playerFlag;
        b.house->enemyFlag = b.enemyFlag;
        b.house->conffeti = b.confetti;

        GameObject* bossGo = GameObject::Create(name);
        bossGo->transform()->SetPosition(at);
        // This outer trigger sits on the boss itself and serves detection; the smaller contact
        // trigger is a separate child below.
        auto* detection = bossGo->AddComponent<SphereCollider>();
        detection->isTrigger = true;
        detection->radius = kDetectionRadius;
        // The agent starts switched off, so a test that wants a chase lets about two seconds pass
        // first.
        bossGo->AddComponent<NavMeshAgent>()->set_enabled(false);
        b.boss = bossGo->AddComponent<Marrowind::AreaBoss>();
        // Takes an index counted from zero, while SetPlayerLevel takes a number counted from one:
        // index 4 is matched by player level 5.
        b.boss->bossLevel = static_cast<SpiderLevel>(level);
        b.boss->bossHouse = b.house;
        b.boss->coinAmount = coins;
        b.boss->speed = 2;
        b.visual = GameObject::Create("Visual", bossGo->transform());
        b.boss->visual = b.visual;
        // The state names must include Walk, which the chase test looks for once the boss has
        // found the player.
        b.boss->bossAnimator = b.visual->AddComponent<Animator>(AnimatorController::TriggerPerState("Boss", {"Idle", "Walk"}));
        GameObject* badgeGo = GameObject::Create("Badge", bossGo->transform());
        b.badge = badgeGo->AddComponent<HealthUIHandler>();
        b.badge->levelTextCount = GameObject::Create("Number", badgeGo->transform())->AddComponent<Text>();
        b.boss->healthUIHandler = b.badge;

        // A child of the boss, so the contact area moves with it during a chase.
        GameObject* zoneGo = GameObject::Create("PlayerDetaction", bossGo->transform());
        auto* contact = zoneGo->AddComponent<SphereCollider>();
        contact->isTrigger = true;
        contact->radius = kContactRadius;
        b.zone = zoneGo->AddComponent<Marrowind::PlayerDetaction>();
        b.zone->collider = contact;
        b.zone->areaBoss = b.boss;
        // Appends to the manager's list, so the order of MakeBoss calls decides which edible boss
        // the arrow prefers.
        houses->areaBosses.push_back(b.boss);
        return b;
    }
    // Sets the bar's count once the scene has started.
    void SetHitsThatKill(float hits) {
        health->TotaiHitRequired = hits;
        // The share of the bar that one hit removes, to be kept in step with the count: 10 hits
        // give 0.1. Pass a count above zero, since zero would make it infinite. It is separate
        // from the fill amount of the bar's image.
        health->fillAmount = 1.0f / hits;
    }
};

}  // namespace hub_test
