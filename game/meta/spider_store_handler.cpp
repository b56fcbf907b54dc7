/*
 * Keeps the gallery, the large picture and the current card in step with the level count from
 * GetIndex. SetUp and OpenSpiderStore both take that count, scroll to its place and pass count - 1
 * to CuurentPlayingSpider, the one place that makes a card current. A click on a card arrives
 * through UpGradeSpider, which raises the store's event and then ends in the same method. Until
 * SetUp has run there is normally no current card, and the cards ignore clicks.
 */
#include "game/meta/spider_store_handler.hpp"

#include <algorithm>

#include "game/core/services/sound_handler.hpp"
#include "game/gameplay/level/refrence_manager.hpp"
#include "game/gameplay/player/spider_handler.hpp"
#include "game/gameplay/variants/firing_system.hpp"
#include "platform/log.hpp"
#include "platform/prefs.hpp"

using namespace platform;

namespace {

constexpr const char* kGameStartKey = "GameStart";

void Show(GameObject* go) {
    if (go) go->SetActive(true);
}

}  // namespace

void SpiderStoreHandler::Start() {
    Tween::DelayedCall(this, kSetUpDelay, [this] { SetUp(); }, true);
}

void SpiderStoreHandler::OnDestroy() {
    // Ends a scroll that is still running, since it can last two seconds and outlive the store.
    scrollTween_.Kill();
}

int SpiderStoreHandler::GetIndex() const {
    if (isSpiderStore) {
        if (Marrowind::SpiderHandler* creature = RefrenceManager::Instance()->spiderHandler.alive())
            return creature->currentLevelCount;
        Debug::LogWarning("SpiderStoreHandler: no player creature in the scene; the store shows its first card.");
        return 0;
    }
    // The entry is written elsewhere; a stray value must not point past the guns there are.
    return std::clamp(FiringSystem::WeaponCount(), 0, cardCount());
}

// The inner max keeps the upper bound from becoming -1 with no cards, which std::clamp does not
// allow. With five cards 9 becomes 4 and -1 becomes 0. An empty list also gives 0, so callers must
// check the card count before they index.
int SpiderStoreHandler::ClampToCards(int index) const { return std::clamp(index, 0, std::max(cardCount() - 1, 0)); }

bool SpiderStoreHandler::HasPicture(int index) const {
    return spiderData && index >= 0 && index < static_cast<int>(spiderData->spiderData.size());
}

// A card past the end of an incomplete sheet keeps whatever picture the scene gave it.
std::string SpiderStoreHandler::PictureOf(int index) const {
    // Falls back to the card's own image; the result is an empty string when the index has no card
    // or the card has no image.
    if (!HasPicture(index)) {
        const bool onCard = index >= 0 && index < cardCount();
        const SpiderPanel* card = onCard ? characterItems[static_cast<std::size_t>(index)].get() : nullptr;
        const Image* image = card ? card->spiderImage.get() : nullptr;
        return image ? image->sprite : std::string{};
    }
    return spiderData->spiderData[static_cast<std::size_t>(index)].spiderSprite;
}

void SpiderStoreHandler::SetUp() {
    setUp_ = true;
    if (Image* picture = selectedCharacter.get()) Show(picture->gameObject());
    if (PlayerPrefs::GetInt(kGameStartKey, 0) == 0) PlayerPrefs::SetInt(kGameStartKey, 1);

    const std::size_t sheetSize = spiderData ? spiderData->spiderData.size() : 0;
    if (sheetSize != characterItems.size())
        Debug::LogError("SpiderStoreHandler: the store's creature data is incomplete (" + std::to_string(sheetSize) +
                        " pictures for " + std::to_string(characterItems.size()) + " cards).");

    // The gallery button is connected here rather than in Start, so it cannot open the store
    // through this handler before the set-up.
    if (Button* button = spiderGalaryButton.get()) button->onClick.AddListener(this, [this] { OpenSpiderStore(); });

    // Flags kept from earlier sessions unlock their cards' look too.
    for (const Ref<SpiderPanel>& item : characterItems)
        if (SpiderPanel* card = item.get(); card && card->LockSpider() == 1) card->SetAsunlock();

    if (Image* picture = selectedCharacter.get()) Show(picture->gameObject());
    if (RectTransform* content = characterContent.get()) {
        Show(content->gameObject());
        if (ScrollRect* scroll = scrollRect.get()) scroll->content = content;
    }
    const int count = GetIndex();
    // Only the creature store can get here, because the gun count is clamped to 0 or more.
    if (count < 0) {
        if (Image* picture = selectedCharacter.get()) picture->sprite = PictureOf(0);
        SpiderPanelAdjustment(0, cardCount());
    } else {
        SpiderPanelAdjustment(count, cardCount());
        // CuurentPlayingSpider sets this picture again, but returns before doing so when there are
        // no cards or the card is missing. The picture set here then stays.
        if (Image* picture = selectedCharacter.get()) picture->sprite = PictureOf(ClampToCards(count - 1));
    }
    CuurentPlayingSpider(count - 1);
    SetMissingPictures();
}

