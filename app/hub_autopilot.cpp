/*
 * Drives one virtual finger, frame by frame, through a chain of goals. Steer runs one goal's
 * handler a frame; the handler reads the world through the feed, then pushes, lifts or taps
 * through the host, and calls Next to move on. Next clears what a goal remembers, so the handlers
 * can share fields such as standing_ and lastPayment_. A push and a tap are never held together:
 * Tap lifts the stick first, and Steer ends a tap before anything else. The handlers use Player()
 * unchecked, which holds because Steer ends the walk when there is none.
 */
#include "hub_autopilot.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "finger.hpp"
#include "game/gameplay/level/currency_manager.hpp"
#include "game/gameplay/player/spider_behaviour.hpp"
#include "game/gameplay/player/spider_controller.hpp"
#include "game/gameplay/player/spider_handler.hpp"
#include "game/hub/area_boss.hpp"
#include "game/hub/arrow_indicator_3d.hpp"
#include "game/hub/cage_base.hpp"
#include "game/hub/pedestrain.hpp"
#include "game/hub/upgrade_in_free_play.hpp"
#include "game/hub/upgrades.hpp"
#include "platform/application.hpp"
#include "platform/scene_object.hpp"
#include "platform/time.hpp"
#include "platform/ui.hpp"
#include "platform/ui_events.hpp"

using namespace platform;

namespace {

bool Shown(GameObject* go) { return go && go->activeInHierarchy(); }

template <class T>
bool Shown(const Ref<T>& piece) {
    T* p = piece.alive();
    return p && p->gameObject()->activeInHierarchy();
}

// Drops the height, so distances and directions are measured flat along the ground.
Vector2 Ground(Vector3 v) { return {v.x, v.z}; }

using finger::Middle;

// A label that is gone reads as empty, which SignLevel and ReadPrice both turn into no value.
std::string LabelOf(const Ref<Text>& label) {
    Text* t = label.alive();
    return t ? t->text : std::string();
}

// The level a zone's sign asks for: its leading number ("03LVL" is 3).
std::optional<int> SignLevel(const std::string& sign) {
    int n = 0;
    std::size_t i = 0;
    // Stopping after six digits keeps n below a million, so it cannot overflow. A sign that starts
    // with anything but a digit gives no level.
    for (; i < sign.size() && i < 6 && std::isdigit(static_cast<unsigned char>(sign[i])); ++i) n = n * 10 + (sign[i] - '0');
    if (i == 0) return std::nullopt;
    return n;
}

}  // namespace

HubAutopilot::HubAutopilot(Host& host, const PlayFeed& feed) : host_(host), feed_(feed) {}

// "$1.5K" loses its first and last characters, and 1.5 is read as whole 1 and tenths 5: 1 * 1000 +
// 5 * 100 = 1500. A point is accepted only before a K and with one decimal at most, so "$1.5" and
// "$1.25K" both give nothing.
std::optional<int> HubAutopilot::ReadPrice(const std::string& label) {
    if (label.size() < 2 || label[0] != '$') return std::nullopt;
    const bool thousands = label.back() == 'K';
    const std::string number = label.substr(1, label.size() - 1 - (thousands ? 1 : 0));
    // "$K" passes the length test above but leaves no digits, so it is turned away here.
    if (number.empty() || number.size() > 9) return std::nullopt;
    int whole = 0, tenths = 0;
    bool point = false;
    int decimals = 0;
    for (char c : number) {
        if (c == '.' && !point && thousands) {
            point = true;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            if (point) {
                if (++decimals > 1) return std::nullopt;
                tenths = c - '0';
            } else {
                whole = whole * 10 + (c - '0');
            }
        } else {
            return std::nullopt;
        }
    }
    return thousands ? whole * 1000 + tenths * 100 : whole;
}

void HubAutopilot::Reset() {
    Release();
    Next(Goal::LevelPickup);
}

// The finger's own state is left alone, so a push can carry on from one goal into the next. The
// boss count is taken afresh, so a boss beaten during an earlier goal does not end the boss goal.
void HubAutopilot::Next(Goal goal) {
    goal_ = goal;
    goalStart_ = Time::unscaledTime;
    zone_ = nullptr;
    stand_ = nullptr;
    standing_ = false;
    lastPrice_ = -1;
    lastPayment_ = Time::unscaledTime;
    bossesAtStart_ = feed_.bossesBeaten();
    followed_ = false;
    tappedLabel_.clear();
    touched_ = -1;
    announced_ = false;
}

