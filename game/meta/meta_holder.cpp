/*
 * Runs the castle screen, where holding the build button turns diamonds into filled buildings, one
 * after another. Start checks the saved record and sets up the buildings and the diamond pool;
 * OpenMetaHolder brings in the coins and the callbacks. A press starts FillLoop, which spends the
 * coins, and FlightLoop, which just shows diamonds flying; both run while `_isFilling` holds.
 * `_currentMetaObject` is the building under construction and `_currentView` the one in sight, and
 * ToggleMetaObject allows filling where the two match. Progress is saved before Callback reports
 * the coins left.
 */
#include "game/meta/meta_holder.hpp"

#include <cmath>

#include "game/core/framework/transform_utility.hpp"
#include "platform/ease.hpp"
#include "platform/format.hpp"
#include "platform/log.hpp"
#include "platform/random.hpp"
#include "platform/tween.hpp"
#include "platform/ui_tweens.hpp"
#include "platform/world.hpp"

using platform::Vector3;

namespace {
constexpr float kBuildingSpacing = 30;
// One diamond is away for about 1 s, 0.75 s of flight and 0.25 s of shrinking, and a pair leaves
// every 0.07 s. That is some 29 in use at once, so 30 are just enough; longer flights or shorter
// pauses would empty the pool and end FlightLoop.
constexpr int kPoolSize = 30;
constexpr float kFillPause = 0.02f;     // real seconds between two diamonds
constexpr float kFlightPauseA = 0.02f;  // real seconds after the left diamond
constexpr float kFlightPauseB = 0.05f;  // real seconds after the right diamond
constexpr float kSlideDelay = 0.75f;    // real seconds before the camera moves on
constexpr float kBarSeconds = 0.15f;
constexpr float kCameraSeconds = 0.25f;

std::string Percent(float value) { return platform::FormatFixed(static_cast<double>(value) * 100.0, 0) + "%"; }

// The default callback, so that reporting before one was handed in merely logs.
const std::function<void(int)>& DepositNotSet() {
    static const std::function<void(int)> fn = [](int) { platform::Debug::Log("Deposit Action Not Set"); };
    return fn;
}

// Diamonds left over diamonds brought in; empty when none were brought.
float Share(int left, int brought) { return brought > 0 ? static_cast<float>(left) / static_cast<float>(brought) : 0.0f; }

template <class T>
T* Alive(const platform::Ref<T>& r) {
    return r.alive();
}
}  // namespace

MetaHolder::MetaHolder() : _remainingAction(DepositNotSet()) {}

std::shared_ptr<MetaData> MetaHolder::_metaData() const {
    // Without a current world the record is not asked for, and the caller gets null.
    return platform::World::Current() ? MetaData::Instance() : nullptr;
}

void MetaHolder::Awake() {
    MetaHolder* held = Instance.alive();
    if (held && held != this) {
        platform::Destroy(gameObject());
        return;
    }
    Instance = this;
    MetaHooks::onOpenMeta.Subscribe(this, &MetaHolder::OpenMetaHolder);
    platform::DontDestroyOnLoad(gameObject());
}

// Null for an index outside the castle and for an empty slot. Callers lean on this, as
// HideNeighbours does with index -1 at the first building.
MetaObject* MetaHolder::Building(int index) const {
    if (index < 0 || index >= BuildingCount()) return nullptr;
    return _metaObjects[index].get();
}

bool MetaHolder::RecordFitsCastle(const MetaData& record) const {
    MetaObject* b = Building(record.CurrentMetaObject);
    if (!b) return false;
    if (record.CurrentFillObject < 0 || record.CurrentFillObject >= static_cast<int>(b->_segments.size())) return false;
    return std::isfinite(record.FillAmount) && record.FillAmount >= 0.0f && record.FillAmount <= 1.0f;
}

