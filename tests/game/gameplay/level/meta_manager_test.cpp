/*
 * Checks how MetaManager keeps the diamond count: stored in PlayerPrefs on pickup, shown on the
 * HUD when an icon lands, and lent to the castle screen while that is open. DiamondScene builds
 * the camera, HUD, wallet and optional castle from its fields, which a test sets before Register
 * and Load. The castle takes the whole count on OpenMeta and hands back the rest when closed, and
 * it outlives the scene that made it. Two tests end in Restart, which stands for a killed process,
 * and compare the castle's saved record with the stored count.
 */
#include "game/gameplay/level/meta_manager.hpp"

#include <gtest/gtest.h>

#include "../../meta/castle_fixture.hpp"
#include "game/gameplay/level/cash_animator.hpp"
#include "game/gameplay/level/level_handler.hpp"
#include "game/gameplay/level/refrence_manager.hpp"
#include "platform/camera.hpp"
#include "platform/log.hpp"
#include "platform/pool.hpp"
#include "platform/prefs.hpp"
#include "platform/scene.hpp"
#include "platform/ui.hpp"

namespace {

using Marrowind::CashAnimator;
using Marrowind::MetaManager;
using namespace platform;

// The wallet's scene: camera, diamond HUD, wallet, and optionally a hidden castle screen.
struct DiamondScene {
    bool withCastle = false;
    bool isTesting = false;
    int testCount = 0;
    int levelNo = 0;
    std::vector<int> segments = {100};
    // Differs from the counts the tests store, so a text of "7" means that nothing has rewritten
    // the label yet.
    std::string counterText = "7";
    Ref<MetaManager> wallet;
    Ref<Text> counter;
    Ref<GameObject> castle;
    Ref<GameObject> hand;
    TemplateRef icon = nullptr;

