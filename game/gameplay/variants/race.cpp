/*
 * Runs a race against computer rivals, from loading its sheets to the podium. RacerManager picks a
 * race sheet, hands its models, speeds and names to the rivals in the scene, and during the race
 * numbers the labels by distance to the finish. The start event sets the rivals moving at those
 * speeds. RaceEndPoint takes a racer out of the running when it enters the trigger and seats it in
 * order of arrival, with the player and the rivals sharing one count. When that count reaches
 * `kRaceOverAt` the race ends, rivals still on the track are hidden and level completion follows
 * after a delay.
 */
#include "game/gameplay/variants/race.hpp"

#include <algorithm>
#include <optional>

#include "game/core/services/sound_handler.hpp"
#include "game/core/services/viberation_manager.hpp"
#include "game/core/state/game_managers.hpp"
#include "game/core/state/stored_count.hpp"
#include "game/gameplay/level/refrence_manager.hpp"
#include "game/gameplay/player/health_ui_handler.hpp"
#include "game/gameplay/player/spider_controller.hpp"
#include "game/gameplay/player/spider_handler.hpp"
#include "game/gameplay/player/upgrade_profile.hpp"
#include "game/gameplay/track/boosters.hpp"
#include "game/gameplay/track/end_point.hpp"
#include "platform/log.hpp"
#include "platform/prefs.hpp"
#include "platform/random.hpp"
#include "platform/time.hpp"
#include "platform/tween.hpp"

using namespace platform;

namespace {

// Null without a reference manager or a live controller, so callers test the result.
SpiderController* PlayerController() {
    RefrenceManager* refs = RefrenceManager::Instance();
    return refs ? refs->spiderController.alive() : nullptr;
}

Marrowind::SpiderHandler* PlayerCreature() {
    RefrenceManager* refs = RefrenceManager::Instance();
    return refs ? refs->spiderHandler.alive() : nullptr;
}

// The run steering is the controller's first movement strategy.
void SetSteeringSpeed(float speed) {
    SpiderController* controller = PlayerController();
    if (controller && !controller->spiderBehaviours.empty() && controller->spiderBehaviours[0])
        controller->spiderBehaviours[0]->moveSpeed = speed;
}

SheetResult<RaceSheets> Refuse(std::string error) { return {nullptr, std::move(error)}; }

// Both list orders matter: the outer position is the race index that the stored progress counts
// through, and the inner one pairs an entry with the rival at the same place in `ais`. The first
// mistake rejects all the sheets.
SheetResult<RaceSheets> Read(const nlohmann::json& doc, const std::string& source) {
    std::string error;
    const nlohmann::json* races = sheet_file::RequireList(doc, source, "raceAiSpiderDataSheets", error);
    if (!races) return Refuse(error);
    auto sheets = std::make_shared<RaceSheets>();
    for (std::size_t r = 0; r < races->size(); ++r) {
        const std::string race = source + ": raceAiSpiderDataSheets[" + std::to_string(r) + "]";
        const nlohmann::json& entry = (*races)[r];
        const nlohmann::json* racers = sheet_file::RequireList(entry, race, "racerSpdierDatas", error);
        if (!racers) return Refuse(error);
        RaceAiSpiderDataSheet sheet;
        for (std::size_t i = 0; i < racers->size(); ++i) {
            const std::string where = race + ": racerSpdierDatas[" + std::to_string(i) + "]";
            const nlohmann::json& e = (*racers)[i];
            // nlohmann's `find` reports "not found" on a value that is no object, so without this
            // test the message would blame a missing "RacerSpider".
            if (!e.is_object()) return Refuse(where + ": expected an object");
            RacerSpdierData data;
            auto model = e.find("RacerSpider");
            if (model == e.end() || !model->is_string() || model->get<std::string>().empty())
                return Refuse(where + ": \"RacerSpider\" must be a template path");
            // SetUpRivals instantiates this without a test of its own, so an unknown path has to
            // be refused here.
            data.RacerSpider = Templates::Find(model->get<std::string>());
            if (!data.RacerSpider)
                return Refuse(where + ": no template is registered at " + json_file::Quote(*model));
            auto speed = e.find("Speed");
            const auto value = speed == e.end() ? std::nullopt : sheet_file::FiniteFloat(*speed);
            if (!value || *value < 0 || *value > RaceSheets::kMaxSpeed)
                return Refuse(where + ": \"Speed\" must be a number from 0 to 1000");
            data.Speed = *value;
            auto name = e.find("AiName");
            // Only the type is checked; an empty name passes.
            if (name == e.end() || !name->is_string()) return Refuse(where + ": \"AiName\" must be a text");
            data.AiName = name->get<std::string>();
            sheet.racerSpdierDatas.push_back(std::move(data));
        }
        sheets->raceAiSpiderDataSheets.push_back(std::move(sheet));
    }
    return {sheets, {}};
}

}  // namespace

