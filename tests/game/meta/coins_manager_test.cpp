/*
 * Checks the adapter that passes coin payments to the wallet and plays a burst on the scene's
 * counter. The adapter looks the counter up a moment after it is created, so most tests run the
 * host for 0.15 s before paying. One adapter at a time serves as the shared instance, and reward
 * payouts go through it or, when there is none, straight to the wallet. The wallet must be
 * credited in either case; the burst and the text are extras that may be missing.
 */
#include "game/meta/coins_manager.hpp"

#include <gtest/gtest.h>

#include "game/gameplay/level/currency_manager.hpp"
#include "game/meta/reward_payout.hpp"
#include "platform/host.hpp"
#include "platform/log.hpp"
#include "platform/prefs.hpp"
#include "platform/resources.hpp"
#include "platform/scene.hpp"

using namespace platform;
using Marrowind::CurrencyManager;
using Treasury_Systems::CoinsManager;
using Treasury_Systems::CoinsManagerHelper;

namespace {

class CoinCounter : public ::testing::Test {
protected:
    Host host;
    LogCapture log;
    CurrencyManager* wallet = nullptr;
    ParticleSystem* burst = nullptr;
    CoinsManagerHelper* helper = nullptr;

    void SetUp() override {
        // Has to be stored before the wallet is created, which starts from this balance; the sums
        // in the tests build on 100.
        PlayerPrefs::SetInt(CurrencyManager::kSavedCoinsKey, 100);
        wallet = GameObject::Create("Wallet")->AddComponent<CurrencyManager>();
        BuildScope scope;  // the burst waits to be asked
        GameObject* holder = GameObject::Create("CoinsHolder");
        helper = holder->AddComponent<CoinsManagerHelper>();
        burst = GameObject::Create("Burst", holder->transform())->AddComponent<ParticleSystem>();
        burst->playOnAwake = false;
        burst->looping = false;
        helper->coinBurst = burst;
        helper->coinText = holder->AddComponent<Text>();
    }

    // Built without a scope, so the adapter starts at once. Passing false leaves it without a text
    // to show coins in.
    CoinsManager* MakeAdapter(bool withText = true, const char* name = "CoinsManager") {
        GameObject* go = GameObject::Create(name);
        auto* m = go->AddComponent<CoinsManager>();
        if (withText) m->coinsText = go->AddComponent<Text>();
        return m;
    }
};

}  // namespace

TEST_F(CoinCounter, PaysTheWalletAndBurstsOnceTheCounterIsFound) {
    CoinsManager* m = MakeAdapter();
    host.Step();
    EXPECT_EQ(m->coins, 100);
    EXPECT_FALSE(m->coinBurst.alive());  // looked up 0.1 s after creation
    host.RunSeconds(0.15f);
    ASSERT_EQ(m->coinBurst.get(), burst);

    // A payment of zero is no payment: neither the balance nor the burst may react.
    m->AddCoins(0);
    EXPECT_EQ(wallet->Coins, 100);
    EXPECT_EQ(burst->playCount(), 0);

    m->AddCoins(150);
    EXPECT_EQ(wallet->Coins, 250);
    EXPECT_EQ(wallet->CollectedCoins, 150);
    EXPECT_EQ(burst->playCount(), 1);

    m->RefreshCoinsDisplay();
    EXPECT_EQ(m->coinsText->text, "250");
}

// The scene still has its counter and burst; only the adapter's own text is missing. That is
// enough to suppress the burst and log a warning, but the 40 coins are credited all the same.
TEST_F(CoinCounter, WithoutACounterTheCoinsStillArrive) {
    CoinsManager* m = MakeAdapter(false);
    host.RunSeconds(0.15f);
    m->AddCoins(40);
    EXPECT_EQ(wallet->Coins, 140);
    EXPECT_EQ(burst->playCount(), 0);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "CoinsText is null. Unable to update display."));
    m->RefreshCoinsDisplay();
    EXPECT_TRUE(log.contains(LogLevel::Warning, "CoinsText is null. Unable to refresh display."));
}

