/*
 * Checks the coin wallet from its first start to the claim at the end of a run. Small registered
 * scenes are loaded into a host, the wallet is driven through credits, payments and claims, and
 * the results are read from its fields, the counter text and the stored preferences. The store
 * outlives a scene load while the run's count does not, and many tests rest on that difference.
 * The claim tests also follow the timed hand-over, which ends either in a closed panel or in a
 * change of level.
 */
#include "game/gameplay/level/currency_manager.hpp"

#include <filesystem>
#include <memory>

#include <gtest/gtest.h>
#include <unistd.h>

#include "game/core/services/icons_animator.hpp"
#include "game/core/state/game_managers.hpp"
#include "game/core/services/sound_handler.hpp"
#include "game/gameplay/level/claim_handler.hpp"
#include "game/gameplay/level/complete_panel.hpp"
#include "game/gameplay/level/scene_handler.hpp"
#include "game/gameplay/level/refrence_manager.hpp"
#include "platform/host.hpp"
#include "platform/log.hpp"
#include "platform/prefs.hpp"
#include "platform/scene.hpp"
#include "platform/time.hpp"
#include "platform/tween.hpp"
#include "support/temp_dir.hpp"

namespace {

using Marrowind::CurrencyManager;
using namespace platform;

// A scene with a wallet whose counter starts at `startText`.
struct WalletScene {
    std::string startText = "250";
    Ref<CurrencyManager> wallet;
    Ref<Text> counter;

