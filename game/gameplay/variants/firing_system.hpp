// The shooting level's gun: the weapon sheets, the firing system, its shot sound and the
// fire-rate gate.
//
// The shooting controller asks for a shot every frame of play; the firing system fires at most
// one pooled bullet per fire interval. One firing routine serves the component for its whole
// life: a gun change swaps the data it reads (pool, damage, interval, muzzle), never starts a
// second routine, so an armed shot always leaves one bullet. A shot uses no ammunition; only a
// count of exactly 0 starts the 0.5 s reload (game time), during which shots are ignored.
//
// Which gun a load hands out is stored under "WeaponCount": each load uses the stored gun (held
// within the sheets) and stores the next one, up to the last gun, which then stays; test mode
// uses `TestCount` and stores nothing. A gate's shorter interval is taken from the sheet's base
// each time (gates do not add up) and applies from the routine's next wait; an interval of 0 or
// less lets the next shot come in the next frame, never in the same one.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/core/framework/weapon.hpp"
#include "game/gameplay/player/sheet_file.hpp"
#include "platform/event.hpp"
#include "platform/object.hpp"
#include "platform/physics.hpp"
#include "platform/recorders.hpp"
#include "platform/resources.hpp"
#include "platform/routine.hpp"
#include "platform/scene_object.hpp"

class GunSelectionSystem;

enum class GunType : int { Pistol = 0, AKM = 1, M4 = 2 };

struct WeaponData {
    struct Data {
        int megSize = 1;      // magazine size, and the size of the gun's bullet pool
        float fireRate = 1;   // seconds between shots
        int damage = 1;       // per bullet
    };
    GunType guntype = GunType::Pistol;
    platform::TemplateRef bullet = nullptr;
    Data dataSheet;
};

// The weapon sheets as the content ships them, one per gun index:
//   {"weaponData": [{"guntype": "Pistol", "bullet": "<template>",
//                    "dataSheet": {"megSize": 12, "fireRate": 0.3, "damage": 10}}, ...]}
// `guntype` is "Pistol", "AKM" or "M4"; the bullet a registered template; `megSize` a whole
// number from 1 to kMaxMagazine; `fireRate` a finite number of seconds from 0 to kMaxFireRate;
// `damage` a whole number from 0 to kMaxDamage.
struct WeaponSheets {
    static constexpr int kMaxMagazine = 1000;
    static constexpr float kMaxFireRate = 60;
    static constexpr int kMaxDamage = 1000000;

    std::vector<WeaponData> weaponData;

    static SheetResult<WeaponSheets> Load(const std::string& path);
    static SheetResult<WeaponSheets> FromJson(const nlohmann::json& doc, const std::string& source);
};

// The scene's list of weapon sheets; nothing reads it.
class WeaponAssigner : public platform::Component {
public:
    std::vector<WeaponData> weaponDatas;
};

// A gun model: where its bullets leave and its muzzle flash.
class Gun : public platform::Component {
public:
    platform::Ref<platform::Transform> firePoint;
    platform::Ref<platform::ParticleSystem> muzleFlash;
};

class FireSound : public platform::Component {
public:
    platform::Ref<platform::AudioSource> source;
    platform::AudioClipRef ShootingSound;
    platform::AudioClipRef ReloadSound;
    float volume = 1;
    bool isTesting = false;  // skip the first shot's sound while the source still sounds

    void PlayShoot();
    void PlayReload();

    void Awake() override;
};

class FiringSystem : public Vostrel::WeaponSystem::Weapon {
public:
    static constexpr const char* kWeaponCountKey = "WeaponCount";
    static constexpr float kReloadSeconds = 0.5f;

    bool isTesting = false;
    int TestCount = 0;
    std::vector<WeaponData> weaponData;
    platform::Ref<FireSound> fireSoundSource;
    platform::Ref<GunSelectionSystem> gunSelectionSystem;
    std::vector<platform::Ref<Gun>> guns;
    platform::Ref<Gun> currentGun;
    int weaponDamage = 0;
    float currentAmo = 0;
    platform::Ref<platform::ParticleSystem> firingParticle;
    bool canShot = true;  // no shot armed
    float fireRateTime = 0;  // the interval the next wait takes
    platform::Vector3 aimPoint;
    bool isReloading = false;
    std::map<int, std::shared_ptr<Vostrel::Pooler::ObjectPooler<Vostrel::WeaponSystem::Bullet>>> poolersDictionary;
    int CurrentGunIndex = -1;
    bool startGame = false;

    platform::Event<> onReloadStart;
    platform::Event<> onReloadEnd;

    // The gun the next shooting load hands out (needs no instance).
    static int WeaponCount();
    static void SetWeaponCount(int value);
    float CurrentAmmo() const { return currentAmo; }
    // Firing routines running for this component: one once a gun is set up.
    int firingRoutines() const { return *routines_; }

    void Reload() override;
    void AddAmmo(float amount) override;
    void Shot(platform::Vector3 aimPoint) override;
    void UpdateGun(int index);
    void UpGradeFirerate(float seconds);
    platform::Transform* GetFirePoint() const { return muzzlePoint.alive(); }
    void PlayFiringPlartice(platform::Transform* ignored);

    void Awake() override;

private:
    platform::Routine Firing();
    void OnGameFail() { canShot = true; }
    const WeaponData* Sheet(int index) const;

    std::shared_ptr<int> routines_ = std::make_shared<int>(0);
};

// Shortens the fire interval once, for the player's run controller only.
class FireRateGate : public platform::Component {
public:
    bool _alreadyHit = false;
    float fireratevalue = 0.1f;

    void OnTriggerEnter(platform::Collider* other) override;

    // The gate passed, once the firing system (when the scene has one) holds the new interval.
    static inline platform::Event<FireRateGate*> OnFireRateGatePassed{platform::Lifetime::Scene};
};
