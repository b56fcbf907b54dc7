// The home screen's store: a scrolling gallery of cards, one per creature evolution level (or,
// configured as a gun store, one per gun of the shooting level).
//
// Cards up to the level count are unlocked and the last of them is current; picking another
// unlocked card raises `onSpiderChange` (creature store) or `onGunChange` (gun store) with its
// index and makes it current. Nothing is bought and a pick is not kept: the next scene takes the
// count again. The set-up runs 1 s of real time after the store's first frame, so it also runs
// while the game is paused.
//
// Every card index that reaches the cards is first brought into the card list, so a level count
// past the last card (the creature's level has no upper bound) shows the last card, and a count
// of 0 or less shows card 0. `onSpiderChange` belongs to the scene and is emptied when the
// scene goes, so each scene starts with the subscribers made with it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/core/state/meta_hooks.hpp"
#include "game/meta/spider_data.hpp"
#include "game/meta/spider_panel.hpp"
#include "platform/event.hpp"
#include "platform/object.hpp"
#include "platform/scene_object.hpp"
#include "platform/tween.hpp"
#include "platform/ui.hpp"

class SpiderStoreHandler : public platform::Component {
public:
    // The picked card's index (creature store); the runner hears it through core.
    static inline platform::Event<int>& onSpiderChange = MetaHooks::onSpiderChange;
    static inline platform::Event<int> onGunChange{platform::Lifetime::Host};     // the picked card's index (gun store)

    static constexpr float kSetUpDelay = 1.0f;     // real seconds after the first frame
    static constexpr float kScrollSeconds = 2.0f;

    std::shared_ptr<const SpiderData> spiderData;
    std::vector<platform::Ref<SpiderPanel>> characterItems;
    platform::Ref<platform::RectTransform> characterContent;
    bool isSpiderStore = true;
    platform::Ref<platform::Button> spiderGalaryButton;
    platform::Ref<platform::GameObject> main_galary;
    platform::Ref<platform::ScrollRect> scrollRect;
    platform::Ref<platform::Image> selectedCharacter;
    platform::Ref<SpiderPanel> currentGalaryItem;
    bool spiderPanel = false;

    // The store's level count: the creature's one-based level, or the stored gun index.
    int GetIndex() const;
    // The pick of card `index`.
    void UpGradeSpider(int index);
    // The gallery button's handler.
    void OpenSpiderStore();
    void ActiveSpiderPanel(int type);
    void CuurentPlayingSpider(int index);
    void SpiderPanelAdjustment(int index, int length);
    bool ContainId(int id) const;
    void OnGameStart();

    bool isSetUp() const { return setUp_; }

    void Start() override;
    void OnDestroy() override;

private:
    void SetUp();
    void SetMissingPictures();
    bool HasPicture(int index) const;
    std::string PictureOf(int index) const;
    int cardCount() const { return static_cast<int>(characterItems.size()); }
    int ClampToCards(int index) const;

    bool setUp_ = false;
    platform::Tween scrollTween_;
};