    void Register() {
        // Registered outside the scene builder, so the template reference stays the same over
        // reloads and can be used to ask the pool for its counts.
        icon = Templates::Register("Test/ScreenDiamond", [] {
            GameObject* go = GameObject::Create("ScreenDiamond");
            go->AddComponent<RectTransform>();
            go->AddComponent<Image>();
            return go;
        });
        // The builder reads the fields at load time through the captured pointer, so this struct
        // must outlive the scenes it registers.
        SceneManager::Register("DiamondLevel", 1, [this] {
            GameObject* cam = GameObject::Create("Main Camera");
            cam->tag = "MainCamera";
            cam->AddComponent<Camera>();
            GameObject* canvas = GameObject::Create("Canvas");
            canvas->AddComponent<RectTransform>();
            canvas->AddComponent<Canvas>();
            GameObject* diamondIcon = GameObject::Create("DiamondIcon", canvas->transform());
            diamondIcon->AddComponent<RectTransform>();
            auto* text = GameObject::Create("DiamondText", canvas->transform())->AddComponent<Text>();
            text->text = counterText;
            counter = text;
            auto* hud = GameObject::Create("CashAnimator")->AddComponent<CashAnimator>();
            hud->diamondText = text;
            hud->uiDiamondSpawnPos = diamondIcon->transform();
            hud->screenDiamond = icon;
            hud->cashSpawnPos = GameObject::Create("Pickup")->transform();

            // Kept inactive, so it keeps the index set here instead of loading a level table.
            GameObject* loaderGo = GameObject::Create("LevelHandler");
            loaderGo->SetActive(false);
            auto* loader = loaderGo->AddComponent<Marrowind::LevelHandler>();
            loader->levelNo = levelNo;
            GameObject::Create("RefrenceManager")->AddComponent<RefrenceManager>()->levelHandler = loader;

            GameObject* handGo = GameObject::Create("TutorialHand");
            hand = handGo;
            auto* w = GameObject::Create("MetaManager")->AddComponent<MetaManager>();
            w->isTesting = isTesting;
            w->TestDiamondCount = testCount;
            w->tutorialHand = handGo;
            if (withCastle) {
                GameObject* screen = GameObject::Create("MetaCastle");
                // Switched off before the holder is added, so the castle does not come alive until
                // OpenMeta shows it.
                screen->SetActive(false);
                auto* holder = screen->AddComponent<MetaHolder>();
                holder->_metaObjects.emplace_back(castle_testing::MakeBuilding("Castle", segments, screen->transform()));
                w->metaHolder = holder;
                castle = screen;
            }
            wallet = w;
        });
    }
    void Load(Host& host) {
        SceneManager::LoadScene("DiamondLevel");
        host.RunFrames(2);  // activation, then the first frame
    }
};

// The base fixture provides host(), Restart() and Record(). The log capture is a member, so it
// covers the whole test, scene load included.
class DiamondWallet : public castle_testing::CastleTest {
protected:
    LogCapture log;
    DiamondScene scene;
};

TEST_F(DiamondWallet, PickupsWriteAtOnceAndEachLandingShowsTheWholeCount) {
    scene.Register();
    scene.Load(host());
    for (int i = 0; i < 3; ++i) scene.wallet->AddDiamond(1);
    EXPECT_EQ(PlayerPrefs::GetInt("Diamond"), 3) << "stored before any icon flies";
    EXPECT_EQ(scene.counter->text, "7") << "the scene's text stays until an icon lands";
    // Long enough for the icons to be created but not what lands them; the next 1.5 s cover the
    // flight and the return to the pool.
    host().RunSeconds(0.3f);
    EXPECT_EQ(PoolManager::CreatedCount(scene.icon), 3) << "one icon per pickup";
    host().RunSeconds(1.5f);
    EXPECT_EQ(scene.counter->text, "3");
    EXPECT_EQ(PoolManager::FreeCount(scene.icon), 3) << "every icon went back to the pool";
    EXPECT_EQ(log.count(LogLevel::Warning), 0);
}

TEST_F(DiamondWallet, OnePickupOfManyFliesOneIconAndShowsTheShortText) {
    PlayerPrefs::SetInt("Diamond", 1229);
    scene.Register();
    scene.Load(host());
    // The amount does not set the number of icons: one call makes one icon, and 1229 + 5 = 1234 is
    // shown shortened as "1.2K".
    scene.wallet->AddDiamond(5);
    host().RunSeconds(2);
    EXPECT_EQ(PlayerPrefs::GetInt("Diamond"), 1234);
    EXPECT_EQ(PoolManager::CreatedCount(scene.icon), 1);
    EXPECT_EQ(scene.counter->text, "1.2K");
}

TEST_F(DiamondWallet, TheCastleGetsTheWholeCountAndTheWalletKeepsWhatComesBack) {
    PlayerPrefs::SetInt("Diamond", 50);
    scene.withCastle = true;
    scene.Register();
    scene.Load(host());
    scene.wallet->OpenMeta();
    EXPECT_TRUE(log.contains("Open Meta"));
    ASSERT_TRUE(scene.castle->activeSelf());
    MetaHolder* screen = MetaHolder::Instance.get();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->_currentCoins, 50);
    // Sets the castle's own purse directly, which stands in for spending without running the hold.
    // The stored count changes only once the panel closes and hands back the 20.
    screen->_currentCoins = 20;  // 30 spent on the building
    screen->ClosePanel();
    EXPECT_EQ(PlayerPrefs::GetInt("Diamond"), 20);
}

TEST_F(DiamondWallet, CastleLeftOverIsKeptAfterTheWalletsSceneIsGone) {
    PlayerPrefs::SetInt("Diamond", 40);
    scene.withCastle = true;
    scene.Register();
    scene.Load(host());
    scene.wallet->OpenMeta();
    // Held as a Ref to follow this one holder across the reload, since the load below also builds
    // a second castle.
    Ref<MetaHolder> screen = MetaHolder::Instance;
    scene.Load(host());
    ASSERT_TRUE(screen.alive()) << "the castle survives scene loads";
    screen->_currentCoins = 15;
    // The wallet that opened this castle went with its scene, yet the remaining 15 must still
    // reach the stored count.
    screen->ClosePanel();
    EXPECT_EQ(PlayerPrefs::GetInt("Diamond"), 15);
    // The surviving castle opens from the new scene's wallet too.
    scene.wallet->OpenMeta();
    // Two castles exist until this OpenMeta: the survivor and the inactive copy of the new scene.
    // The survivor stays the Instance and takes the 15 diamonds from the new wallet.
    EXPECT_FALSE(scene.castle.alive()) << "the new scene's copy gives way";
    EXPECT_EQ(MetaHolder::Instance.get(), screen.get());
    EXPECT_EQ(screen->_currentCoins, 15);
    EXPECT_TRUE(screen->gameObject()->activeSelf());
}

