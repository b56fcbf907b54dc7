// Heap allocations per steady-state frame, counted by replacing the global operator new in this
// benchmark binary. A scene of moving objects with per-frame code, running tweens, trigger
// colliders and a waiting routine should allocate nothing per frame once it has settled; nor
// should a finger tapping buttons on a canvas, with the UI ray casts, pointer events, event
// raises, activations, particle plays, new tweens and pending destroys a menu's frame brings;
// nor a frame that makes a creature from its template and destroys the one before; nor the
// frames of a rewarded ad shown from the game's code and answered through the main thread; nor
// those of a banner view made and ads loaded from the game's code.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "platform/animator.hpp"
#include "platform/event.hpp"
#include "platform/host.hpp"
#include "platform/physics.hpp"
#include "platform/recorders.hpp"
#include "platform/resources.hpp"
#include "platform/services/phone.hpp"
#include "platform/spline_follower.hpp"
#include "platform/time.hpp"
#include "platform/tween.hpp"
#include "platform/tween_animation.hpp"
#include "platform/ui.hpp"
#include "platform/ui_events.hpp"

#include "alloc_counter.hpp"

namespace {
std::atomic<long> g_allocations{0};
}

long bench::AllocationCount() { return g_allocations.load(std::memory_order_relaxed); }

