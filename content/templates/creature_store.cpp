/*
 * Builds the whole creature store as one object tree and registers the builder under a single
 * template path. The builder makes the root with its store handler, then the gallery with its
 * sliding frame, scroll view and column of cards, and writes pointers to the pieces into the
 * handler's fields. Pictures and cards are both made in ascending number order, so a card and its
 * picture share an index. Child order is part of the contract, since it decides which gallery
 * child is which and what is drawn on top.
 */
#include "content/templates/creature_store.hpp"
#include "content/templates/ui_blocks.hpp"

#include <cstdio>
#include <memory>
#include <string>

#include "game/meta/spider_data.hpp"
#include "game/meta/spider_panel.hpp"
#include "game/meta/spider_store_handler.hpp"
#include "platform/resources.hpp"
#include "platform/tween_animation.hpp"
#include "platform/ui.hpp"

using namespace platform;

namespace content {

namespace {

using ui_blocks::Box;

constexpr float kCardHeight = 220;
constexpr float kFrameHiddenY = -1400;

// Pads to two digits, so 1 gives "01" and 10 gives "10"; card names and picture names both go
// through here and keep the same form.
std::string TwoDigits(int n) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

std::shared_ptr<const SpiderData> Pictures() {
    // Built on the first call and then shared, so each store made from the template points at the
    // same read-only sheet.
    static const std::shared_ptr<const SpiderData> sheet = [] {
        auto data = std::make_shared<SpiderData>();
        // Counts from 1 for the name, so entry 0 is "creature_01", the picture that goes with card
        // 0, "Creature 01".
        for (int k = 1; k <= kCreatureStoreCards; ++k) data->spiderData.push_back({"creature_" + TwoDigits(k)});
        return data;
    }();
    return sheet;
}

TweenAnimation* Slide(GameObject* go, const char* id, float toY) {
    auto* tween = go->AddComponent<TweenAnimation>();
    tween->id = id;
    tween->animationType = TweenAnimationType::LocalMove;
    tween->endValueV3 = {0, toY, 0};
    tween->duration = 0.4f;
    // With autoplay off the slide waits to be started by its id, so building or showing the frame
    // does not move it.
    tween->autoPlay = false;
    return tween;
}

SpiderPanel* MakeCard(int k, Transform* content) {
    // Centres the column on the content: 220 * 10 / 2 - 110 puts card 0 at y 990, and card 9 lands
    // at 990 - 220 * 9 = -990. With half a card beyond each end, the ten cards exactly fill the
    // 2200-high content.
    const float top = kCardHeight * static_cast<float>(kCreatureStoreCards) / 2 - kCardHeight / 2;
    const float y = top - kCardHeight * static_cast<float>(k);
    GameObject* go = Box("Creature " + TwoDigits(k + 1), content, 0, y, 200, 200);
    auto* picture = go->AddComponent<Image>();
    auto* button = go->AddComponent<Button>();
    button->interactable = false;  // until the card unlocks
    TweenAnimation* pop = ui_blocks::Punch(go, "", 0.15f, 0.25f);

    GameObject* lock = Box("Lock", go->transform(), 0, 0, 80, 80);
    auto* lockImage = lock->AddComponent<Image>();
    lockImage->sprite = "lock";
    // The lock and the selected mark are drawn over the card, so they must not take raycasts or
    // they would catch taps meant for the card's button.
    lockImage->raycastTarget = false;
    GameObject* selected = Box("Selected", go->transform(), 0, -90, 180, 20);
    auto* selectedImage = selected->AddComponent<Image>();
    selectedImage->sprite = "selected";
    selectedImage->raycastTarget = false;
    selected->SetActive(false);

    auto* card = go->AddComponent<SpiderPanel>();
    card->spiderImage = picture;
    card->animation = pop;
    card->lockSprite = lock;
    card->selectedSpiderSprite = selected;
    card->selectedSpider = button;
    return card;
}

GameObject* BuildCreatureStore() {
    GameObject* root = GameObject::Create("CreatureStore");
    auto* rt = root->AddComponent<RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {0, 0};
    auto* store = root->AddComponent<SpiderStoreHandler>();
    store->isSpiderStore = true;
    store->spiderData = Pictures();

    auto* current = Box("SelectedCharacter", root->transform(), 0, 200, 260, 260)->AddComponent<Image>();
    current->raycastTarget = false;
    store->selectedCharacter = current;

    // Child 0 dims the screen, child 1 is the sliding frame with the two slide tweens.
    GameObject* gallery = GameObject::Create("Gallery", root->transform());
    auto* galleryRect = gallery->AddComponent<RectTransform>();
    galleryRect->anchorMin = {0, 0};
    galleryRect->anchorMax = {1, 1};
    galleryRect->sizeDelta = {0, 0};
    auto* dim = Box("Backdrop", gallery->transform(), 0, 0, 2000, 3000)->AddComponent<Image>();
    dim->color = Color{0, 0, 0, 0.5f};
    dim->raycastTarget = false;
    GameObject* frame = Box("Frame", gallery->transform(), 0, 0, 600, 1000);
    // Box places the frame at y 0, so it is moved to the hidden position here. "out" then ends at
    // 0 and "in" ends back at the same hidden y, which keeps repeated opening and closing in step.
    frame->transform()->SetLocalPosition({0, kFrameHiddenY, 0});
    Slide(frame, "out", 0);
    Slide(frame, "in", kFrameHiddenY);

    GameObject* view = Box("ScrollView", frame->transform(), 0, 0, 560, 900);
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->horizontal = false;
    view->AddComponent<Image>()->sprite = "scroll_back";
    GameObject* content = Box("Content", view->transform(), 0, 0, 560, kCardHeight * kCreatureStoreCards);
    for (int k = 0; k < kCreatureStoreCards; ++k) store->characterItems.emplace_back(MakeCard(k, content->transform()));
    auto* bar = Box("Scrollbar", view->transform(), 270, 0, 20, 900)->AddComponent<Scrollbar>();
    // The value is set without a notification, and before the scroll view is linked to the bar.
    bar->SetValueWithoutNotify(1);
    scroll->SetVerticalScrollbar(bar);
    store->characterContent = content->GetComponent<RectTransform>();
    store->scrollRect = scroll;
    store->main_galary = gallery;
    // Hidden last, once the frame, the cards and the scroll view are built and linked to the
    // handler.
    gallery->SetActive(false);

    // Made last so it is drawn over the cards that scroll past it.
    GameObject* openButton = Box("GalleryButton", root->transform(), 0, -750, 240, 90);
    openButton->AddComponent<Image>()->sprite = "button";
    store->spiderGalaryButton = openButton->AddComponent<Button>();
    return root;
}

}  // namespace

void RegisterCreatureStoreTemplates() { Templates::Register(kCreatureStorePath, BuildCreatureStore); }

}  // namespace content