// --- sheets --------------------------------------------------------------------------------------

SheetResult<RaceSheets> RaceSheets::Load(const std::string& path) { return sheet_file::Load<RaceSheets>(path); }

SheetResult<RaceSheets> RaceSheets::FromJson(const nlohmann::json& doc, const std::string& source) {
    return sheet_file::Checked<RaceSheets>(source, "raceAiSpiderDataSheets", [&] { return Read(doc, source); });
}

// --- labels --------------------------------------------------------------------------------------

void PlacmentHolder::Awake() {
    // Hidden until the start event, so no placement shows before the race.
    if (GameObject* ui = Uivisual.alive()) ui->SetActive(false);
    GameManagers::onGameplay.Subscribe(this, &PlacmentHolder::OnGameStart);
}

void PlacmentHolder::OnGameStart() {
    if (GameObject* ui = Uivisual.alive()) ui->SetActive(true);
    SetAIName(Name);
}

void PlacmentHolder::SetPlacementNumber(int number) {
    if (Text* t = placement.alive()) t->text = std::to_string(number);
}

// Switches off the parent of the number's text, so whatever else hangs under that parent
// disappears with it. A text without a parent is left alone.
void PlacmentHolder::CanvusHide() {
    Text* t = placement.alive();
    Transform* label = t ? t->transform()->parent() : nullptr;
    if (label) label->gameObject()->SetActive(false);
}

// Straight-line distance, not distance along the track. Without a target the last value stays.
void PlacmentHolder::CheckDistance(Transform* target) {
    if (target) distance = Vector3::Distance(transform()->position(), target->position());
}

void PlacmentHolder::SetAIName(const std::string& name) {
    if (Text* t = AiName.alive()) t->text = name;
}

// --- rivals --------------------------------------------------------------------------------------

void RacerAi::Awake() {
    SuperBooster::onSupperBoostEnter.Subscribe(this, &RacerAi::OnSuperBoost);
    GameManagers::onGameplay.Subscribe(this, &RacerAi::OnGameStart);
    GameManagers::onLevelFail.Subscribe(this, &RacerAi::OnGameFail);
    // Taken before OnGameStart overwrites the follower's speed with `speed`; this is the value
    // ResetSpeed puts back.
    if (SplineFollower* f = splineMove.alive()) splineCurrentSpeed = f->followSpeed;
}

// Makes the model the rival's visible body. The animator found here is the one that the start,
// fail, speed-up and arrival steps drive, so they do nothing visible for a rival whose animator is
// unset.
void RacerAi::AiSpider(GameObject* model) {
    if (!model) return;
    if (auto* badge = model->GetComponentInChildren<HealthUIHandler>(true)) badge->gameObject()->SetActive(false);
    model->transform()->SetParent(visual.alive(), true);
    // Reparenting kept the model's world placement, so its offset is cleared to centre it on
    // `visual`.
    model->transform()->SetLocalPosition(Vector3::zero());
    animator = model->GetComponentInChildren<Animator>(true);
}

void RacerAi::SetAiName(const std::string& name) {
    if (PlacmentHolder* label = placmentHolder.alive()) label->SetAIName(name);
}

void RacerAi::ResetSpeed() {
    if (SplineFollower* f = splineMove.alive()) f->followSpeed = splineCurrentSpeed;
}

void RacerAi::HidePlacement() {
    if (PlacmentHolder* label = placmentHolder.alive()) label->CanvusHide();
}