void MetaHolder::Start() {
    // A copy that gave way to the surviving screen is on its way out.
    if (Instance.get() != this) return;
    if (auto* b = Alive(_backButton)) {
        // Drops listeners already on the button, so a click runs just this one.
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener(this, [this] { CloseMetaHolder(); });
    }
    if (auto* b = Alive(_nextButton)) {
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener(this, [this] { ToggleMetaObject(1, false); });
    }
    if (auto* b = Alive(_prevButton)) {
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener(this, [this] { ToggleMetaObject(-1, false); });
    }
    if (auto* trigger = Alive(_buildButton)) {
        trigger->AddEntry(platform::EventTriggerType::PointerDown, [this](platform::PointerEventData&) { OnPointerDown(); });
        trigger->AddEntry(platform::EventTriggerType::PointerUp, [this](platform::PointerEventData&) { OnPointerUp(); });
    }

    // OpenMetaHolder may have set the coins before this runs; taking them as the maximum draws the
    // bar full for any amount above 0.
    _maxCoins = _currentCoins;
    ShowDiamonds();

    if (!RecordFitsCastle(*MetaData::Instance()) && BuildingCount() > 0) {
        const auto& r = *MetaData::Instance();
        platform::Debug::LogError("MetaHolder: the saved progress (building " + std::to_string(r.CurrentMetaObject) +
                                  ", segment " + std::to_string(r.CurrentFillObject) +
                                  ") does not fit this castle; the meta castle starts over");
        MetaData::Instance()->Reset();
        MetaSystem::SaveProgress();
    }
    std::shared_ptr<MetaData> record = MetaData::Instance();
    _currentMetaObject = _currentView = record->CurrentMetaObject;

    for (int i = 0; i < BuildingCount(); ++i) {
        MetaObject* b = Building(i);
        if (!b) continue;
        // Buildings stand in a row, 30 apart: the third sits at x = 60.
        b->transform()->SetLocalPosition({kBuildingSpacing * static_cast<float>(i), 0, 0});
        if (i < _currentMetaObject)
            b->Init();
        else if (i == _currentMetaObject)
            b->Init(true, record->CurrentFillObject);
        else
            b->Init(false, 0);
    }

    MetaObject* atRecord = Building(record->CurrentMetaObject);
    // The record of a finished castle still points at the last building, so completion is read
    // from that building's fill.
    _metaComplete = _currentMetaObject >= BuildingCount() - 1 && atRecord && atRecord->MetaFillAmount() >= 1.0f;

    ToggleMetaObject(0, true);

    if (_currencyPrefab) {
        platform::Transform* parent = _currencyParent.get();
        for (int i = 0; i < kPoolSize; ++i) {
            platform::GameObject* copy = platform::Instantiate(_currencyPrefab, parent);
            // A failed copy ends the setup of the pool, which then works with fewer diamonds.
            if (!copy) break;
            platform::Transform* t = copy->transform();
            _currencyObjects.push_back(t);
            t->SetLocalEulerAngles({platform::Random::Range(-90.0f, 90.0f), platform::Random::Range(-90.0f, 90.0f),
                                    platform::Random::Range(-90.0f, 90.0f)});
            TransformUtility::SetActive(t, false);
        }
    }

    FillObjectComplete.Subscribe(this, [this] { SetBubble(_currentMetaObject); });
}

void MetaHolder::ShowDiamonds() {
    if (auto* bar = Alive(_fillbar)) bar->set_fillAmount(Share(_currentCoins, _maxCoins));
    if (auto* text = Alive(_amountText)) text->text = std::to_string(_currentCoins);
}

void MetaHolder::OpenMetaHolder(int coins, std::function<void(int)> callback, std::function<void(int)> onSaved) {
    _currentCoins = coins;
    _canFill = coins > 0;
    _maxCoins = coins;
    // An empty function keeps the one from an earlier call.
    if (callback) _remainingAction = std::move(callback);
    if (onSaved) _savedAction = std::move(onSaved);
    ShowDiamonds();
    _currentView = _currentMetaObject;
    ToggleMetaObject(0, true);
    gameObject()->SetActive(true);
}

void MetaHolder::HideNeighbours(int view) {
    if (MetaObject* before = Building(view - 1)) before->SetActive(false);
    if (MetaObject* after = Building(view + 1)) after->SetActive(false);
}

void MetaHolder::SetBuildButtonShown(bool shown) {
    if (auto* trigger = Alive(_buildButton)) TransformUtility::SetActive(trigger->transform(), shown);
}

