// The end stretch of a main-level run: the end detection, the row of end-point creatures, the
// level-marked track pieces, the final trigger and the end track's visuals.
//
// Whatever the player's level the stretch ends the run in `Complete`. Only one `Complete` comes
// from here per run: a raiser that finds the run already over (or has raised once) stays quiet,
// so late contacts never advance the level counter or show a panel a second time.
#pragma once

#include <vector>

#include "game/gameplay/player/spider_level.hpp"
#include "game/gameplay/track/run_creature.hpp"
#include "platform/event.hpp"
#include "platform/math.hpp"
#include "platform/object.hpp"
#include "platform/physics.hpp"
#include "platform/recorders.hpp"
#include "platform/rendering.hpp"
#include "platform/scene_object.hpp"

namespace Marrowind {
class SpiderHandler;
}
class SpiderController;

// Raises `Complete` unless the run is no longer on; true when it raised.
bool RaiseLevelComplete();

class EndPointDetaction : public platform::Component {
public:
    static constexpr float kCentreX = 0.5f;
    static constexpr float kCentreSeconds = 0.5f;

    static inline platform::Event<> OnEndPointReached{platform::Lifetime::Scene};

    platform::Ref<SpiderController> spiderController;
    float EndPointspeed = 6;

    void Start() override;
    void OnTriggerEnter(platform::Collider* other) override;
};

class EndPointCollectable : public RunCreatureBase {
public:
    // The player met this end-point creature: it is eaten (true), or it stops the player (false).
    static inline platform::Event<EndPointCollectable*, bool> OnEndCreatureMet{platform::Lifetime::Scene};

    void Action(Marrowind::SpiderHandler* player);
    void JumpInAir();
    void DownGradeLevel();

protected:
    void Meet(Marrowind::SpiderHandler* player) override { Action(player); }
};

class EndPointHandler : public platform::Component {
public:
    // The player's level was enough for this end piece, which now falls away.
    static inline platform::Event<EndPointHandler*> OnEndPieceSetOff{platform::Lifetime::Scene};

    static constexpr float kColourSeconds = 0.5f;
    static constexpr float kRemoveAfter = 10.0f;

    platform::Ref<Marrowind::SpiderHandler> spiderHandler;
    platform::Ref<platform::MeshRenderer> TrackRenderer;
    platform::Ref<platform::ParticleSystem> conffeti;
    platform::Ref<platform::Rigidbody> _PhysicsBody;
    SpiderLevel spiderLevel = SpiderLevel1;
    platform::Color color{0.2f, 0.9f, 0.3f, 1};

    void Action();
    bool CanInteract(SpiderLevel level) const { return level >= spiderLevel; }

    void Awake() override;
    void OnTriggerEnter(platform::Collider* other) override;
};

class GameEnd : public platform::Component {
public:
    void OnTriggerEnter(platform::Collider* other) override;

private:
    bool raised_ = false;
};

class EndPointUpdater : public platform::Component {
public:
    static constexpr const char* kTrackKey = "Track";

    platform::Ref<platform::GameObject> endPointPrefeb;
    std::vector<platform::Ref<platform::GameObject>> character;
    std::vector<platform::Ref<platform::GameObject>> TrackVisual;

    static int Track();
    static void SetTrack(int value);

    void EnableTrack(int index);
    void UpDateTrack() { SetTrack(1); }
    void DisableAllCharacter();
    void DisableEndPoint();

    void Awake() override;
};
