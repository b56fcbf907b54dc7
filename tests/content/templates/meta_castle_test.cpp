/*
 * Instantiates the castle-building screen from its registered template and drives it the way the
 * diamond wallet and a player would. The screen starts hidden; it must be made active first and
 * then opened with a number of diamonds and a callback. That callback hands back the diamonds left
 * over, which the fixture stores in its wallet field. Log capture lets the tests also demand that
 * building and using the screen raises no warnings or errors.
 */
#include "content/templates/meta_castle.hpp"

#include <gtest/gtest.h>

#include "game/meta/castle_fixture.hpp"
#include "platform/log.hpp"

using castle_testing::CastleTest;

namespace {

class MetaCastleTemplate : public CastleTest {
protected:
    MetaHolder* Build() {
        // The template has to be registered before Load can find it by name, and a restart calls
        // Build again for a fresh screen.
        RegisterMetaCastleTemplates();
        platform::TemplateRef t = platform::Resources::Load(kMetaCastleTemplate);
        EXPECT_NE(t, nullptr);
        root = platform::Instantiate(t);
        return root->GetComponent<MetaHolder>();
    }
    // What the diamond wallet does: show the screen, then open it.
    void OpenLikeTheWallet(int diamonds) {
        root->SetActive(true);
        MetaHolder::Instance->OpenMetaHolder(diamonds, [this](int left) { wallet = left; });
    }
    platform::LogCapture log;
    platform::GameObject* root = nullptr;
    // Starts at -1, a value no real balance has, so a callback that never ran is told apart from
    // one that returned 0.
    int wallet = -1;
};

TEST_F(MetaCastleTemplate, BuiltHiddenAndWiredToEveryPart) {
    MetaHolder* h = Build();
    EXPECT_FALSE(root->activeSelf()) << "closed until the wallet opens it";
    EXPECT_EQ(h->_metaObjects.size(), 3u);
    for (auto& b : h->_metaObjects) {
        ASSERT_TRUE(b.get());
        EXPECT_FALSE(b->_segments.empty());
        for (auto& s : b->_segments) {
            EXPECT_TRUE(s->_segmentFill.get());
            EXPECT_TRUE(s->FillObject());
        }
    }
    EXPECT_TRUE(h->_backButton.get() && h->_nextButton.get() && h->_prevButton.get() && h->_buildButton.get());
    EXPECT_TRUE(h->_metaCamera.get() && h->_bubble.get() && h->_fillAmountText.get() && h->_confetti.get());
    EXPECT_TRUE(h->_sfxSource.get() && h->_fillSource.get() && h->_clickClip && h->_completeClip);
    EXPECT_NE(h->_currencyPrefab, nullptr);

    OpenLikeTheWallet(10);
    host().Step();
    EXPECT_EQ(MetaHolder::Instance.get(), h);
    EXPECT_EQ(h->_currencyObjects.size(), 30u);
    EXPECT_EQ(h->_metaNameText->text, "Castle 1");
    EXPECT_EQ(log.count(platform::LogLevel::Warning), 0);
    EXPECT_EQ(log.count(platform::LogLevel::Error), 0);
}

TEST_F(MetaCastleTemplate, BackButtonHandsBackAndHidesTheScreen) {
    Build();
    OpenLikeTheWallet(25);
    host().Step();
    MetaHolder* h = MetaHolder::Instance.get();
    platform::PointerEventData e;
    h->_buildButton->OnPointerDown(e);
    // A short hold: long enough to spend some of the 25 diamonds, too short to spend them all,
    // which the two bounds below rely on.
    host().RunSeconds(0.2f);
    h->_backButton->Click();
    EXPECT_GT(wallet, 0);
    EXPECT_LT(wallet, 25);
    host().Step();
    EXPECT_FALSE(root->activeSelf());
    EXPECT_EQ(log.count(platform::LogLevel::Warning), 0) << "the click sounds before the screen hides";
}

// The whole castle filled with holds, a new press after each building, then a restart.
TEST_F(MetaCastleTemplate, TheWholeCastleFillsAndStaysComplete) {
    MetaHolder* h = Build();
    OpenLikeTheWallet(2000);
    host().Step();
    // At most three holds, one for each building; the loop ends sooner if the castle is already
    // complete.
    for (int hold = 0; hold < 3 && !h->_metaComplete; ++hold) {
        ASSERT_TRUE(host().RunUntil([&] { return h->_canFill; }, 1000));
        h->OnPointerDown();
        ASSERT_TRUE(host().RunUntil([&] { return !h->_isFilling; }, 100000));
    }
    ASSERT_TRUE(h->_metaComplete);
    // The segments cost 150 + 300 + 500 = 950 diamonds, so 1050 of the 2000 come back.
    EXPECT_EQ(wallet, 2000 - (3 * 50 + 4 * 75 + 5 * 100));
    EXPECT_FALSE(h->_buildButton->gameObject()->activeSelf());

    Restart();
    // The old pointer belongs to the screen from before the restart, so h is taken anew.
    h = Build();
    OpenLikeTheWallet(5);
    host().Step();
    EXPECT_TRUE(h->_metaComplete);
    // Index 2 is the last of the three buildings: the finished castle stays on it and does not
    // start over.
    EXPECT_EQ(h->_currentMetaObject, 2);
    EXPECT_EQ(h->_metaFillText->text, "100%");
    EXPECT_FALSE(h->_buildButton->gameObject()->activeSelf());
}

}  // namespace