void MetaHolder::ToggleMetaObject(int step, bool snap) {
    if (BuildingCount() == 0) return;
    _currentView += step;
    // A step past either end is undone and nothing is redrawn: with 3 buildings, view 2 plus 1
    // gives 3 and goes back to 2.
    if (_currentView > BuildingCount() - 1) {
        _currentView -= 1;
        return;
    }
    if (_currentView < 0) {
        _currentView = 0;
        return;
    }
    MetaObject* view = Building(_currentView);
    if (!view) return;
    view->SetActive(true);
    if (auto* name = Alive(_metaNameText)) name->text = view->MetaObjectName();
    SetBubble(_currentView);

    const float fill = view->MetaFillAmount();
    const float targetX = view->transform()->position().x;
    platform::Camera* camera = _metaCamera.alive();
    // A snap places everything at once. Otherwise the camera slides, and the building it leaves
    // stays in sight until the camera arrives.
    if (snap) {
        if (auto* bar = Alive(_metaFillBar)) bar->set_fillAmount(fill);
        if (auto* text = Alive(_metaFillText)) text->text = Percent(fill);
        if (camera) TransformUtility::SetGlobalPosX(camera->transform(), targetX);
        HideNeighbours(_currentView);
    } else {
        if (auto* sfx = Alive(_sfxSource)) sfx->PlayOneShot(_clickClip);
        if (auto* bar = Alive(_metaFillBar)) platform::DOFillAmount(bar, fill, kBarSeconds);
        if (auto* text = Alive(_metaFillText)) text->text = Percent(fill);
        if (camera) {
            platform::Ref<MetaHolder> self = this;
            platform::DOMoveX(camera->transform(), targetX, kCameraSeconds).OnComplete([self] {
                // The view is read on arrival, so a further step made during the slide counts.
                if (MetaHolder* h = self.alive()) h->HideNeighbours(h->_currentView);
            });
        }
    }

    if (auto* b = Alive(_nextButton)) b->interactable = _currentView < BuildingCount() - 1;
    if (auto* b = Alive(_prevButton)) b->interactable = _currentView > 0;
    // Worked out again at each view change, since a press must not fill while another building is
    // in sight.
    _canFill = _currentView == _currentMetaObject && _currentCoins > 0;
    SetBuildButtonShown(!_metaComplete && _currentView == _currentMetaObject);
}

void MetaHolder::SetBubble(int index) {
    MetaObject* building = Building(index);
    platform::Transform* bubble = _bubble.alive();
    if (bubble)
        TransformUtility::SetActive(bubble, building && index == _currentMetaObject && building->CurrentFillAmount() < 1.0f);
    if (!building) return;
    MetaSegment* seg = building->CurrentSegment();
    if (!seg) return;
    if (bubble) {
        // Parented first, since the position, rotation and scale below are relative to the
        // segment.
        bubble->SetParent(seg->transform(), false);
        bubble->SetLocalPosition(seg->BubblePos());
        bubble->SetLocalRotation(platform::Quaternion::Euler(seg->BubbleRot()));
        TransformUtility::SetLocalScaleX(bubble, seg->ScaleX());
    }
    if (auto* text = Alive(_fillAmountText)) {
        // The text takes the opposite sign of the bubble's x scale: -1 on the bubble gives 1 here.
        if (bubble) TransformUtility::SetLocalScaleX(text->transform(), -bubble->localScale().x);
        text->text = Percent(building->CurrentFillAmount());
    }
}

void MetaHolder::OnPointerDown() {
    if (_metaComplete || !_canFill) return;
    // Set before the routines start, since both test it at the top of their loops.
    _isFilling = true;
    if (auto* source = Alive(_fillSource)) source->Play();
    StartCoroutine(FillLoop(), "FillLoop");
    StartCoroutine(FlightLoop(), "FlightLoop");
    if (!_metaComplete)
        if (MetaObject* b = CurrentBuilding()) b->Animate(true);
}

// Ends a hold. The loops see the cleared flag at their next test, and progress is saved before the
// callback hears how many coins are left.
void MetaHolder::OnPointerUp() {
    _isFilling = false;
    if (auto* source = Alive(_fillSource)) source->Stop();
    // FillLoop saves and reports at the moment the castle is completed.
    if (_metaComplete) return;
    if (MetaObject* b = CurrentBuilding()) b->Animate(false);
    MetaSystem::SaveProgress();
    Callback();
}

void MetaHolder::CloseMetaHolder() {
    OnPointerUp();
    if (auto* sfx = Alive(_sfxSource)) sfx->PlayOneShot(_clickClip);
}

// Unlike OnPointerUp, this saves and reports the coins even when the castle is complete.
void MetaHolder::ClosePanel() {
    _isFilling = false;
    if (auto* source = Alive(_fillSource)) source->Stop();
    if (MetaObject* b = CurrentBuilding()) b->Animate(false);
    MetaSystem::SaveProgress();
    Callback();
}

void MetaHolder::DeleteMetaData() { MetaSystem::DeleteProgress(); }

void MetaHolder::Callback() {
    // Copied first: the wallet may hand in a new callback from inside this one.
    std::function<void(int)> action = _remainingAction;
    if (action) action(_currentCoins);
}

// Reports the coins left in the middle of a hold, so the spending is known before the player lets
// go.
void MetaHolder::SavedWhileFilling() {
    std::function<void(int)> action = _savedAction;
    if (action) action(_currentCoins);
}