// Adds to the speed of the moment, so boosts stack: from 10, two boosts of 6 give 22.
void RacerAi::OnSuperBoost(float value) {
    if (SplineFollower* f = splineMove.alive()) f->followSpeed += value;
}

// `speed` reaches the follower only here, so SetUpRivals has to write it before play starts.
void RacerAi::OnGameStart() {
    if (SplineFollower* f = splineMove.alive()) f->followSpeed = speed;
    if (Animator* a = animator.alive()) a->SetTrigger("Walk");
}

void RacerAi::OnGameFail() { StartCoroutine(StopAfterFail(), "StopAfterFail"); }

// The rival runs on for `kStopAfterFail` seconds after the fail. Follower and animator are looked
// up after the wait, because the rival may have arrived meanwhile and lost its follower.
Routine RacerAi::StopAfterFail() {
    co_await WaitForSeconds{kStopAfterFail};
    if (SplineFollower* f = splineMove.alive()) f->followSpeed = 0;
    if (Animator* a = animator.alive()) a->SetTrigger("Idle");
}

void RacerAi::FixedUpdate() {
    // The flag works in reverse: true stops this easing. RivalArrived sets it so that the jump to
    // the podium is not pulled back.
    if (CanUpdate) return;
    Vector3 p = transform()->localPosition();
    // Clamped so that a long step lands on 0 and does not overshoot. With k at 0.1, an x of 2
    // becomes 1.8, then 1.62; y is left alone.
    const float k = Mathf::Clamp01(lerpSpeed * Time::deltaTime);
    p.x += (0 - p.x) * k;
    p.z += (0 - p.z) * k;
    transform()->SetLocalPosition(p);
}

// --- race ----------------------------------------------------------------------------------------

int RacerManager::RacerProgress() { return stored_count::Read(kRacerProgressKey, 0); }
void RacerManager::SetRacerProgress(int value) { PlayerPrefs::SetInt(kRacerProgressKey, value); }

void RacerManager::Awake() {
    GameManagers::onGameplay.Subscribe(this, &RacerManager::OnRaceStart);
    GameManagers::onGameplay.Subscribe(this, &RacerManager::SpeedUpAnimations);
    const int count = static_cast<int>(raceAiSpiderDataSheets.size());
    if (count == 0) Debug::LogError("RacerManager: no race sheets; the rivals race without models");
    int index = 0;
    if (isTesting) {
        // The inner max keeps the upper bound at 0 or more when there are no sheets, as std::clamp
        // needs.
        index = std::clamp(TestIndex, 0, std::max(count - 1, 0));
    } else {
        // Progress past the last sheet is replaced by a random one, and the count goes on from
        // there. With 5 sheets, a stored 5 may become 2; that load races sheet 2 and stores 3, and
        // the next loads take 3 and 4 before another draw.
        if (RacerProgress() >= count) SetRacerProgress(count > 1 ? Random::Range(0, count - 1) : 0);
        index = RacerProgress();
    }
    SetUpRivals(index);
    if (Marrowind::MoveSpeedUpgrade* profile = moveSpeedUpgrade.alive()) profile->UpgradeThisProfile(index);
    // Stored at load and not at the finish, so a race that is failed or left still counts as used.
    if (!isTesting) SetRacerProgress(saturating::Add(index, 1));
}

// Pairs rivals and sheet entries by position, up to the shorter list. A rival beyond the entries
// gets no model here and keeps the speed it already had.
void RacerManager::SetUpRivals(int index) {
    // Also the way out when there are no sheets, since index 0 is then out of range.
    if (index < 0 || index >= static_cast<int>(raceAiSpiderDataSheets.size())) return;
    sheetIndex_ = index;
    const auto& entries = raceAiSpiderDataSheets[static_cast<std::size_t>(index)].racerSpdierDatas;
    if (entries.size() != ais.size())
        Debug::LogError("RacerManager: race sheet " + std::to_string(index) + " lists " + std::to_string(entries.size()) +
                        " rivals for " + std::to_string(ais.size()) + " in the scene; the rest are left out");
    for (std::size_t i = 0; i < ais.size() && i < entries.size(); ++i) {
        RacerAi* rival = ais[i].alive();
        // A dead rival still uses up its entry, so the others keep theirs.
        if (!rival) continue;
        const RacerSpdierData& data = entries[i];
        Transform* visual = rival->visual.alive();
        const Vector3 at = visual ? visual->position() : rival->transform()->position();
        rival->AiSpider(Instantiate(data.RacerSpider, at, Quaternion::identity()));
        rival->speed = data.Speed;
        rival->SetAiName(data.AiName);
    }
}