    // The builder captures this object, so it must outlive every load of the scene. It reads
    // startText at build time, so a change between two loads takes effect, and each load points
    // the refs at the new objects.
    void Register() {
        SceneManager::Register("WalletLevel", 1, [this] {
            GameObject::Create("GameManagers")->AddComponent<GameManagers>();
            auto* hud = GameObject::Create("CoinCounter");
            auto* text = hud->AddComponent<Text>();
            text->text = startText;
            counter = text;
            auto* w = GameObject::Create("CurrencyManager")->AddComponent<CurrencyManager>();
            w->coinText = text;
            w->orignalColor = Color32(255, 220, 0, 255);
            wallet = w;
        });
    }
    void Load(Host& host) {
        SceneManager::LoadScene("WalletLevel");
        // The refs are used only after this step, which gives the load and the new objects a frame
        // to run.
        host.Step();
    }
};

TEST(CurrencyManager, FirstStartTakesTheCountersTextAndLaterStartsTheStore) {
    Host host;
    WalletScene scene;
    scene.Register();
    scene.Load(host);
    EXPECT_EQ(scene.wallet->Coins, 250);
    EXPECT_EQ(PlayerPrefs::GetInt("savedcoins"), 250);
    // This mark is kept apart from the balance, since a balance of 0 alone could not tell a spent
    // wallet from one that never started.
    EXPECT_EQ(PlayerPrefs::GetInt("InitialCash"), 1);
    EXPECT_EQ(scene.counter->text, "250");

    scene.startText = "900";  // a new start value in the scene no longer matters
    scene.Load(host);
    EXPECT_EQ(scene.wallet->Coins, 250);
    EXPECT_EQ(scene.counter->text, "250");

    // Spending everything keeps 0: the start value is never taken again.
    ASSERT_TRUE(scene.wallet->CanDoTransaction(250));
    // The test is inclusive: 250 coins cover a price of 250 but not 251.
    EXPECT_FALSE(scene.wallet->CanDoTransaction(251));
    scene.wallet->DeductCoins(250);
    EXPECT_EQ(PlayerPrefs::GetInt("savedcoins"), 0);
    scene.Load(host);
    // The scene still offers 900 here, so a stored 0 must count as a real balance and not as a
    // missing one.
    EXPECT_EQ(scene.wallet->Coins, 0);
    EXPECT_EQ(scene.counter->text, "0");
}

TEST(CurrencyManager, StoredBalancesShowInThousands) {
    struct Case {
        int stored;
        const char* text;
    } cases[] = {{1500, "1.50K"}, {1000, "1.00K"}, {999, "999"}};
    for (const auto& c : cases) {
        Host host;
        // Only the balance is written, and the scene's start text is 250, so the stored value has
        // to win over it.
        PlayerPrefs::SetInt("savedcoins", c.stored);
        WalletScene scene;
        scene.Register();
        scene.Load(host);
        EXPECT_EQ(scene.counter->text, c.text);
    }
}

TEST(CurrencyManager, ABadStartTextIsAnErrorAndStartsAtZero) {
    Host host;
    LogCapture log;
    WalletScene scene;
    scene.startText = "lots";
    scene.Register();
    scene.Load(host);
    EXPECT_EQ(scene.wallet->Coins, 0);
    EXPECT_TRUE(log.contains(LogLevel::Error, "\"lots\""));
}

TEST(CurrencyManager, CreditsCountTheRunAndAreKeptAtOnce) {
    Host host;
    WalletScene scene;
    scene.Register();
    scene.Load(host);
    // The second argument decides whether a credit counts toward the run. Here 250 + 5 gives 255
    // with 5 collected; the 800 below raise the balance to 1055 and leave the run at 5.
    scene.wallet->CollectCoin(5, true);
    EXPECT_EQ(scene.wallet->Coins, 255);
    EXPECT_EQ(scene.wallet->CollectedCoins, 5);
    EXPECT_EQ(PlayerPrefs::GetInt("savedcoins"), 255);
    scene.wallet->CollectCoin(800, false);
    EXPECT_EQ(scene.wallet->CollectedCoins, 5);
    EXPECT_EQ(scene.counter->text, "1.05K");

    // The run's take starts again with the scene.
    scene.Load(host);
    EXPECT_EQ(scene.wallet->Coins, 1055);
    EXPECT_EQ(scene.wallet->CollectedCoins, 0);
}

TEST(CurrencyManager, CoinsSurviveAKillRightAfterACredit) {
    const std::string dir = (testing_support::UniqueTempDir("wallet_kill_test")).string();
    // An emptied directory makes the first host start without a stored balance, so the wallet
    // takes 250 from the counter text.
    std::filesystem::remove_all(dir);
    {
        Host host(Host::Options{1.0f / 60.0f, dir});
        WalletScene scene;
        scene.Register();
        scene.Load(host);
        scene.wallet->AddBonusCoins(0, 300, false);  // an ad-paid claim
        scene.wallet->CollectCoin(7, true);
        // The credits are expected in the files once their frame has ended, so one step has to run
        // before the host goes away.
        host.Step();
        // Killed here, once the frame is over: no pause, no quit, no scene change.
    }
    {
        Host host(Host::Options{1.0f / 60.0f, dir});
        // A second host on the same directory sees only what reached the disk: 250 + 300 + 7.
        EXPECT_EQ(PlayerPrefs::GetInt("savedcoins"), 557);
    }
    std::filesystem::remove_all(dir);
}

TEST(CurrencyManager, PausingKeepsTheBalance) {
    const std::string dir = (testing_support::UniqueTempDir("wallet_pause_test")).string();
    std::filesystem::remove_all(dir);
    {
        Host host(Host::Options{1.0f / 60.0f, dir});
        WalletScene scene;
        scene.Register();
        scene.Load(host);
        // Setting the field directly goes round CollectCoin and its saving, so the pause is what
        // has to store the 4000.
        scene.wallet->Coins = 4000;  // as a hub pay-zone might leave it
        host.Pause();
    }
    {
        Host host(Host::Options{1.0f / 60.0f, dir});
        EXPECT_EQ(PlayerPrefs::GetInt("savedcoins"), 4000);
    }
    std::filesystem::remove_all(dir);
}

TEST(CurrencyManager, PaymentsFlashTheCounterRedFromTheFirstOne) {
    Host host;
    WalletScene scene;
    scene.Register();
    scene.Load(host);
    const Color original = Color32(255, 220, 0, 255).toColor();
    scene.wallet->DeductCoins(10);
    EXPECT_EQ(scene.counter->color, Color(1, 0, 0, 1));
    host.RunSeconds(0.1f);
    // A payment made while the counter is red must not take red as the colour to go back to.
    scene.wallet->DeductCoins(10);
    EXPECT_EQ(scene.counter->color, Color(1, 0, 0, 1));
    host.RunSeconds(0.07f);  // 0.17 s after the first payment
    // The second payment is only 0.07 s old at this point, yet the colour is already back.
    EXPECT_EQ(scene.counter->color, original);
    EXPECT_EQ(scene.wallet->Coins, 230);
    // Not refused: a caller that skips the test can go below 0.
    scene.wallet->DeductCoins(1000);
    EXPECT_EQ(scene.counter->text, "-770");
}

TEST(CurrencyManager, CompletionLogsAndShowsTheRunsCoins) {
    Host host;
    WalletScene scene;
    Ref<Text> runCoins;
    scene.Register();
    scene.Load(host);
    auto* label = GameObject::Create("RunCoins")->AddComponent<Text>();
    // The label can be set after the load because it is filled only when the state changes to
    // Complete.
    scene.wallet->collectCoinText = label;
    scene.wallet->CollectCoin(12, true);
    LogCapture log;
    GameManagers::changeGameState(GameState::Complete);
    EXPECT_TRUE(log.contains("Collected Coin12"));
    // The label shows the run's 12 coins, not the balance of 262.
    EXPECT_EQ(label->text, "12");
}

TEST(CurrencyManager, TheCoinQueueIsBuiltOrItsMissingReferencesReported) {
    Host host;
    Templates::Register("WalletTest/Coin", [] { return GameObject::Create("Coin"); });
    // Capturing starts before the scope because the missing references are reported when the scope
    // closes and the wallets are created.
    LogCapture log;
    Ref<CurrencyManager> missing, built;
    Ref<Transform> container;
    {
        BuildScope build;  // fields are set before the creation step, as a scene's would be
        auto* a = GameObject::Create("WalletA")->AddComponent<CurrencyManager>();
        // This wallet has neither a prefab nor a container, so it reports the error and keeps an
        // empty queue.
        a->UseAnimatedCoins = true;
        a->maxCoins = 3;
        missing = a;
        auto* b = GameObject::Create("WalletB")->AddComponent<CurrencyManager>();
        b->UseAnimatedCoins = true;
        b->maxCoins = 3;
        b->animatedCoinPrefab = Templates::Find("WalletTest/Coin");
        auto* box = GameObject::Create("Coins");
        box->transform()->SetPosition({4, 5, 6});
        b->Container = box->transform();
        container = box->transform();
        built = b;
    }
    EXPECT_TRUE(log.contains(LogLevel::Error, "Coin Refrences not Assign !!"));
    EXPECT_TRUE(missing->coinsQueue.empty());
    ASSERT_EQ(built->coinsQueue.size(), 3u);
    GameObject* coin = built->coinsQueue.front().get();
    // Queued coins wait inactive under the container and at its position until they are needed.
    EXPECT_FALSE(coin->activeSelf());
    EXPECT_EQ(coin->transform()->parent(), container.get());
    EXPECT_EQ(coin->transform()->position(), Vector3(4, 5, 6));
    EXPECT_EQ(CurrencyManager::Instance(), missing.get());  // the first copy holds the slot
}

TEST(CurrencyManager, CreditsPulseTextAndImagePaymentsOnlyTheTextAndACompletionCallbackIsLeftAlone) {
    Host host;
    WalletScene scene;
    scene.Register();
    scene.Load(host);
    // Autoplay is off so that a playing pulse can only have been started by the wallet.
    auto pulse = [](const char* name) {
        auto* a = GameObject::Create(name)->AddComponent<TweenAnimation>();
        a->animationType = TweenAnimationType::PunchScale;
        a->endValueV3 = {0.2f, 0.2f, 0.2f};
        a->duration = 0.3f;
        a->autoPlay = false;
        return a;
    };
    TweenAnimation* text = pulse("TextPulse");
    TweenAnimation* image = pulse("ImagePulse");
    scene.wallet->coinTextAnim = text;
    scene.wallet->coinAnim = image;
    host.Step();
    ASSERT_FALSE(text->tween().IsPlaying());

    scene.wallet->DeductCoins(1);
    EXPECT_TRUE(text->tween().IsPlaying());
    EXPECT_FALSE(image->tween().IsPlaying());
    scene.wallet->CollectCoin(1, true);
    EXPECT_TRUE(image->tween().IsPlaying());
    // The pulse lasts 0.3 s, so both have ended by now and the checks below cannot see one left
    // over from the earlier credit.
    host.RunSeconds(0.5f);
    ASSERT_FALSE(image->tween().IsPlaying());

    // An empty listener is enough: it is the presence of a completion callback that keeps the
    // wallet from playing the image pulse, while the text pulse still runs.
    image->onComplete.AddPersistentListener([] {});
    scene.wallet->CollectCoin(1, true);
    EXPECT_TRUE(text->tween().IsPlaying());
    EXPECT_FALSE(image->tween().IsPlaying());
}

// The claim: the whole amount at once, then one icon request every 0.02 s, then 3 s later every
// tween stops and the claim handler takes over.
struct ClaimScene : WalletScene {
    Ref<GameObject> completePanel;
    Ref<Transform> spinner;
    AudioClipRef coinClip = AudioClip::Create("coins", 1.0f);
    Ref<AudioSource> effects;

