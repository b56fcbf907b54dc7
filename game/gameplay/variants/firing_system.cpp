/*
 * Turns weapon sheets into a firing gun and lets a trigger gate shorten its interval. Sheet data
 * is checked entry by entry, and the first mistake rejects the whole list. At load the firing
 * system picks a gun, and UpdateGun copies that gun's pool, damage, interval and muzzle into the
 * fields the firing routine reads. Shot and the routine talk through `canShot` and `aimPoint`:
 * Shot arms by setting the flag to false, then the routine fires, waits out the interval and sets
 * it back to true. Nothing fires until UpdateGun has succeeded once, because that call starts the
 * routine.
 */
#include "game/gameplay/variants/firing_system.hpp"

#include <algorithm>
#include <optional>

#include "game/core/framework/function_timer.hpp"
#include "game/core/framework/saturating.hpp"
#include "game/core/services/sound_handler.hpp"
#include "game/core/state/game_managers.hpp"
#include "game/core/state/stored_count.hpp"
#include "game/gameplay/level/refrence_manager.hpp"
#include "game/gameplay/player/spider_controller.hpp"
#include "game/gameplay/player/spider_handler.hpp"
#include "game/gameplay/variants/shooting.hpp"
#include "platform/log.hpp"
#include "platform/prefs.hpp"

using namespace platform;
using Vostrel::WeaponSystem::Bullet;

// --- sheets --------------------------------------------------------------------------------------

namespace {

SheetResult<WeaponSheets> Refuse(std::string error) { return {nullptr, std::move(error)}; }

// Both bounds are inclusive. The type test must come first: it keeps text and null away from the
// conversion, and it refuses 12.0, which is stored as a float.
bool WholeIn(const nlohmann::json& v, long long lo, long long hi) {
    return v.is_number_integer() && v.get<long long>() >= lo && v.get<long long>() <= hi;
}

// Entry order is kept, since the position in the list is the gun index that FiringSystem looks up.
SheetResult<WeaponSheets> Read(const nlohmann::json& doc, const std::string& source) {
    std::string error;
    const nlohmann::json* list = sheet_file::RequireList(doc, source, "weaponData", error);
    if (!list) return Refuse(error);
    auto sheets = std::make_shared<WeaponSheets>();
    for (std::size_t i = 0; i < list->size(); ++i) {
        const std::string where = source + ": weaponData[" + std::to_string(i) + "]";
        const nlohmann::json& e = (*list)[i];
        // nlohmann's `value` throws on anything but an object, so this test has to precede the
        // lookups below.
        if (!e.is_object()) return Refuse(where + ": expected an object");
        WeaponData w;
        // A missing key yields null, which equals none of the names and so meets the same refusal
        // as a wrong one.
        const nlohmann::json& type = e.value("guntype", nlohmann::json());
        if (type == "Pistol") w.guntype = GunType::Pistol;
        else if (type == "AKM") w.guntype = GunType::AKM;
        else if (type == "M4") w.guntype = GunType::M4;
        else return Refuse(where + ": \"guntype\" must be \"Pistol\", \"AKM\" or \"M4\"");
        const nlohmann::json& bullet = e.value("bullet", nlohmann::json());
        if (!bullet.is_string() || bullet.get<std::string>().empty())
            return Refuse(where + ": \"bullet\" must be a template path");
        // Resolved while loading, so a wrong path is reported with its entry and not at the first
        // shot.
        w.bullet = Templates::Find(bullet.get<std::string>());
        if (!w.bullet) return Refuse(where + ": no template is registered at " + json_file::Quote(bullet));
        auto data = e.find("dataSheet");
        if (data == e.end() || !data->is_object()) return Refuse(where + ": \"dataSheet\" must be an object");
        const std::string dw = where + ": dataSheet";
        const nlohmann::json& meg = data->value("megSize", nlohmann::json());
        if (!WholeIn(meg, 1, WeaponSheets::kMaxMagazine))
            return Refuse(dw + ": \"megSize\" must be a whole number from 1 to " + std::to_string(WeaponSheets::kMaxMagazine));
        w.dataSheet.megSize = static_cast<int>(meg.get<long long>());
        auto rate = data->find("fireRate");
        // A missing key and a value that FiniteFloat rejects both end up empty, so one message
        // covers them.
        const auto seconds = rate == data->end() ? std::nullopt : sheet_file::FiniteFloat(*rate);
        if (!seconds || *seconds < 0 || *seconds > WeaponSheets::kMaxFireRate)
            return Refuse(dw + ": \"fireRate\" must be a number of seconds from 0 to 60");
        w.dataSheet.fireRate = *seconds;
        const nlohmann::json& damage = data->value("damage", nlohmann::json());
        if (!WholeIn(damage, 0, WeaponSheets::kMaxDamage))
            return Refuse(dw + ": \"damage\" must be a whole number from 0 to " + std::to_string(WeaponSheets::kMaxDamage));
        w.dataSheet.damage = static_cast<int>(damage.get<long long>());
        sheets->weaponData.push_back(w);
    }
    return {sheets, {}};
}

}  // namespace