TEST_F(CoinCounter, ASecondAdapterRemovesItselfAndPaymentsAreCreditedOnce) {
    CoinsManager* first = MakeAdapter(true, "First");
    // Held as a Ref because the duplicate destroys itself, and the test checks that it is gone.
    Ref<GameObject> second = MakeAdapter(true, "Second")->gameObject();
    host.RunSeconds(0.15f);
    EXPECT_FALSE(second.get());
    EXPECT_EQ(CoinsManager::Instance(), first);

    // Had both adapters stayed active, this could have paid 140 or played two bursts.
    Reward_Systems::Reward_Helpers::RewardPayout::Pay(70);  // the panels' seam goes through the counter
    EXPECT_EQ(wallet->Coins, 170);
    EXPECT_EQ(burst->playCount(), 1);

    Destroy(first->gameObject());
    // Destruction takes effect during a frame, so the instance is checked only after one.
    host.Step();
    EXPECT_EQ(CoinsManager::Instance(), nullptr);
    Reward_Systems::Reward_Helpers::RewardPayout::Pay(5);  // no counter: straight to the wallet
    EXPECT_EQ(wallet->Coins, 175);
    CoinsManager* next = MakeAdapter(true, "Next");
    EXPECT_EQ(CoinsManager::Instance(), next);
}

// The first start is replaced after 0.5 s. At 1.2 s in total the old wait would have ended, but
// the new one has run only 0.7 s, so nothing plays yet; another 0.4 s brings it to 1.1 s and one
// burst.
TEST_F(CoinCounter, DelayedBurstRunsOnceAfterASecondAndOnlyOnAChange) {
    CoinsManager* m = MakeAdapter();
    host.RunSeconds(0.15f);
    m->previousCoins = 0;  // coins (100) differ
    m->StartAnimateCoinsCoroutine();
    host.RunSeconds(0.5f);
    m->StartAnimateCoinsCoroutine();  // restarts the wait
    host.RunSeconds(0.7f);
    EXPECT_EQ(burst->playCount(), 0);
    host.RunSeconds(0.4f);
    EXPECT_EQ(burst->playCount(), 1);

    // With both counts equal the wait runs out without a burst, so the play count stays at 1.
    m->previousCoins = m->coins;
    m->StartAnimateCoinsCoroutine();
    host.RunSeconds(1.2f);
    EXPECT_EQ(burst->playCount(), 1);

    m->StartAnimateCoinsCoroutine();
    m->StopAnimateCoinsCoroutine();
    // The text is taken away before the wait begins, and the warning is looked for once the full
    // second has passed.
    m->coinsText = nullptr;
    m->StartAnimateCoinsCoroutine();
    host.RunSeconds(1.2f);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "CoinsText not found in the scene or CoinsManager was destroyed."));
}

// The old burst goes away with its scene, so an adapter that kept its first lookup would have
// nothing to play. It must search again after the load; 0.2 s covers the load and the delayed
// lookup.
TEST_F(CoinCounter, AdapterKeptAcrossALoadFindsTheNewScenesCounter) {
    Ref<ParticleSystem> nextBurst;
    SceneManager::Register("Home", 1, [&nextBurst] {
        BuildScope scope;
        GameObject* holder = GameObject::Create("CoinsHolder");
        auto* h = holder->AddComponent<CoinsManagerHelper>();
        auto* b = holder->AddComponent<ParticleSystem>();
        b->playOnAwake = false;
        h->coinBurst = b;
        nextBurst = b;
    });
    CoinsManager* m = MakeAdapter();
    DontDestroyOnLoad(m->gameObject());
    host.RunSeconds(0.15f);
    ASSERT_EQ(m->coinBurst.get(), burst);
    SceneManager::LoadScene("Home");
    host.RunSeconds(0.2f);
    ASSERT_TRUE(nextBurst.get());
    EXPECT_EQ(m->coinBurst.get(), nextBurst.get());
}

TEST_F(CoinCounter, ContainerNudgesOutAndBackAndIgnoresPressesMeanwhile) {
    helper->MoveContainer();
    EXPECT_TRUE(log.contains(LogLevel::Warning, "Coins container is not assigned!"));

    auto* rt = GameObject::Create("Container", helper->transform())->AddComponent<RectTransform>();
    rt->anchoredPosition = {5, 5};
    helper->coinsContainer = rt;
    helper->MoveContainer();
    host.RunSeconds(0.5f);
    helper->MoveContainer();  // still moving: ignored
    host.RunSeconds(0.02f);
    EXPECT_GT(rt->anchoredPosition.x, 10.0f);
    host.RunSeconds(0.6f);
    EXPECT_NEAR(rt->anchoredPosition.x, 0.0f, 1e-4f);
    EXPECT_NEAR(rt->anchoredPosition.y, 0.0f, 1e-4f);
    EXPECT_FALSE(Tween::IsTweening(rt));

    helper->MoveContainer();
    // Disabling the helper in mid-motion has to stop the tween, so that it does not go on moving
    // the container.
    helper->set_enabled(false);
    EXPECT_FALSE(Tween::IsTweening(rt));
}
