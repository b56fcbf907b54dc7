/*
 * Connects one store card to its saved flag and to the store that owns the gallery. A click
 * restarts the card's animation, and goes on to the store only if the card is unlocked and not
 * already current. The store then calls back into the card to unlock it, set its picture and
 * switch its mark.
 */
#include "game/meta/spider_panel.hpp"

#include "game/gameplay/level/refrence_manager.hpp"
#include "game/meta/spider_store_handler.hpp"
#include "platform/log.hpp"
#include "platform/prefs.hpp"

using namespace platform;

void SpiderPanel::Awake() {
    spiderId = transform()->GetSiblingIndex();
    if (Button* button = selectedSpider.get()) button->onClick.AddListener(this, [this] { OnSpiderClick(); });
}

// The object's name is the key, so renaming a card loses its flag and two cards with one name
// share it. A card without an entry reads 0, locked.
int SpiderPanel::LockSpider() const { return PlayerPrefs::GetInt(gameObject()->name(), 0); }

void SpiderPanel::LockSpider(int value) {
    PlayerPrefs::SetInt(gameObject()->name(), value);
    if (value == 1) ShowUnlocked();
}

void SpiderPanel::ShowUnlocked() {
    if (GameObject* lock = lockSprite.get()) lock->SetActive(false);
    if (Button* button = selectedSpider.get()) button->interactable = true;
}

void SpiderPanel::SetPicture(const std::string& sprite) {
    if (Image* image = spiderImage.get()) image->sprite = sprite;
    SpiderdataSaved = true;
}

void SpiderPanel::ShowSelected(bool shown) {
    if (GameObject* mark = selectedSpiderSprite.get()) mark->SetActive(shown);
}

void SpiderPanel::OnSpiderClick() {
    if (TweenAnimation* tween = animation.get()) tween->DORestart();
    SpiderStoreHandler* store = RefrenceManager::Instance()->spiderStoreHandler.alive();
    if (!store) return;
    SpiderPanel* current = store->currentGalaryItem.alive();
    // Before the set-up has made a card current the store does not answer picks.
    if (!current || current == this || LockSpider() != 1) return;
    Debug::Log("Click");
    store->UpGradeSpider(spiderId);
    ShowSelected(true);
}