void HubAutopilot::Say(const std::string& line) const {
    if (onDecision) onDecision("autopilot: " + line);
}

void HubAutopilot::Announce(const std::string& line) {
    if (announced_) return;
    announced_ = true;
    Say(line);
}

Transform* HubAutopilot::Player() const {
    SpiderController* c = feed_.cast().controller.alive();
    return c ? c->transform() : nullptr;
}

int HubAutopilot::Coins() const {
    Marrowind::CurrencyManager* wallet = feed_.cast().wallet.alive();
    return wallet ? wallet->Coins : 0;
}

void HubAutopilot::Release() {
    Lift();
    if (tapping_) host_.PointerUp(pointer_);
    tapping_ = false;
}

void HubAutopilot::Lift() {
    if (pressed_) host_.PointerUp(pointer_);
    pressed_ = false;
}

// The first call only puts the finger down; the stick moves from the next call on. The anchor
// stays where the finger landed until it is lifted, and every target is measured from it, so a
// turn swings the finger round that point instead of drifting across the screen.
void HubAutopilot::Push(Vector2 direction) {
    if (!pressed_) {
        anchor_ = {Screen::width * 0.5f, Screen::height * kPressHeight};
        pointer_ = anchor_;
        host_.PointerDown(pointer_);
        pressed_ = true;
        return;
    }
    const Vector2 wanted = anchor_ + direction.normalized() * (FreePlay::kJoystickRadius * kStickReach);
    const Vector2 move = wanted - pointer_;
    const float length = move.magnitude();
    // With 200 pixels to go and a steady direction, the finger moves 80, 80 and then 40 over three
    // frames.
    pointer_ = length <= kMaxPointerStep ? wanted : pointer_ + move * (kMaxPointerStep / length);
    host_.PointerMove(pointer_);
}

Vector2 HubAutopilot::Away() const {
    Transform* player = Player();
    Marrowind::SpiderHandler* creature = feed_.cast().creature.alive();
    Vector2 away;
    if (!player || !creature) return away;
    for (const Ref<Marrowind::AreaBoss>& r : feed_.cast().hub.bosses) {
        Marrowind::AreaBoss* b = r.alive();
        if (!b || !Shown(b->visual.alive()) || b->EdibleBy(creature->currentSpiderLevel)) continue;
        const Vector2 off = Ground(player->position()) - Ground(b->transform()->position());
        const float d = off.magnitude();
        // The lower bound keeps a boss on the player's very spot out of the sum, since it gives no
        // direction to flee in.
        if (d >= kBerth || d < 1e-3f) continue;
        // The push grows from 0 at 9 metres to 1 at 6 metres and 2 at 3 metres. WalkTo adds it to
        // a way of length 1, so a far boss bends the path and a near one turns it back.
        away = away + off.normalized() * (3.0f * (kBerth - d) / kBerth);
    }
    return away;
}

bool HubAutopilot::NearAStrongBoss(Vector3 spot, float within) const {
    Marrowind::SpiderHandler* creature = feed_.cast().creature.alive();
    if (!creature) return false;
    for (const Ref<Marrowind::AreaBoss>& r : feed_.cast().hub.bosses) {
        Marrowind::AreaBoss* b = r.alive();
        if (b && Shown(b->visual.alive()) && !b->EdibleBy(creature->currentSpiderLevel) &&
            Vector2::Distance(Ground(spot), Ground(b->transform()->position())) < within)
            return true;
    }
    return false;
}

// Arriving lifts the finger, so the creature stops there. Callers that pass a reach of 0 want
// contact rather than a stop nearby, and watch for the contact themselves.
bool HubAutopilot::WalkTo(Vector3 spot, float reach) {
    Transform* player = Player();
    if (!player) return false;
    const Vector2 way = Ground(spot) - Ground(player->position());
    if (way.magnitude() <= reach) {
        Lift();
        return true;
    }
    Push(way.normalized() + Away());
    return false;
}

// The finger only goes down here. The next Steer lifts it at the same point, so the host sees the
// press and the release in separate frames.
void HubAutopilot::Tap(GameObject* button) {
    Lift();
    pointer_ = Middle(button);
    host_.PointerDown(pointer_);
    tapping_ = true;
}