platform::Routine MetaHolder::FillLoop() {
    while (_isFilling) {
        if (_currentCoins > 0) {
            // One coin goes per pass; with a pause of 0.02 s after each, at most about 50 go in a
            // second.
            _currentCoins -= 1;
            MetaObject* building = CurrentBuilding();
            // Noted before FillMeta, which can move on to the next segment; a difference
            // afterwards is how that step is noticed.
            const int segment = building ? building->_currentSegment : 0;
            const bool buildingFull = building && building->FillMeta();
            if (building && !buildingFull && building->_currentSegment != segment) SavedWhileFilling();
            if (buildingFull) {
                // Finishing a building ends the hold. `_canFill` stays off until ToggleMetaObject
                // works it out again, so a press on the build button during the pause below does
                // not start a second FillLoop.
                _canFill = false;
                _isFilling = false;
                if (auto* confetti = Alive(_confetti)) confetti->Play();
                if (auto* source = Alive(_fillSource)) source->Stop();
                if (auto* sfx = Alive(_sfxSource)) sfx->PlayOneShot(_completeClip);
                _currentMetaObject += 1;
                // After the last building the record is not moved on: an index equal to the
                // building count would fail RecordFitsCastle at the next start and reset the
                // castle.
                if (_currentMetaObject >= BuildingCount()) {
                    _metaComplete = true;
                    SetBuildButtonShown(false);
                    MetaSystem::SaveProgress();
                    Callback();
                    co_return;
                }
                std::shared_ptr<MetaData> record = MetaData::Instance();
                // The record moves to the start of the next building before it is saved, and Init
                // below takes its segment from it.
                record->CurrentMetaObject = _currentMetaObject;
                record->CurrentFillObject = 0;
                record->FillAmount = 0;
                MetaSystem::SaveProgress();
                SavedWhileFilling();
                if (MetaObject* next = CurrentBuilding()) next->Init(true, MetaData::Instance()->CurrentFillObject);
                co_await platform::WaitForSecondsRealtime{kSlideDelay};
                ToggleMetaObject(1, false);
            }
            platform::Debug::Log("Haptic");
            // The last coin ends the hold as if the button were released, which also saves and
            // reports.
            if (_currentCoins == 0) {
                _canFill = false;
                OnPointerUp();
                if (auto* back = Alive(_backButton))
                    platform::DOScale(back->transform(), 1.0f, 0.5f).SetEase(platform::Ease::OutBack);
            }
        }
        // Redrawn on every pass; after a finished building, CurrentBuilding is already the next
        // one.
        if (!_metaComplete) {
            if (MetaObject* b = CurrentBuilding()) {
                MetaSegment* seg = b->CurrentSegment();
                if (auto* bubble = Alive(_bubble); bubble && seg) bubble->SetLocalPosition(seg->BubblePos());
                if (auto* text = Alive(_fillAmountText)) text->text = Percent(b->CurrentFillAmount());
                ShowDiamonds();
                if (auto* bar = Alive(_metaFillBar)) bar->set_fillAmount(b->MetaFillAmount());
                if (auto* text = Alive(_metaFillText)) text->text = Percent(b->MetaFillAmount());
            }
        }
        // The engine ends this routine with its owner, so a stopped game never resumes it.
        co_await platform::WaitForSecondsRealtime{kFillPause};
    }
}

platform::Routine MetaHolder::FlightLoop() {
    // Decoration: this loop spends no coins, and it ends for this hold once the pool is empty.
    while (_isFilling && !_currencyObjects.empty()) {
        MoveCurrencyObject(-0.2f);
        co_await platform::WaitForSecondsRealtime{kFlightPauseA};
        MoveCurrencyObject(0.2f);
        co_await platform::WaitForSecondsRealtime{kFlightPauseB};
    }
}

void MetaHolder::MoveCurrencyObject(float localX) {
    MetaObject* building = CurrentBuilding();
    if (!_isFilling || _currencyObjects.empty() || !building) return;
    platform::Ref<platform::Transform> ref = _currencyObjects.back();
    // Out of the pool while it flies, so it cannot be launched twice; the last callback puts it
    // back.
    _currencyObjects.pop_back();
    platform::Transform* t = ref.alive();
    if (!t) return;  // a diamond destroyed with its scene leaves the pool
    t->SetLocalScale({7, 7, 7});
    TransformUtility::SetLocalPosX(t, localX);
    TransformUtility::SetActive(t, true);
    platform::Ref<MetaHolder> self = this;
    platform::DOJump(t, building->FillObjectPos(), 4, 1, 0.75f)
        .SetEase(platform::Ease::Flash)
        .OnComplete([t, ref, self] {
            // After landing, the diamond shrinks, is hidden and has its local position reset,
            // because the next launch sets x alone.
            platform::DOScale(t, 0.0f, 0.25f).OnComplete([t, ref, self] {
                TransformUtility::SetActive(t, false);
                TransformUtility::ResetLocalPos(t);
                if (MetaHolder* h = self.alive()) h->_currencyObjects.push_back(ref);
            });
        });
}
