// The race: the player's run against rivals on splines of their own, with a placement label on
// every racer and a podium at the finish.
//
// Successive races use successive race sheets (rival models, speeds and names) and the player's
// speed level of the same index: "RacerProgress" is read when the scene is built, clamped to the
// sheets (after the last one a random sheet other than the last), and stored plus one. The
// placement labels are recomputed every frame from the straight-line distance to the finish and
// are never frozen. Each arrival jumps onto the next podium slot (the last slot takes any later
// ones); the third arrival ends the race, and one second of real time later the level completes
// whatever the player's place, unless the run has left play by then.
//
// The race writes the run steering's speed on the player's shared movement strategy (300 while
// racing, 0 at the player's arrival); a main level's controller puts its own speed back when it is
// created. A race without sheets, a rival without a sheet entry or a sheet entry without a rival
// logs an error and leaves that part out.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/gameplay/player/sheet_file.hpp"
#include "platform/animator.hpp"
#include "platform/event.hpp"
#include "platform/object.hpp"
#include "platform/physics.hpp"
#include "platform/recorders.hpp"
#include "platform/resources.hpp"
#include "platform/routine.hpp"
#include "platform/scene_object.hpp"
#include "platform/spline_follower.hpp"
#include "platform/tween_animation.hpp"
#include "platform/ui.hpp"

class SpiderController;
namespace Marrowind {
class MoveSpeedUpgrade;
}

struct RacerSpdierData {
    platform::TemplateRef RacerSpider = nullptr;  // the rival's creature model
    float Speed = 0;                              // the rival's follow speed
    std::string AiName;                           // the rival's label name
};

// One race: an entry per rival, in the order of the rivals list.
struct RaceAiSpiderDataSheet {
    std::vector<RacerSpdierData> racerSpdierDatas;
};

// The race sheets as the content ships them:
//   {"raceAiSpiderDataSheets": [{"racerSpdierDatas": [{"RacerSpider": "<template>", "Speed": 9,
//                                                       "AiName": "Rex"}, ...]}, ...]}
// Every list must be non-empty, every model a registered template, every speed a finite number
// from 0 to kMaxSpeed and every name a text.
struct RaceSheets {
    static constexpr float kMaxSpeed = 1000;

    std::vector<RaceAiSpiderDataSheet> raceAiSpiderDataSheets;

    static SheetResult<RaceSheets> Load(const std::string& path);
    static SheetResult<RaceSheets> FromJson(const nlohmann::json& doc, const std::string& source);
};

// A racer's floating label: its placement number and its name.
class PlacmentHolder : public platform::Component {
public:
    platform::Ref<platform::GameObject> Uivisual;  // optional
    platform::Ref<platform::Text> placement;
    platform::Ref<platform::Text> AiName;
    std::string Name;
    float distance = 0;

    void SetPlacementNumber(int number);
    // Hides the whole floating label (the parent of the number).
    void CanvusHide();
    void CheckDistance(platform::Transform* target);
    void SetAIName(const std::string& name);

    void Awake() override;

private:
    void OnGameStart();
};

class RacerAi : public platform::Component {
public:
    static constexpr float kStopAfterFail = 2.0f;

    platform::Ref<platform::Animator> animator;
    float speed = 0;
    platform::Ref<platform::Rigidbody> physicsBody;
    platform::Ref<platform::Collider> collider;
    platform::Ref<PlacmentHolder> placmentHolder;
    platform::Ref<platform::Transform> visual;
    float lerpSpeed = 5;
    platform::Ref<platform::SplineFollower> splineMove;
    bool CanUpdate = false;  // arrived: no more recentring
    float splineCurrentSpeed = 0;

    platform::Rigidbody* PhysicsBody() const { return physicsBody.alive(); }

    // Takes the rival's model: its own badge hidden, seated on `visual`, its animator taken.
    void AiSpider(platform::GameObject* model);
    void SetAiName(const std::string& name);
    void SetSpeed(float value) { speed = value; }
    void ResetSpeed();
    void HidePlacement();

    void Awake() override;
    void FixedUpdate() override;

private:
    void OnSuperBoost(float value);
    void OnGameStart();
    void OnGameFail();
    platform::Routine StopAfterFail();
};

class RacerManager : public platform::Component {
public:
    static constexpr const char* kRacerProgressKey = "RacerProgress";
    static constexpr float kRaceAnimatorSpeed = 2.0f;

    bool isTesting = false;
    int TestIndex = 0;
    std::vector<RaceAiSpiderDataSheet> raceAiSpiderDataSheets;
    std::vector<platform::Ref<RacerAi>> ais;
    std::vector<platform::Ref<PlacmentHolder>> racerAis;  // every racer's label, the player's too
    platform::Ref<platform::Transform> endPoint;
    platform::Ref<Marrowind::MoveSpeedUpgrade> moveSpeedUpgrade;
    bool canStart = false;

    static int RacerProgress();
    static void SetRacerProgress(int value);
    // The sheet this race uses; -1 without sheets.
    int sheetIndex() const { return sheetIndex_; }

    // Sorts the labels by distance to the finish and numbers them 1, 2, 3, ...
    void CheckDistance();

    void Awake() override;
    void Update() override;

private:
    void SetUpRivals(int index);
    void OnRaceStart() { canStart = true; }
    void SpeedUpAnimations();

    int sheetIndex_ = -1;
    std::vector<PlacmentHolder*> labels_;
};

class RaceEndPoint : public platform::Component {
public:
    static constexpr float kRaceSteeringSpeed = 300;
    static constexpr int kRaceOverAt = 3;
    static constexpr float kCompleteDelay = 1.0f;  // real time
    static constexpr float kArrivalScale = 2.0f;
    static constexpr float kArrivalScaleSeconds = 1.0f;

    std::vector<platform::Ref<platform::Transform>> placementPosition;  // podium slots
    std::vector<platform::Ref<platform::Transform>> AllAis;             // rivals' roots still running
    std::vector<platform::Ref<platform::ParticleSystem>> placementParticle;
    std::vector<platform::Ref<platform::GameObject>> placement;  // slot markers
    platform::Ref<platform::TweenAnimation> flag1;
    platform::Ref<platform::TweenAnimation> flag2;
    int PlacementCount = 0;
    float jumpHight = 2;
    float jumpSpeed = 0.6f;
    platform::Ref<platform::ParticleSystem> winnerParticle;

    bool raceOver() const { return raceOver_; }

    // An arrival seated: the racer's transform and its podium place, from 1 (past the last slot
    // the places go on counting while the slot is reused).
    static inline platform::Event<platform::Transform*, int> OnRacerSeated{platform::Lifetime::Scene};
    // The third arrival: the race is over and completes a second of real time later.
    static inline platform::Event<> OnRaceOver{platform::Lifetime::Scene};

    void Awake() override;
    void OnTriggerEnter(platform::Collider* other) override;

private:
    void PlayerArrived(SpiderController* controller);
    void RivalArrived(RacerAi* rival);
    void Seat(platform::Transform* racer);
    void RaceOver();

    bool raceOver_ = false;
    int arrivals_ = 0;
};

// Scene parts of the race without behaviour of their own.
class RacerPlayerSpeed : public platform::Component {};
class RacerName : public platform::Component {
public:
    platform::Ref<platform::Text> name;
    platform::Ref<platform::Text> placementNumber;
};