// Runs at the start event, by which time Awake has put the models in place and their animators are
// known.
void RacerManager::SpeedUpAnimations() {
    for (const Ref<RacerAi>& r : ais)
        if (RacerAi* rival = r.alive())
            if (Animator* a = rival->animator.alive()) a->speed = kRaceAnimatorSpeed;
    if (Marrowind::SpiderHandler* creature = PlayerCreature())
        if (Animator* a = creature->currentAnimator.alive()) a->speed = kRaceAnimatorSpeed;
}

void RacerManager::Update() {
    if (canStart) CheckDistance();
}

// Numbers the racers from nearest to farthest: distances of 12, 5 and 30 give the numbers 2, 1 and
// 3. Equal distances may come out in either order.
void RacerManager::CheckDistance() {
    Transform* finish = endPoint.alive();
    if (!finish) return;
    std::vector<PlacmentHolder*>& labels = labels_;  // kept: the race is numbered every frame
    // Refilled on each call, because the raw pointers are good only for this pass and a label may
    // have been destroyed since the last one.
    labels.clear();
    for (const Ref<PlacmentHolder>& r : racerAis)
        if (PlacmentHolder* label = r.alive()) labels.push_back(label);
    // Measured for the whole list before sorting, so the comparison works on values that hold
    // still.
    for (PlacmentHolder* label : labels) label->CheckDistance(finish);
    std::sort(labels.begin(), labels.end(), [](PlacmentHolder* a, PlacmentHolder* b) { return a->distance < b->distance; });
    for (std::size_t k = 0; k < labels.size(); ++k) labels[k]->SetPlacementNumber(static_cast<int>(k) + 1);
}

// --- finish --------------------------------------------------------------------------------------

void RaceEndPoint::Awake() { SetSteeringSpeed(kRaceSteeringSpeed); }

void RaceEndPoint::OnTriggerEnter(Collider* other) {
    GameObject* go = other ? other->gameObject() : nullptr;
    if (!go) return;
    if (auto* controller = go->GetComponent<SpiderController>()) PlayerArrived(controller);
    else if (auto* rival = go->GetComponent<RacerAi>()) RivalArrived(rival);
}

// Stops the player and hands it to the podium. The controller stays in place; its follower is only
// slowed to 0, where a rival's is destroyed.
void RaceEndPoint::PlayerArrived(SpiderController* controller) {
    Transform* player = controller->transform();
    // Detached first, keeping its place in the world, so that the old parent's motion cannot carry
    // the player during the jump.
    player->SetParent(nullptr, true);
    if (Animator* rig = controller->cameraRigAnimator.alive()) rig->SetTrigger("EndPointCam");
    if (auto* label = controller->GetComponent<PlacmentHolder>()) label->CanvusHide();
    Seat(player);
    if (Rigidbody* body = controller->PhysicsBody()) body->isKinematic = true;
    // With the collider off, the player cannot enter this trigger again and be counted twice.
    if (Collider* c = controller->Collider()) c->set_enabled(false);
    if (SplineFollower* f = controller->splineMove.alive()) f->followSpeed = 0;
    if (Marrowind::SpiderHandler* creature = controller->spiderHandler.alive())
        if (Animator* a = creature->currentAnimator.alive()) a->SetTrigger("Idle");
    DOScale(player, kArrivalScale, kArrivalScaleSeconds);
    // Undoes the steering speed that Awake set for the race, so input no longer moves the player
    // sideways.
    SetSteeringSpeed(0);
}