// What a kill leaves on disk: the castle's file and the wallet's count must agree.
TEST_F(DiamondWallet, AKillAfterTheCastleHandsBackKeepsTheSpentDiamondsSpent) {
    PlayerPrefs::SetInt("Diamond", 40);
    // Puts the starting 40 on disk, so that what is read after the kill reflects saves made by the
    // code under test.
    PlayerPrefs::Save();
    scene.withCastle = true;
    scene.Register();
    scene.Load(host());
    scene.wallet->OpenMeta();
    host().Step();  // the castle's first frame
    MetaHolder* screen = MetaHolder::Instance.get();
    ASSERT_NE(screen, nullptr);
    screen->OnPointerDown();
    // Holding the button drains the purse over several frames, from 40 down to 10. The second
    // argument bounds the wait, so a stuck drain fails the test instead of hanging it.
    ASSERT_TRUE(host().RunUntil([&] { return screen->_currentCoins <= 10; }, 2000));
    screen->CloseMetaHolder();  // the back button
    Restart();                  // killed: no pause, no quit
    EXPECT_EQ(PlayerPrefs::GetInt("Diamond"), 10);
    // 30 diamonds spent on a segment that costs 100 fill it to 0.3, which agrees with the 10 left
    // in the wallet.
    EXPECT_FLOAT_EQ(Record()->FillAmount, 0.3f);
}

TEST_F(DiamondWallet, AKillMidHoldAfterASegmentFilledKeepsThatSegmentsDiamondsSpent) {
    PlayerPrefs::SetInt("Diamond", 40);
    PlayerPrefs::Save();
    scene.withCastle = true;
    // The first segment costs 20, so 40 diamonds fill it and leave 20 to start on the second.
    scene.segments = {20, 100};
    scene.Register();
    scene.Load(host());
    scene.wallet->OpenMeta();
    host().Step();
    MetaHolder* screen = MetaHolder::Instance.get();
    ASSERT_NE(screen, nullptr);
    screen->OnPointerDown();
    // At 15 or fewer the first segment is full and at least 5 diamonds have gone into the second.
    // Only the full segment is a save point.
    ASSERT_TRUE(host().RunUntil([&] { return screen->_currentCoins <= 15; }, 2000));
    Restart();  // killed while the button is still held
    EXPECT_EQ(Record()->CurrentFillObject, 1) << "the full segment was saved";
    EXPECT_EQ(Record()->FillAmount, 0.0f);
    // The diamonds put into the unfinished segment come back together with its fill of 0: both
    // sides return to the moment the first segment filled, so nothing is lost or gained.
    EXPECT_EQ(PlayerPrefs::GetInt("Diamond"), 20) << "and the 20 diamonds it took with it";
}

TEST_F(DiamondWallet, WithoutACastleOpeningOnlyLogs) {
    PlayerPrefs::SetInt("Diamond", 9);
    scene.Register();
    scene.Load(host());
    // The wallet has no castle set and must leave the count alone, with no error logged.
    scene.wallet->OpenMeta();
    EXPECT_TRUE(log.contains("Open Meta"));
    EXPECT_EQ(PlayerPrefs::GetInt("Diamond"), 9);
    EXPECT_EQ(log.count(LogLevel::Error), 0);
}

TEST_F(DiamondWallet, TestOverrideResetsTheCountAtEveryLoad) {
    scene.isTesting = true;
    scene.testCount = 500;
    scene.Register();
    scene.Load(host());
    EXPECT_EQ(PlayerPrefs::GetInt("Diamond"), 500);
    scene.wallet->AddDiamond(1);
    EXPECT_EQ(PlayerPrefs::GetInt("Diamond"), 501);
    // The override is applied again as the scene starts, so the diamond added above is lost and
    // 501 goes back to 500.
    scene.Load(host());
    EXPECT_EQ(PlayerPrefs::GetInt("Diamond"), 500);
}

TEST_F(DiamondWallet, HintHandShowsOnlyAtLevelIndexOne) {
    // Index 1 is the second level, as indices start at 0. Its neighbours 0 and 2 are loaded too,
    // to show that the hand is hidden on both sides.
    for (int levelNo : {0, 1, 2}) {
        scene.levelNo = levelNo;
        scene.Register();
        scene.Load(host());
        EXPECT_EQ(scene.hand->activeSelf(), levelNo == 1) << "levelNo " << levelNo;
    }
}

}  // namespace