void SpiderStoreHandler::SetMissingPictures() {
    for (int k = 0; k < cardCount(); ++k) {
        SpiderPanel* card = characterItems[static_cast<std::size_t>(k)].get();
        // Cards that already have a picture are left alone. A card past the end of the sheet stays
        // unmarked, so a later call tries it again.
        if (card && !card->IsDataSaved() && HasPicture(k)) card->SetPicture(PictureOf(k));
    }
}

void SpiderStoreHandler::OnGameStart() { SetMissingPictures(); }

void SpiderStoreHandler::CuurentPlayingSpider(int index) {
    if (cardCount() == 0) return;
    const int i = ClampToCards(index);
    // The old mark goes first; if the same card is chosen again, its mark comes back below.
    if (SpiderPanel* previous = currentGalaryItem.get()) previous->ShowSelected(false);

    SpiderPanel* card = characterItems[static_cast<std::size_t>(i)].get();
    if (!card) {
        Debug::LogWarning("SpiderStoreHandler: card " + std::to_string(i) + " is missing.");
        // With no current card, SpiderPanel::OnSpiderClick ignores clicks until a later call makes
        // one current.
        currentGalaryItem.reset();
        return;
    }
    card->SetAsunlock();
    if (HasPicture(i)) card->SetPicture(PictureOf(i));
    card->ShowSelected(true);
    if (Image* picture = selectedCharacter.get()) picture->sprite = PictureOf(i);
    currentGalaryItem = card;
    // Every card up to the chosen one is unlocked: index 2 unlocks cards 0, 1 and 2. SetAsunlock
    // also writes the flags to the preferences, so the cards stay unlocked if the level count is
    // lower next time.
    for (int k = 0; k <= i; ++k)
        if (SpiderPanel* below = characterItems[static_cast<std::size_t>(k)].get()) below->SetAsunlock();
}

void SpiderStoreHandler::UpGradeSpider(int index) {
    if (cardCount() == 0) return;
    // Subscribers get the clamped index, the same one that becomes current below.
    const int i = ClampToCards(index);
    if (isSpiderStore)
        onSpiderChange.RaiseIfAny(i);
    else
        onGunChange.RaiseIfAny(i);
    CuurentPlayingSpider(i);
}

bool SpiderStoreHandler::ContainId(int id) const {
    const SpiderPanel* current = currentGalaryItem.get();
    return current && current->spiderId == id;
}

void SpiderStoreHandler::OpenSpiderStore() {
    Debug::Log("SpiderStoreOpen");
    ActiveSpiderPanel(0);
    const int count = GetIndex();
    SpiderPanelAdjustment(std::max(count - 1, 0), cardCount());
    // Reopening takes the level count afresh, so the card for that level replaces an earlier pick.
    CuurentPlayingSpider(count - 1);
}

void SpiderStoreHandler::ActiveSpiderPanel(int type) {
    if (type != 0) {
        Debug::Log("Wrong Spider Panel");
        return;
    }
    GameObject* gallery = main_galary.get();
    // The id follows the state before the flip: a closed gallery is shown and plays "out", an open
    // one plays "in". The gallery object is not deactivated here.
    const char* tweenId = spiderPanel ? "in" : "out";
    if (!spiderPanel) Show(gallery);
    spiderPanel = !spiderPanel;
    if (gallery && gallery->transform()->childCount() > 1)
        if (auto* tween = gallery->transform()->GetChild(1)->GetComponent<TweenAnimation>())
            tween->DORestartById(tweenId);
    SoundHandler* sound = SoundHandler::Instance();
    sound->PlayOneShot(sound->ButtonClick(), 1.0f);
}

void SpiderStoreHandler::SpiderPanelAdjustment(int index, int length) {
    Debug::Log("Value:" + std::to_string(index));
    ScrollRect* scroll = scrollRect.get();
    Scrollbar* bar = scroll ? scroll->verticalScrollbar() : nullptr;
    if (!bar || length <= 0) return;
    // Turns a card's place into a bar value that falls as the index grows: with five cards, index
    // 0 gives 1, index 2 gives 0.6 and index 5 gives 0.
    const float target = std::clamp(1.0f - static_cast<float>(index) / static_cast<float>(length), 0.0f, 1.0f);
    // A scroll still under way is stopped first, or both tweens would write the bar's value.
    scrollTween_.Kill();
    Ref<Scrollbar> barRef(bar);
    scrollTween_ = Tween::Float(bar, bar->value(), target, kScrollSeconds, [barRef](float v) {
        if (Scrollbar* b = barRef.get()) b->set_value(v);
    });
}