SheetResult<WeaponSheets> WeaponSheets::Load(const std::string& path) { return sheet_file::Load<WeaponSheets>(path); }

SheetResult<WeaponSheets> WeaponSheets::FromJson(const nlohmann::json& doc, const std::string& source) {
    return sheet_file::Checked<WeaponSheets>(source, "weaponData", [&] { return Read(doc, source); });
}

// --- shot sound ----------------------------------------------------------------------------------

void FireSound::Awake() {
    if (AudioSource* s = source.alive()) s->playOnAwake = false;
}

// `isTesting` is spent by the first call that finds a live source, whether or not that call then
// stays silent.
void FireSound::PlayShoot() {
    AudioSource* s = source.alive();
    if (!s) return;
    if (isTesting) {
        isTesting = false;
        if (s->isPlaying()) return;
    }
    s->PlayOneShot(ShootingSound, volume);
}

void FireSound::PlayReload() {
    if (AudioSource* s = source.alive()) s->PlayOneShot(ReloadSound, volume);
}

// --- firing system -------------------------------------------------------------------------------

int FiringSystem::WeaponCount() { return stored_count::Read(kWeaponCountKey, 0); }
void FiringSystem::SetWeaponCount(int value) { PlayerPrefs::SetInt(kWeaponCountKey, value); }

// Null for an index outside the list, including the -1 held before a gun is set up, so callers
// test the result.
const WeaponData* FiringSystem::Sheet(int index) const {
    if (index < 0 || index >= static_cast<int>(weaponData.size())) return nullptr;
    return &weaponData[static_cast<std::size_t>(index)];
}

void FiringSystem::Awake() {
    const int count = static_cast<int>(weaponData.size());
    // An empty list would give std::clamp an upper bound of -1, below its lower bound, which is
    // undefined behaviour.
    if (count == 0) {
        Debug::LogError("FiringSystem: no weapon sheets; the gun cannot fire and \"WeaponCount\" stays as it is");
    } else {
        const int gun = std::clamp(isTesting ? TestCount : WeaponCount(), 0, count - 1);
        UpdateGun(gun);
        CurrentGunIndex = gun;
        ShootingCharacterManager::Instance()->ActivateData(gun);
        if (!isTesting) {
            // With 3 sheets, a stored 0 hands out gun 0 and stores 1; a stored 2 hands out gun 2,
            // becomes 3 and is cut back to 2.
            SetWeaponCount(saturating::Add(WeaponCount(), 1));
            if (WeaponCount() >= count - 1) SetWeaponCount(count - 1);
        }
    }
    // OnGameFail sets `canShot` to true, which disarms a shot the routine has not yet taken.
    GameManagers::onLevelFail.Subscribe(this, &FiringSystem::OnGameFail);
}

// Asking for the current gun changes nothing, so a gate's shorter interval survives it. A real
// change reads the interval afresh from the sheet and drops the cut.
void FiringSystem::UpdateGun(int index) {
    if (index == CurrentGunIndex) return;
    // Looked up before any field is touched, so a bad index leaves the old gun whole.
    const WeaponData* sheet = Sheet(index);
    if (!sheet) {
        Debug::LogError("FiringSystem: no weapon sheet for gun " + std::to_string(index) + "; the gun stays as it is");
        return;
    }
    CurrentGunIndex = index;

    for (const Ref<Gun>& g : guns)
        if (Gun* model = g.alive()) model->gameObject()->SetActive(false);
    // There may be fewer models than sheets. The gun then has no model: Firing starts its bullets
    // at this component's own position and no flash plays.
    currentGun = index < static_cast<int>(guns.size()) ? guns[static_cast<std::size_t>(index)] : Ref<Gun>{};
    if (Gun* model = currentGun.alive()) model->gameObject()->SetActive(true);

    // Pools are kept per gun index, so returning to an earlier gun reuses its bullets. The map
    // lookup adds an empty entry on first use, which is filled here.
    auto& pool = poolersDictionary[index];
    if (!pool) {
        pool = std::make_shared<Vostrel::Pooler::ObjectPooler<Bullet>>();
        pool->Initialize(sheet->dataSheet.megSize, sheet->bullet, nullptr);
    }

    pooler = pool;
    weaponDamage = sheet->dataSheet.damage;
    fireRateTime = sheet->dataSheet.fireRate;
    Gun* model = currentGun.alive();
    muzzlePoint = model ? model->firePoint : Ref<Transform>{};
    firingParticle = model ? model->muzleFlash : Ref<ParticleSystem>{};
    currentAmo = static_cast<float>(magSize);
    // One routine for the component's life: a gun change only swaps what it reads.
    if (*routines_ == 0) StartCoroutine(Firing(), "Firing");

    // Still false during the first successful call, so the selection buttons hear only of later
    // changes.
    if (startGame) {
        if (GunSelectionSystem* buttons = gunSelectionSystem.alive()) {
            buttons->SetCoolDown(index);
            buttons->SelectGun(index);
        }
    }
    startGame = true;
}