// This only logs and reports; the caller has to call Next itself.
bool HubAutopilot::GoalTimedOut(const char* what) {
    if (Time::unscaledTime - goalStart_ <= kGoalSeconds) return false;
    Say(std::string("gives up on ") + what + " after " + std::to_string(static_cast<int>(kGoalSeconds)) + " s");
    return true;
}

bool HubAutopilot::Steer() {
    if (tapping_) {
        host_.PointerUp(pointer_);
        tapping_ = false;
        return true;
    }
    if (!Player()) goal_ = Goal::Done;
    // A stronger boss close by comes first, whatever the goal: the creature walks away.
    if (goal_ != Goal::Done && NearAStrongBoss(Player()->position(), kBerth * 0.8f)) {
        // The limit is 0.8 * 9 = 7.2 metres. Between 7.2 and 9 metres Away merely bends the walk,
        // while inside 7.2 it replaces it. The goal's clock keeps running meanwhile.
        Push(Away());
        return true;
    }
    switch (goal_) {
        case Goal::LevelPickup: TakeTheLevelPickup(); break;
        case Goal::Pedestrians: EatPedestrians(); break;
        case Goal::Boss: FollowTheArrow(); break;
        case Goal::PayZone: StandInAPayZone(); break;
        case Goal::Stand: BuyAtTheStand(); break;
        case Goal::Done: break;
    }
    if (goal_ != Goal::Done) return true;
    Release();
    return false;
}

void HubAutopilot::TakeTheLevelPickup() {
    Marrowind::UpgradeInFreePlay* pickup = feed_.cast().hub.levelPickup.alive();
    if (!pickup || !pickup->gameObject()->activeInHierarchy()) {
        Next(Goal::Pedestrians);
        return;
    }
    if (feed_.Met(pickup)) {
        // Spent: the ad is on its way, and a player waits for it standing still.
        Lift();
        // The reward clock starts on the first frame the touch is seen, and -1 marks it as not
        // started. The wait ends early if the pickup goes inactive, through the check at the top.
        // The goal's own time limit is not tested on this branch.
        if (touched_ < 0) touched_ = Time::unscaledTime;
        if (Time::unscaledTime - touched_ > kRewardWait) {
            Say("no reward came for the level pickup; walking on");
            Next(Goal::Pedestrians);
        }
        return;
    }
    Announce("walking to the level pickup");
    if (GoalTimedOut("the level pickup")) {
        Next(Goal::Pedestrians);
        return;
    }
    WalkTo(pickup->transform()->position(), 0.0f);
}

void HubAutopilot::EatPedestrians() {
    Transform* player = Player();
    Marrowind::Pedestrain* nearest = nullptr;
    float best = 0;
    int guarded = 0;
    for (const Ref<Marrowind::Pedestrain>& r : feed_.cast().hub.pedestrians) {
        Marrowind::Pedestrain* p = r.alive();
        if (!p || !p->gameObject()->activeInHierarchy() || feed_.Met(p)) continue;
        // The margin is 10 metres, one more than the berth, so reaching the pedestrian does not
        // bring the creature within the berth of that boss.
        if (NearAStrongBoss(p->transform()->position(), kBerth + 1.0f)) {
            ++guarded;
            continue;
        }
        const float d = Vector2::Distance(Ground(p->transform()->position()), Ground(player->position()));
        if (!nearest || d < best) nearest = p, best = d;
    }
    if (!nearest) {
        // Nothing was announced if no pedestrian could be chased from the start, and then the goal
        // is passed over silently.
        if (announced_)
            Say(guarded == 0 ? "every pedestrian is eaten"
                             : std::to_string(guarded) + " pedestrian(s) left, too close to a stronger boss");
        Next(Goal::Boss);
        return;
    }
    Announce("eating the pedestrians, the nearest first");
    if (GoalTimedOut("the pedestrians")) {
        Next(Goal::Boss);
        return;
    }
    WalkTo(nearest->transform()->position(), 0.0f);
}

