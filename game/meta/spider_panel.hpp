// One card of the creature (or gun) store: its picture, lock mark, selected mark and button.
//
// The card's unlocked flag lives in the preference store under the card object's name. Writing
// that flag is the only way to unlock a card, and an unlocked flag always brings the unlocked
// look with it (lock hidden, button usable), so a card never reads as unlocked while it still
// shows its lock. `spiderId` is the card's place among its siblings, taken at creation.
#pragma once

#include <string>

#include "platform/object.hpp"
#include "platform/scene_object.hpp"
#include "platform/tween_animation.hpp"
#include "platform/ui.hpp"

class SpiderPanel : public platform::Component {
public:
    platform::Ref<platform::Image> spiderImage;  // optional
    platform::Ref<platform::TweenAnimation> animation;
    platform::Ref<platform::GameObject> lockSprite;
    platform::Ref<platform::GameObject> selectedSpiderSprite;
    int spiderId = 0;
    platform::Ref<platform::Button> selectedSpider;  // optional
    bool SpiderdataSaved = false;

    // The card's preference flag (1 = unlocked). Writing 1 also shows the card unlocked.
    int LockSpider() const;
    void LockSpider(int value);
    void SetAsunlock() { LockSpider(1); }
    bool IsDataSaved() const { return SpiderdataSaved; }

    // Sets the card's picture and marks it set.
    void SetPicture(const std::string& sprite);
    void ShowSelected(bool shown);

    // The card button's handler.
    void OnSpiderClick();

    void Awake() override;

private:
    void ShowUnlocked();
};