    // Registers the scene and also requests its load, so the caller has to step the host once
    // before using the refs.
    void RegisterClaim() {
        SceneManager::Register("ClaimLevel", 2, [this] {
            GameObject::Create("GameManagers")->AddComponent<GameManagers>();
            auto* soundGo = GameObject::Create("SoundHandler");
            auto* source = soundGo->AddComponent<AudioSource>();
            auto* sound = soundGo->AddComponent<SoundHandler>();
            sound->effectSource = source;
            sound->coinCollectionClip = coinClip;
            effects = source;
            auto* text = GameObject::Create("CoinCounter")->AddComponent<Text>();
            text->text = "0";
            counter = text;
            auto* w = GameObject::Create("CurrencyManager")->AddComponent<CurrencyManager>();
            w->coinText = text;
            wallet = w;
            Templates::Register("ClaimTest/CoinIcon", [] { return GameObject::Create("CoinIcon"); });
            auto* icons = GameObject::Create("IconsAnimator")->AddComponent<IconsAnimator>();
            icons->coinIcon = Templates::Find("ClaimTest/CoinIcon");
            icons->coinIconRef = text->transform();
            icons->MainspawnPos = GameObject::Create("IconSpawn")->transform();
            icons->parentCanvasPanel = GameObject::Create("Icons")->transform();
            auto* panel = GameObject::Create("CompletePanel");
            completePanel = panel;
            auto* handle = panel->AddComponent<Marrowind::CompletePanel>();
            // The panel is its own target, so the end of the claim can be seen in its active
            // state.
            handle->completePanel = panel;
            auto* claim = GameObject::Create("ClaimHandler")->AddComponent<ClaimHandler>();
            claim->completePanel = handle;
            auto* refs = GameObject::Create("RefrenceManager")->AddComponent<RefrenceManager>();
            refs->claimHandler = claim;
            spinner = GameObject::Create("Spinner")->transform();
        });
        SceneManager::LoadScene("ClaimLevel");
    }
};

TEST(CurrencyManager, TheClaimPaysAtOnceThenHandsOverAfterTheIconsAndThreeSeconds) {
    struct Case {
        int icons;
        // 20 icons at 0.02 s take 0.4 s, plus the 3 s wait gives 3.4 s; with no icons only the
        // wait remains.
        double handOver;
    } cases[] = {{20, 3.4}, {0, 3.0}};
    for (const auto& c : cases) {
        // Each 0.02 s wait is four of these frames. At 60 Hz it would take two frames, about 0.033
        // s, and 20 icons would last about 0.67 s. A new host per case also starts the balance at
        // 0 again.
        Host host(Host::Options{0.005f, {}});  // fine frames, so 0.02 s waits are not rounded up to two 60 Hz frames
        ClaimScene scene;
        scene.RegisterClaim();
        host.Step();
        // A tween that loops for ever cannot finish by itself, so its end proves that the claim
        // stopped it.
        Tween endless = DORotate(scene.spinner.get(), {0, 360, 0}, 1.0f).SetLoops(-1);
        const double at = Time::time;
        scene.wallet->AddBonusCoins(c.icons, 300, false);
        // Checked before any frame runs: the balance, the run's count and the text do not wait for
        // the icons.
        EXPECT_EQ(scene.wallet->Coins, 300);
        EXPECT_EQ(scene.wallet->CollectedCoins, 300);
        EXPECT_EQ(scene.counter->text, "300");
        // The sound is played once for the whole claim, not once per icon.
        ASSERT_EQ(scene.effects->playLog().size(), 1u);
        EXPECT_EQ(scene.effects->playLog()[0].clip, "coins");

        // The limit of 2000 frames is 10 s here, well past the longest hand-over.
        ASSERT_TRUE(host.RunUntil([&] { return !scene.completePanel->activeSelf(); }, 2000));
        // The tolerance of 0.03 s is six frames, less than the 0.4 s between the two cases.
        EXPECT_NEAR(Time::time - at, c.handOver, 0.03);
        EXPECT_FALSE(endless.IsActive());
        EXPECT_EQ(Tween::TotalActive(), 0);
        EXPECT_EQ(PlayerPrefs::GetInt("savedcoins"), 300);
    }
}

TEST(CurrencyManager, ARaceClaimGoesBackToTheMainLevel) {
    Host host;
    WalletScene main;
    main.Register();  // "WalletLevel" is build index 1
    ClaimScene scene;
    scene.RegisterClaim();
    host.Step();
    // The claim scene has no scene handler of its own, and the race claim needs one to change the
    // level, so it is added after the load.
    RefrenceManager::Instance()->sceneHandler = GameObject::Create("SceneHandler")->AddComponent<SceneHandler>();
    // With the last argument true the claim ends in a level change instead of just closing the
    // panel, after 10 icons and the wait, about 3.2 s.
    scene.wallet->AddBonusCoins(10, 50, true);
    ASSERT_TRUE(host.RunUntil([&] { return SceneManager::GetActiveScene().name == "WalletLevel"; }, 1000));
    EXPECT_TRUE(main.wallet);
    // The main level's counter starts at 250, so 50 shows that its wallet took the stored balance
    // left by the claim.
    EXPECT_EQ(main.wallet->Coins, 50);
}

}  // namespace
