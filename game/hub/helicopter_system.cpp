/*
 * Plays the delivery as one tween sequence whose callbacks show the container, open its walls and
 * announce the end. The wall moves are separate tweens outside that sequence, so a restart has to
 * stop them on its own. The callbacks hold weak references and do nothing for objects destroyed
 * meanwhile.
 */
#include "game/hub/helicopter_system.hpp"

#include <array>

#include "platform/log.hpp"

using namespace platform;

void HelicopterSystem::StartUnlockSequence() {
    Transform* heli = helicopter.alive();
    Transform* start = heliStartPos.alive();
    Transform* goal = heliTargetPos.alive();
    Transform* box = container.alive();
    Transform* drop = containerDropTarget.alive();
    // All five places are checked before anything is touched, so a failed start leaves a running
    // delivery and the scene as they were.
    if (!heli || !start || !goal || !box || !drop) {
        Debug::LogError("HelicopterSystem: the helicopter, its two places, the container or its drop target is missing");
        return;
    }
    // Ends the earlier run first, so its pending callbacks cannot open the walls or raise the
    // event during the new one.
    sequence_.Kill();
    CloseWalls();
    box->gameObject()->SetActive(false);
    heli->SetPosition(start->position());

    Ref<Transform> heliRef = heli;
    Ref<Transform> boxRef = box;
    Ref<HelicopterSystem> self = this;
    sequence_ = Sequence::Create();
    sequence_.Append(DOMove(heli, goal->position(), kFlySeconds).SetEase(Ease::Linear));
    sequence_.AppendCallback([heliRef, boxRef] {
        Transform* h = heliRef.alive();
        Transform* b = boxRef.alive();
        if (!h || !b) return;
        b->gameObject()->SetActive(true);
        b->SetPosition(h->position());
    });
    sequence_.Append(DOMove(box, drop->position(), kDropSeconds).SetEase(Ease::InBack));
    sequence_.AppendCallback([self] {
        if (HelicopterSystem* s = self.alive()) s->OpenContainerWalls();
    });
    // Holds the sequence for as long as the wall tweens last, so the particles and the event wait
    // for open walls.
    sequence_.AppendInterval(kWallSeconds);
    sequence_.AppendCallback([self] {
        HelicopterSystem* s = self.alive();
        if (!s) return;
        if (ParticleSystem* p = s->unlockParticles.alive()) p->Play();
        OnDinoUnlocked.RaiseIfAny();
    });
}

// The order here is the index into `closed_`, so it has to stay the same between calls.
std::array<HelicopterSystem::Wall, 5> HelicopterSystem::Walls() const {
    return {{{wallLeft, Vector3::left()}, {wallRight, Vector3::right()}, {wallFront, Vector3::forward()},
             {wallBack, Vector3::back()}, {wallTop, Vector3::up()}}};
}

void HelicopterSystem::CloseWalls() {
    const auto walls = Walls();
    if (!closedRead_) {
        for (std::size_t i = 0; i < walls.size(); ++i)
            if (Transform* t = walls[i].wall.alive()) closed_[i] = t->localPosition();
        closedRead_ = true;
        return;
    }
    for (std::size_t i = 0; i < walls.size(); ++i)
        if (Transform* t = walls[i].wall.alive()) {
            // A wall still moving from the last delivery would otherwise carry on away from its
            // restored place.
            Tween::Kill(t);
            t->SetLocalPosition(closed_[i]);
        }
}

void HelicopterSystem::OpenContainerWalls() {
    // The target is relative to where the wall stands now: opening twice without `CloseWalls`
    // between would leave it 4 units out instead of 2.
    for (const Wall& w : Walls())
        if (Transform* t = w.wall.alive()) DOLocalMove(t, t->localPosition() + w.way * kWallDistance, kWallSeconds);
}

void HelicopterSystem::OnDestroy() { OnDinoUnlocked.Clear(); }