void HubAutopilot::FollowTheArrow() {
    // Compared with the count taken by Next, so any boss beaten since this goal began ends it.
    if (feed_.bossesBeaten() > bossesAtStart_) {
        Next(Goal::PayZone);
        return;
    }
    Marrowind::ArrowIndicator3D* arrow = feed_.cast().hub.arrow.alive();
    Transform* model = arrow ? arrow->tweenerArrow.alive() : nullptr;
    if (arrow && arrow->gameObject()->activeInHierarchy() && model && model->gameObject()->activeInHierarchy()) {
        Announce("following the boss arrow");
        followed_ = true;
        const Vector3 ahead = arrow->transform()->forward();
        // An arrow pointing almost straight up or down gives no ground direction; the stick then
        // keeps its last push.
        if (Ground(ahead).magnitude() > 1e-3f) Push(Ground(ahead));
    } else if (followed_) {
        // The arrow hides close to its boss: the boss is in sight, the nearest one standing.
        Transform* player = Player();
        Marrowind::AreaBoss* nearest = nullptr;
        // Starting from kNearBoss makes the search ignore bosses 10 metres away or more. With none
        // nearer, the finger lifts and the creature waits for the arrow to show again or the goal
        // to time out.
        float best = kNearBoss;
        for (const Ref<Marrowind::AreaBoss>& r : feed_.cast().hub.bosses) {
            Marrowind::AreaBoss* b = r.alive();
            if (!b || !Shown(b->visual.alive()) || feed_.Met(b)) continue;
            const float d = Vector2::Distance(Ground(b->transform()->position()), Ground(player->position()));
            if (d < best) nearest = b, best = d;
        }
        if (nearest) {
            WalkTo(nearest->transform()->position(), 0.0f);
        } else {
            Lift();
        }
    } else {
        Lift();
        // Reached only while the arrow has not yet shown during this goal. This 4 second wait is
        // shorter than the goal's limit, so returning without testing that limit is harmless.
        if (Time::unscaledTime - goalStart_ > kArrowWait) {
            Say("the boss arrow shows no boss the creature can eat");
            Next(Goal::PayZone);
        }
        return;
    }
    if (GoalTimedOut("the boss")) Next(Goal::PayZone);
}

CageBase* HubAutopilot::PayZoneToStandIn() const {
    Transform* player = Player();
    // An empty wallet ends the search at once, since standing in a zone would pay nothing.
    if (Coins() <= 0) return nullptr;
    // A zone's price board shows what is left to pay.
    CageBase* chosen = nullptr;
    float best = 0;
    for (const Ref<CageBase>& r : feed_.cast().hub.cages) {
        CageBase* cage = r.alive();
        if (!cage || !cage->gameObject()->activeInHierarchy() || !Shown(cage->canvas.alive())) continue;
        const auto sign = SignLevel(LabelOf(cage->reuiredLevelText));
        // The level must be above the sign, not equal to it: "03LVL" needs a creature of level 4.
        // A sign without a leading number rules its zone out.
        if (!sign || feed_.CreatureLevel() <= *sign) continue;
        // The cheapest first, the nearer of two alike.
        const float cost = static_cast<float>(ReadPrice(LabelOf(cage->priceText)).value_or(1 << 30)) +
                           Vector2::Distance(Ground(cage->transform()->position()), Ground(player->position())) * 1e-3f;
        // A metre adds only 0.001 to the cost, so distance mostly settles ties: two $150 zones at
        // 40 and 10 metres cost 150.04 and 150.01, and the second wins. A price that cannot be
        // read counts as 1 << 30 and comes after ordinary prices.
        if (!chosen || cost < best) chosen = cage, best = cost;
    }
    return chosen;
}

void HubAutopilot::StandInAPayZone() {
    // The choice is kept while the zone is alive, so the creature does not swing between zones as
    // prices and distances change. If the zone goes, another is chosen under the same goal clock.
    if (!zone_.alive()) {
        zone_ = PayZoneToStandIn();
        CageBase* zone = zone_.alive();
        if (!zone) {
            Say("no pay-zone to pay into (level signs above the creature's, or an empty wallet)");
            Next(Goal::Stand);
            return;
        }
        Say("walking to pay-zone " + zone->name + " (" + LabelOf(zone->priceText) + " to pay, " +
            std::to_string(Coins()) + " coins held)");
    }
    CageBase* zone = zone_.alive();
    if (!Shown(zone->canvas.alive())) {
        Next(Goal::Stand);  // unlocked: the price board has gone
        return;
    }
    if (GoalTimedOut("the pay-zone")) {
        Next(Goal::Stand);
        return;
    }
    if (!standing_) {
        if (WalkTo(zone->transform()->position(), kZoneCentre)) {
            standing_ = true;
            // The payment clock starts on arrival, so the time spent walking does not count as
            // time without a payment.
            lastPayment_ = Time::unscaledTime;
            Say("standing still in pay-zone " + zone->name + ", the finger lifted");
        }
        return;
    }
    Lift();
    const int price = ReadPrice(LabelOf(zone->priceText)).value_or(-1);
    // Each change of price restarts the clock: a drop from $150 to $140 allows another second, and
    // $140 standing longer than that ends the stay. An unreadable price becomes -1 and never ends
    // it here; the hidden board or the goal's limit does.
    if (price != lastPrice_) {
        lastPrice_ = price;
        lastPayment_ = Time::unscaledTime;
    } else if (price > 0 && Time::unscaledTime - lastPayment_ > kStillPrice) {
        Say("leaving pay-zone " + zone->name + " with $" + std::to_string(price) + " left, " + std::to_string(Coins()) +
            " coins held");
        Next(Goal::Stand);
    }
}