// Arms at most one shot. A second request before the routine fires only moves the aim point, and
// one made during the interval is dropped when the routine sets `canShot` back to true, so the
// caller has to ask again.
void FiringSystem::Shot(Vector3 point) {
    if (isReloading) return;
    if (currentAmo == 0) {
        Reload();
        return;
    }
    aimPoint = point;
    canShot = false;
}

void FiringSystem::Reload() {
    if (isReloading) return;
    // Set before the timer starts, so calls made until it ends cannot start a second one.
    isReloading = true;
    // The component may be gone when the timer ends, so the callback holds a Ref and gives up if
    // it is dead.
    Ref<FiringSystem> self = this;
    Vostrel::Timers::FunctionTimer::Create(
        [self] {
            FiringSystem* f = self.alive();
            if (!f) return;
            f->isReloading = false;
            // The gun is looked up when the timer ends, so a change made during the reload fills
            // the new gun's magazine.
            if (const WeaponData* sheet = f->Sheet(f->CurrentGunIndex)) f->currentAmo = static_cast<float>(sheet->dataSheet.megSize);
        },
        kReloadSeconds);
}

void FiringSystem::AddAmmo(float amount) { currentAmo += amount; }

// A sheet interval of 0.3 and a gate of 0.1 give 0.2, and a second such gate gives 0.2 again. A
// cut larger than the base goes below zero, which Firing treats as no wait.
void FiringSystem::UpGradeFirerate(float seconds) {
    if (const WeaponData* sheet = Sheet(CurrentGunIndex)) fireRateTime = sheet->dataSheet.fireRate - seconds;
}

void FiringSystem::PlayFiringPlartice(Transform* /*ignored*/) {
    if (ParticleSystem* p = firingParticle.alive()) p->Play();
}

Routine FiringSystem::Firing() {
    // Counts this routine while its frame lives; the engine ends it with its owner.
    struct Running {
        // Shared ownership keeps the count valid for the destructor even if the frame outlives the
        // component.
        std::shared_ptr<int> count;
        explicit Running(std::shared_ptr<int> c) : count(std::move(c)) { ++*count; }
        ~Running() { --*count; }
    } running(routines_);
    for (;;) {
        // Wakes when a shot is armed. Pool, damage and muzzle are read after this wait, so a gun
        // change made while idle already applies to the next shot.
        co_await WaitUntil{[this] { return !canShot; }};
        if (Bullet* shot = pooler ? pooler->GetNew() : nullptr) {
            shot->SetDamage(weaponDamage);
            const Vector3 from = muzzlePoint.alive() ? muzzlePoint->position() : transform()->position();
            shot->transform()->SetPosition(from);
            // The aim is a position, not a direction: from (0, 1, 0) to (0, 1, 10) the bullet gets
            // (0, 0, 1).
            shot->Trigger((aimPoint - from).normalized());
        }
        PlayFiringPlartice(nullptr);
        if (FireSound* sound = fireSoundSource.alive()) sound->PlayShoot();
        // A wait of nothing is no wait: the next shot may come in the next frame.
        if (fireRateTime > 0) co_await WaitForSeconds{fireRateTime};
        // Comes after the wait; released earlier, the flag would let a request made during the
        // interval arm a shot.
        canShot = true;
    }
}

// --- fire-rate gate ------------------------------------------------------------------------------

void FireRateGate::OnTriggerEnter(Collider* other) {
    GameObject* go = other ? other->gameObject() : nullptr;
    if (!go || !go->GetComponent<SpiderController>() || _alreadyHit) return;
    // Set before the effects, so a further contact cannot apply the gate twice.
    _alreadyHit = true;
    RefrenceManager* refs = RefrenceManager::Instance();
    if (FiringSystem* firing = refs ? refs->firingSystem.alive() : nullptr) firing->UpGradeFirerate(fireratevalue);
    SoundHandler* sound = SoundHandler::Instance();
    sound->PlayOneShot(sound->SwordGate(), 1.0f);
    if (Marrowind::SpiderHandler* creature = refs ? refs->spiderHandler.alive() : nullptr) creature->UpGradeParticle();
    gameObject()->SetActive(false);
    OnFireRateGatePassed.Invoke(this);
}