// These replace the global pair; GCC cannot see that the free matches our malloc.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
// The aligned forms too: the block store takes its slabs with them, and a slab is a heap
// allocation like any other.
void* operator new(std::size_t size, std::align_val_t align) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    void* p = nullptr;
    const auto a = std::max(static_cast<std::size_t>(align), sizeof(void*));
    if (posix_memalign(&p, a, size ? size : 1) == 0) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) { return operator new(size, align); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

using namespace platform;

namespace {
struct Walker : Component {
    void Update() override { transform()->Translate({0, 0, Time::deltaTime}, true); }
};

struct Waiter : Component {
    Routine Loop() {
        for (;;) co_await WaitForSeconds{0.5f};
    }
    void Start() override { StartCoroutine(Loop(), "Loop"); }
};

void BM_AllocationsPerSteadyFrame(benchmark::State& state) {
    Host host;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        auto* go = GameObject::Create("thing");
        go->transform()->SetPosition({static_cast<float>(i % 20), 0, static_cast<float>(i / 20)});
        go->AddComponent<Walker>();
        if (i % 4 == 0) go->AddComponent<Waiter>();
        if (i % 2 == 0) {
            go->AddComponent<BoxCollider>()->isTrigger = true;
            go->AddComponent<Rigidbody>()->isKinematic = true;
        }
        if (i % 3 == 0) DOScale(go->transform(), 2.0f, 1.0f).SetLoops(-1, LoopType::Yoyo);
    }
    host.RunFrames(120);  // let every list and pool reach its working size
    long frames = 0;
    long before = g_allocations.load();
    for (auto _ : state) {
        host.Step();
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(g_allocations.load() - before) / static_cast<double>(frames);
    state.counters["objects"] = n;
}
// A click raises an event whose handler (an object and a member function) is too big for the
// function's own buffer, shows and hides a panel, plays the particles under it, restarts its
// tween animations, starts a short tween and leaves a destroy pending.
Event<int> g_tapped;

struct TapCounter : Component {
    int taps = 0;
    void OnTap(int n) { taps += n; }
    void Awake() override { g_tapped.Subscribe(this, &TapCounter::OnTap); }
};

struct Panel : Component {
    void Awake() override { Destroy(gameObject(), 1e6f); }  // due long after the run
    void Toggle() {
        gameObject()->SetActive(!gameObject()->activeSelf());
        if (auto* p = GetComponent<ParticleSystem>()) p->Play(true);
        if (auto* a = GetComponent<TweenAnimation>()) a->DORestart();
        DOScale(transform(), 1.1f, 0.02f);  // a new tween, done before the next tap
    }
};

GameObject* Box(const char* name, Transform* parent, float x, float y, float w, float h) {
    GameObject* go = GameObject::Create(name, parent);
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->pivot = {0, 0};
    rt->anchoredPosition = {x, y};
    rt->sizeDelta = {w, h};
    go->AddComponent<Image>();
    return go;
}

void BM_AllocationsPerPointerFrame(benchmark::State& state) {
    Host host;
    EnsureEventSystem();
    auto* canvasObject = GameObject::Create("Canvas");
    canvasObject->AddComponent<RectTransform>();
    canvasObject->AddComponent<Canvas>();
    canvasObject->AddComponent<CanvasGroup>();
    const int n = static_cast<int>(state.range(0));
    Button* target = nullptr;
    Panel* panel = nullptr;
    for (int i = 0; i < n; ++i) {
        GameObject* row = Box("row", canvasObject->transform(), 0, static_cast<float>(i) * 40, 400, 36);
        row->AddComponent<CanvasGroup>();
        GameObject* button = Box("button", row->transform(), 10, 2, 100, 32);
        auto* b = button->AddComponent<Button>();
        Box("label", button->transform(), 0, 0, 100, 32)->AddComponent<Text>()->text = "a label long enough for the heap";
        GameObject* shown = Box("panel", row->transform(), 200, 2, 100, 32);
        auto* p = shown->AddComponent<Panel>();
        shown->AddComponent<ParticleSystem>();
        Box("sparks", shown->transform(), 0, 0, 10, 10)->AddComponent<ParticleSystem>();
        shown->AddComponent<TweenAnimation>()->id = "pop";
        if (i == n / 2) {
            target = b;
            panel = p;
        }
    }
    auto* counter = GameObject::Create("counter")->AddComponent<TapCounter>();
    target->onClick.AddListener(target, [counter, panel, target] {
        g_tapped.Invoke(1);
        panel->Toggle();
        (void)counter;
        (void)target;
    });
    auto corners = target->GetComponent<RectTransform>()->GetWorldCorners();
    const Vector2 at{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
    auto tap = [&] {
        host.PointerDown(at);
        host.Step();
        host.PointerMove(at + Vector2{3, 0});
        host.Step();
        host.PointerUp(at);
        host.Step();
    };
    for (int i = 0; i < 20; ++i) tap();  // let every list reach its working size
    long taps = 0;
    const long before = g_allocations.load();
    for (auto _ : state) {
        tap();
        ++taps;
    }
    if (counter->taps != 20 + taps) state.SkipWithError("a tap went astray");
    state.counters["allocs_per_frame"] = static_cast<double>(g_allocations.load() - before) / static_cast<double>(3 * taps);
    state.counters["buttons"] = n;
}

// A creature made from its template every frame and the one before it destroyed, as a wave
// spawns them: objects, components and their lists, an animator and an audio source played, a
// routine started, an event subscribed and a follower on a spline sampled at the scene load.
// Names and clip names are kept short, as the game's are: one past the string's own buffer (15
// characters) costs an allocation of its own.
Event<> g_waveCleared;

struct Creature : Component {
    Ref<Animator> animator;
    Ref<AudioSource> voice;
    Routine Walk() {
        for (;;) co_await WaitForSeconds{0.25f};
    }
    void Awake() override { g_waveCleared.Subscribe(this, [this] { voice->Stop(); }); }
    void Start() override {
        animator->SetTrigger("StartWalkingAlongThePath");
        voice->PlayOneShot(voice->clip);
        StartCoroutine(Walk(), "Walk");
    }
};

void BM_AllocationsPerSpawnFrame(benchmark::State& state) {
    Host host;
    auto* path = GameObject::Create("WavePath")->AddComponent<SplineComputer>(
        std::vector<Vector3>{{0, 0, 0}, {0, 0, 10}, {5, 0, 20}, {0, 0, 30}}, SplineComputer::Space::Local);
    const auto controller = AnimatorController::TriggerPerState("Creature", {"IdleBeforeTheWave", "StartWalkingAlongThePath"});
    const auto roar = AudioClip::Create("roar", 0.5f);
    TemplateRef creature = Templates::Register("bench/creature", [&] {
        GameObject* root = GameObject::Create("WalkingEnemy3");
        root->AddComponent<SplineFollower>(path)->followSpeed = 3;
        GameObject* body = GameObject::Create("its body", root->transform());
        auto* c = body->AddComponent<Creature>();
        c->animator = body->AddComponent<Animator>(controller);
        c->voice = body->AddComponent<AudioSource>();
        c->voice->clip = roar;
        for (int i = 0; i < 3; ++i) GameObject::Create("a leg", body->transform())->AddComponent<BoxCollider>()->isTrigger = true;
        return root;
    });
    GameObject* last = nullptr;
    auto spawn = [&] {
        if (last) Destroy(last);
        last = Instantiate(creature);
        host.Step();
    };
    for (int i = 0; i < 60; ++i) spawn();  // let the store and every list reach their working size
    long frames = 0;
    const long before = g_allocations.load();
    for (auto _ : state) {
        spawn();
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(g_allocations.load() - before) / static_cast<double>(frames);
}
// A rewarded ad shown from a component's Update, as the game shows one when the player takes a
// booster, and the frames until it is closed: the show's log line and record, its answers
// scheduled and posted to the main thread, the open, paid, reward and close handlers run at the
// frames' drains, and the ad destroyed. Loading the next ad makes the ad object and is left out.
struct AdShower : Component {
    std::shared_ptr<ads::RewardedAd> ad;
    bool showNow = false;
    int rewards = 0;
    void Update() override {
        if (!showNow) return;
        showNow = false;
        ad->Show([this](ads::Reward) { ++rewards; });
    }
};

void BM_AllocationsPerRewardedShowFrame(benchmark::State& state) {
    Host host;
    ads::AdService& service = Phone::Ads();
    ads::AdServiceSettings settings = service.Settings();
    settings.loadLatency = 0;
    settings.showDuration = 0.05;  // a few frames on screen
    service.SetSettings(settings);
    auto* shower = GameObject::Create("shower")->AddComponent<AdShower>();
    int closes = 0, paid = 0;
    auto load = [&] {
        std::shared_ptr<ads::RewardedAd> loaded;
        service.LoadRewardedAd("ca-app-pub-3940256099942544/5224354917", {},
                               [&loaded](std::shared_ptr<ads::RewardedAd> ad, std::optional<ads::LoadAdError>) { loaded = std::move(ad); });
        while (!loaded) host.Step();
        loaded->OnAdFullScreenContentClosed = [&closes] { ++closes; };
        loaded->OnAdPaid = [&paid](ads::AdValue) { ++paid; };
        loaded->OnAdFullScreenContentOpened = [] {};
        loaded->OnAdImpressionRecorded = [] {};
        shower->ad = std::move(loaded);
    };
    auto show = [&](long& frames) {
        const int closedBefore = closes;
        shower->showNow = true;
        while (closes == closedBefore) {
            host.Step();
            ++frames;
        }
        shower->ad->Destroy();
    };
    long warm = 0;
    for (int i = 0; i < 20; ++i) {  // let the service's lists and the dispatcher's reach their working size
        load();
        show(warm);
    }
    long frames = 0, allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        load();
        state.ResumeTiming();
        const long before = g_allocations.load();
        show(frames);
        allocations += g_allocations.load() - before;
    }
    if (shower->rewards != closes || paid != closes) state.SkipWithError("an answer went astray");
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(std::max(1L, frames));
    state.counters["frames_per_show"] = static_cast<double>(frames) / static_cast<double>(std::max<long>(1, state.iterations()));
}

// A component's frame asks for ads as the game's ad layer does in a level's first seconds: it
// makes a banner view (the one before destroyed), loads it and loads an interstitial; counted
// until both answers have landed at the frames' drains, the load's completion run and the ad
// destroyed.
struct AdRequester : Component {
    std::shared_ptr<ads::BannerView> view;
    std::shared_ptr<ads::InterstitialAd> ad;
    bool requestNow = false;
    // Kept as the game keeps them, made once.
    const std::string bannerUnit = "ca-app-pub-3940256099942544/6300978111";
    const std::string interstitialUnit = "ca-app-pub-3940256099942544/1033173712";
    void Update() override {
        if (!requestNow) return;
        requestNow = false;
        ads::AdService& service = Phone::Ads();
        if (view) view->Destroy();
        view = service.CreateBannerView(bannerUnit, ads::AdSize::MediumRectangle, ads::AdPosition::Bottom);
        view->LoadAd(ads::AdRequest{});
        service.LoadInterstitialAd(interstitialUnit, {},
                                   [this](std::shared_ptr<ads::InterstitialAd> got, std::optional<ads::LoadAdError>) {
                                       ad = std::move(got);
                                   });
    }
};

void BM_AllocationsPerAdRequestFrame(benchmark::State& state) {
    Host host;
    ads::AdService& service = Phone::Ads();
    ads::AdServiceSettings settings = service.Settings();
    settings.loadLatency = 0.05;  // a few frames in flight
    service.SetSettings(settings);
    auto* requester = GameObject::Create("requester")->AddComponent<AdRequester>();
    auto request = [&](long& frames) {
        requester->requestNow = true;
        do {
            host.Step();
            ++frames;
        } while (!requester->ad || !requester->view->IsLoaded());
        requester->ad->Destroy();
        requester->ad.reset();
    };
    long warm = 0;
    // Long enough for the call log to fill up and let its older half go, as a long session does.
    for (int i = 0; i < 1000; ++i) request(warm);
    long frames = 0;
    const long before = g_allocations.load();
    for (auto _ : state) request(frames);
    state.counters["allocs_per_frame"] = static_cast<double>(g_allocations.load() - before) / static_cast<double>(std::max(1L, frames));
}
}  // namespace

BENCHMARK(BM_AllocationsPerRewardedShowFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AllocationsPerAdRequestFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AllocationsPerSpawnFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AllocationsPerSteadyFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AllocationsPerPointerFrame)->Arg(20)->Unit(benchmark::kMicrosecond);