// The rival keeps its parent, unlike the player, which is why its root has to leave `AllAis`
// below.
void RaceEndPoint::RivalArrived(RacerAi* rival) {
    Debug::Log("JumpAi");
    rival->CanUpdate = true;
    // Destroyed and not merely stopped: a later boost adds to the follower's speed and would set a
    // stopped one moving again.
    if (SplineFollower* f = rival->splineMove.alive()) Destroy(f);
    if (Rigidbody* body = rival->PhysicsBody()) Destroy(body);
    if (Collider* c = rival->GetComponent<Collider>()) c->set_enabled(false);
    if (Animator* a = rival->animator.alive()) a->SetTrigger("Idle");
    rival->HidePlacement();
    DOScale(rival->transform(), kArrivalScale, kArrivalScaleSeconds);
    Transform* root = rival->transform()->parent();
    // Must come before Seat, which may end the race at once; RaceOver switches off the roots still
    // listed, and this rival would vanish with its root.
    std::erase_if(AllAis, [root](const Ref<Transform>& t) { return t.get() == root; });
    Seat(rival->transform());
}

// Gives the racer the next podium slot and ends the race when enough have arrived. A slot whose
// transform is gone means no jump, but the arrival still counts.
void RaceEndPoint::Seat(Transform* racer) {
    if (ViberationManager* v = ViberationManager::Instance.alive()) v->LightVibrate();
    SoundHandler* sound = SoundHandler::Instance();
    sound->PlayOneShot(sound->Placement(), 1.0f);
    const int slots = static_cast<int>(placementPosition.size());
    if (slots > 0) {
        // Late racers share the last slot. With 3 slots, arrivals 1 to 3 take slots 0 to 2; for
        // the fourth the count is cut from 3 to 2 and then rises to 3 again. The count therefore
        // stays within the number of slots, and `kRaceOverAt` must not exceed it.
        PlacementCount = std::min(PlacementCount, slots - 1);
        const std::size_t slot = static_cast<std::size_t>(PlacementCount);
        if (Transform* to = placementPosition[slot].alive()) {
            Ref<ParticleSystem> particle = slot < placementParticle.size() ? placementParticle[slot] : Ref<ParticleSystem>{};
            Ref<GameObject> marker = slot < placement.size() ? placement[slot] : Ref<GameObject>{};
            // The effects wait for the landing. They are captured as Refs because the scene may
            // drop them during the jump.
            DOJump(racer, to->position(), jumpHight, 1, jumpSpeed).SetEase(Ease::Linear).OnComplete([particle, marker] {
                if (ParticleSystem* p = particle.alive()) p->Play();
                if (GameObject* m = marker.alive()) m->SetActive(true);
            });
        }
    } else {
        Debug::LogError("RaceEndPoint: no podium slots; the racer stays where it arrived");
    }
    ++PlacementCount;
    // `arrivals_` is not held to the slots, so listeners get the true order: the fourth racer is
    // reported as 4.
    OnRacerSeated.Invoke(racer, ++arrivals_);
    // The held count can equal `kRaceOverAt` again for late racers, so the flag is what keeps the
    // race from ending twice.
    if (PlacementCount == kRaceOverAt && !raceOver_) RaceOver();
}

// Ends the race by the number of arrivals, whether or not the player is among them.
void RaceEndPoint::RaceOver() {
    // Set before the event, so an arrival raised by a listener cannot start this again.
    raceOver_ = true;
    OnRaceOver.Invoke();
    // Only rivals that have not arrived are still listed, so those on the podium stay visible.
    for (const Ref<Transform>& t : AllAis)
        if (Transform* root = t.alive()) root->gameObject()->SetActive(false);
    if (ParticleSystem* p = winnerParticle.alive()) p->Play();
    if (TweenAnimation* f = flag1.alive()) f->DORestart();
    if (TweenAnimation* f = flag2.alive()) f->DORestart();
    // Whether the run is still in play is decided when the delay ends, not when the race does. The
    // creature's model is shown only if the completion was accepted.
    Tween::DelayedCall(this, kCompleteDelay, [] {
        // A run that has left play (a fall, say) is not completed under the panel it shows.
        if (!RaiseLevelComplete()) return;
        if (Marrowind::SpiderHandler* creature = PlayerCreature())
            if (GameObject* model = creature->currentInsect.alive()) model->SetActive(true);
    });
}
