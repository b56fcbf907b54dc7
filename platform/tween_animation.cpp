// Tween components. Builders for the transform kinds are built in; other kinds come from the
// registry filled by the widget code.
#include "platform/tween_animation.hpp"

#include <map>

#include "platform/log.hpp"
#include "platform/scratch.hpp"

namespace platform {

namespace {
// Being a function-local static, the map is built on first use, so a registration made during
// start-up in another file finds it ready.
std::map<TweenAnimationType, TweenAnimation::Builder>& Builders() {
    static std::map<TweenAnimationType, TweenAnimation::Builder> builders;
    return builders;
}

// The result is a bare tween; ensureTween adds the shared settings. A kind without a case gives an
// empty tween, which ensureTween turns into a failure through its IsActive check.
Tween BuildTransformKind(TweenAnimation& a) {
    Transform* t = a.transform();
    switch (a.animationType) {
        case TweenAnimationType::Move: return DOMove(t, a.endValueV3, a.duration);
        case TweenAnimationType::LocalMove: return DOLocalMove(t, a.endValueV3, a.duration);
        case TweenAnimationType::Scale: return DOScale(t, a.endValueV3, a.duration);
        case TweenAnimationType::Rotate: return DORotate(t, a.endValueV3, a.duration);
        case TweenAnimationType::LocalRotate: return DOLocalRotate(t, a.endValueV3, a.duration);
        case TweenAnimationType::PunchScale: return DOPunchScale(t, a.endValueV3, a.duration, a.vibrato, a.elasticity);
        case TweenAnimationType::Jump: return DOJump(t, a.endValueV3, a.jumpPower, a.numJumps, a.duration);
        case TweenAnimationType::LocalJump: return DOLocalJump(t, a.endValueV3, a.jumpPower, a.numJumps, a.duration);
        default: return {};
    }
}
}  // namespace

// A later registration for the same kind replaces the earlier one. An empty function counts as no
// builder, because ensureTween tests it before calling.
void TweenAnimation::RegisterBuilder(TweenAnimationType type, Builder builder) { Builders()[type] = std::move(builder); }

// Returns true when a usable tween exists afterwards. A tween that is already active is left
// exactly as it is, `play` included, so callers that want it running or rewound must do that
// themselves. On failure neither tween_ nor made_ changes.
bool TweenAnimation::ensureTween(bool play) {
    if (tween_.IsActive()) return true;
    if (IsDead(this) || !gameObject()) return false;
    Tween t;
    auto it = Builders().find(animationType);
    // The registry is asked first, so a registered builder also overrides the built-in one for a
    // transform kind.
    if (it != Builders().end() && it->second) {
        t = it->second(*this);
    } else if (animationType < TweenAnimationType::Fade) {
        // Relies on the enum order: each kind listed before Fade must have a case in
        // BuildTransformKind.
        t = BuildTransformKind(*this);
    } else {
        Debug::LogWarning("No tween builder for the animation of " + gameObject()->name());
        return false;
    }
    if (!t.IsActive()) return false;
    // The completion callback holds a Ref instead of a bare `this`, because the tween can complete
    // when the component is no longer alive.
    t.SetTarget(gameObject())
        .SetEase(ease, overshoot)
        .SetDelay(delay)
        .SetLoops(loops, loopType)
        .SetRelative(isRelative)
        .SetId(id)
        .SetUpdate(updateType, ignoreTimeScale)
        .SetAutoKill(autoKill)
        .OnComplete([self = Ref<TweenAnimation>(this)] {
            if (TweenAnimation* a = self.alive()) a->onComplete.Invoke();
        });
    if (!play) t.Pause();
    tween_ = t;
    // Stays true after the tween has ended, so Start can't make a second one.
    made_ = true;
    return true;
}

void TweenAnimation::Start() {
    // A control call may have made the tween before Start ran; making or pausing it again here
    // would undo that call.
    if (!made_) ensureTween(autoPlay);
}

void TweenAnimation::OnDestroy() { tween_.Kill(); }

// A fresh tween is made playing whatever autoPlay says, since a restart is an explicit request.
void TweenAnimation::RestartOwn() {
    if (tween_.IsActive())
        tween_.Restart();
    else
        ensureTween(true);
}

namespace {
// The object's tween animations as they stand now: a restart may run a tween's callbacks, which
// may add or remove components. The list is lent, not made, so a restart allocates nothing.
struct Siblings {
    ScratchList<TweenAnimation*> list;
    explicit Siblings(const GameObject* go) {
        go->ForEachComponent<TweenAnimation>([this](TweenAnimation* a) { list->push_back(a); });
    }
    auto begin() { return list->begin(); }
    auto end() { return list->end(); }
};
}  // namespace

void TweenAnimation::DORestart() {
    for (TweenAnimation* a : Siblings(gameObject())) a->RestartOwn();
}

// A component without an active tween first gets a paused one, so there is something to rewind.
void TweenAnimation::DORewind() {
    for (TweenAnimation* a : Siblings(gameObject()))
        if (a->ensureTween(false)) a->tween_.Rewind();
}

// Makes no tween, so a component paused before its Start still begins as autoPlay says.
void TweenAnimation::DOPause() {
    for (TweenAnimation* a : Siblings(gameObject())) a->tween_.Pause();
}

// ensureTween leaves an existing paused tween paused, hence the separate Play.
void TweenAnimation::DOPlay() {
    for (TweenAnimation* a : Siblings(gameObject()))
        if (a->ensureTween(true)) a->tween_.Play();
}

void TweenAnimation::DORestartById(std::string_view tweenId) {
    for (TweenAnimation* a : Siblings(gameObject()))
        if (a->id == tweenId) a->RestartOwn();
}

int TweenAnimation::RestartAllById(std::string_view tweenId) {
    int n = 0;
    for (TweenAnimation* a : FindObjectsOfType<TweenAnimation>(false))
        if (a->id == tweenId) {
            a->RestartOwn();
            ++n;
        }
    // Plain tweens with that id; the components' own ones are already at their start.
    Tween::Restart(tweenId);
    // Counts the matching components only, including those for which no tween could be made; plain
    // tweens are not in the number.
    return n;
}

}  // namespace platform