// Takes the nearest stand without looking at its price. BuyAtTheStand judges that on arrival, and
// a stand that is too dear ends the walk instead of leading to the next one.
Upgrades* HubAutopilot::StandToBuyAt() const {
    Transform* player = Player();
    Upgrades* chosen = nullptr;
    float best = 0;
    for (const Ref<CageBase>& r : feed_.cast().hub.cages) {
        CageBase* cage = r.alive();
        // An unlocked cage shows its enclosure.
        if (!cage || !Shown(cage->objectToUnlock.alive())) continue;
        Upgrades* stand = cage->upgrades.alive();
        if (!stand || !stand->gameObject()->activeInHierarchy()) continue;
        const float d = Vector2::Distance(Ground(stand->transform()->position()), Ground(player->position()));
        if (!chosen || d < best) chosen = stand, best = d;
    }
    return chosen;
}

// Runs in stages over many frames: choose a stand, walk to it, wait for its button, tap, then
// watch the label. The fields standing_ and tappedLabel_ tell which stage it is in, and
// lastPayment_ serves as the clock for both waits.
void HubAutopilot::BuyAtTheStand() {
    if (!stand_.alive()) {
        stand_ = StandToBuyAt();
        Upgrades* stand = stand_.alive();
        if (!stand) {
            Say("no upgrade stand beside an unlocked cage");
            Next(Goal::Done);
            return;
        }
        Say("walking to stand " + stand->itemName);
    }
    Upgrades* stand = stand_.alive();
    if (GoalTimedOut("the stand")) {
        Next(Goal::Done);
        return;
    }
    if (!standing_) {
        if (WalkTo(stand->transform()->position(), kReach)) {
            standing_ = true;
            lastPayment_ = Time::unscaledTime;  // from here the display opens
        }
        return;
    }
    Lift();
    const std::string label = LabelOf(stand->priceText);
    // Tested before the button and the price, so a second tap cannot follow while the first is
    // still awaiting its result.
    if (!tappedLabel_.empty()) {
        if (label != tappedLabel_) {
            Next(Goal::Done);  // bought: the display shows the next price
        } else if (Time::unscaledTime - lastPayment_ > kDisplayWait) {
            Say("stand " + stand->itemName + ": the tap bought nothing");
            Next(Goal::Done);
        }
        return;
    }
    Button* button = stand->upgradeButton.alive();
    // The button must also be the first thing a finger would meet, so one covered by an overlay is
    // waited for like one that is hidden. The wait lasts 2 seconds from arrival.
    if (!button || !button->gameObject()->activeInHierarchy() || !finger::MeetsFirst(button->gameObject())) {
        if (Time::unscaledTime - lastPayment_ > kDisplayWait) {
            Say("stand " + stand->itemName + ": its display shows no upgrade to buy");
            Next(Goal::Done);
        }
        return;
    }
    const auto price = ReadPrice(label);
    if (!price) {
        Say("stand " + stand->itemName + " reads " + (label.empty() ? std::string("nothing") : label) + ": nothing to buy");
        Next(Goal::Done);
    } else if (Coins() < *price) {
        Say("stand " + stand->itemName + "'s upgrade costs " + label + ", more than the " + std::to_string(Coins()) +
            " coins held");
        Next(Goal::Done);
    } else {
        Say("buying stand " + stand->itemName + "'s upgrade for " + label);
        // The label is stored before the tap because a changed label is the sign of a purchase.
        // The clock restarts to give the tap its own 2 seconds.
        tappedLabel_ = label;
        lastPayment_ = Time::unscaledTime;
        Tap(button->gameObject());
    }
}
