// The meta castle screen: spends the diamonds the wallet brings in, one about every 20 ms while
// the build button is held, segment by segment and building by building, and hands the diamonds
// left back through the wallet's callback whenever filling stops.
//
// - The castle and the diamonds move together: every save of the castle's progress is followed
//   in the same step by the diamonds left reaching the wallet (the hand-back where filling
//   stops; the wallet's save hook where a segment or building completes mid-hold), so a kill
//   never leaves filled segments on disk beside the diamonds that paid for them.
// - One screen per process: the first copy survives scene loads, later copies remove their own
//   objects at creation. The copy that holds the slot is the one that hears the wallet's
//   `MetaHooks::onOpenMeta`.
// - The fill and flight loops are routines on this component that wait in real time
//   (`WaitForSecondsRealtime`: 20, 50 and 750 ms) and always resume on the main thread inside the
//   frame loop, so under the simulated clock they are deterministic; they end on their own once
//   filling stops, and with the screen's object when it goes away.
// - The progress record is always read through `MetaData::Instance()`, never held, since the
//   tamper path swaps it.
// - A record that does not fit this castle's buildings and segments (an index out of range or a
//   fill outside 0..1) is an error in the log and the castle starts over from a blank record.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "game/core/state/meta_hooks.hpp"
#include "game/meta/meta_object.hpp"
#include "game/meta/meta_system.hpp"
#include "platform/camera.hpp"
#include "platform/event.hpp"
#include "platform/object.hpp"
#include "platform/recorders.hpp"
#include "platform/resources.hpp"
#include "platform/routine.hpp"
#include "platform/scene_object.hpp"
#include "platform/ui.hpp"
#include "platform/statics.hpp"

class MetaHolder : public platform::Component {
public:
    static inline platform::Ref<MetaHolder> Instance;
    static inline const platform::StaticReset InstanceReset{platform::Lifetime::Host, [] { Instance = nullptr; }};
    // A building's segment other than its last has filled.
    static inline platform::Event<> FillObjectComplete{platform::Lifetime::Host};

    platform::Ref<platform::Button> _backButton;
    platform::Ref<platform::Button> _nextButton;
    platform::Ref<platform::Button> _prevButton;
    platform::Ref<platform::EventTrigger> _buildButton;
    platform::Ref<platform::Text> _metaNameText;
    platform::Ref<platform::Image> _metaFillBar;
    platform::Ref<platform::Text> _metaFillText;
    platform::Ref<platform::Image> _fillbar;
    platform::Ref<platform::Text> _amountText;
    platform::Ref<platform::Camera> _metaCamera;
    platform::Ref<platform::Transform> _bubble;
    platform::Ref<platform::Text3D> _fillAmountText;
    platform::Ref<platform::Transform> _currencyParent;
    platform::TemplateRef _currencyPrefab = nullptr;
    platform::Ref<platform::ParticleSystem> _confetti;
    platform::AudioClipRef _clickClip;
    platform::AudioClipRef _completeClip;
    platform::Ref<platform::AudioSource> _sfxSource;
    platform::Ref<platform::AudioSource> _fillSource;
    std::vector<platform::Ref<MetaObject>> _metaObjects;

    int _currentMetaObject = 0;
    int _currentView = 0;
    int _currentCoins = 100;
    int _maxCoins = 0;
    bool _canFill = false;
    bool _isFilling = false;
    bool _metaComplete = false;
    std::vector<platform::Ref<platform::Transform>> _currencyObjects;
    std::function<void(int)> _remainingAction;
    std::function<void(int)> _savedAction;  // the diamonds left, after a save while filling goes on

    MetaHolder();

    // The current progress record while the game runs, else none. For inspection only.
    std::shared_ptr<MetaData> _metaData() const;

    // `onSaved`, when given, replaces the hook that hears the diamonds left whenever a completed
    // segment or building saves the castle while the hold goes on.
    void OpenMetaHolder(int coins, std::function<void(int)> callback, std::function<void(int)> onSaved = nullptr);
    void ToggleMetaObject(int step, bool snap);
    void OnPointerDown();
    void OnPointerUp();
    void CloseMetaHolder();
    void ClosePanel();
    void DeleteMetaData();
    void SetBubble(int index);
    void MoveCurrencyObject(float localX);

    void Awake() override;
    void Start() override;

private:
    platform::Routine FillLoop();
    platform::Routine FlightLoop();
    MetaObject* Building(int index) const;
    MetaObject* CurrentBuilding() const { return Building(_currentMetaObject); }
    int BuildingCount() const { return static_cast<int>(_metaObjects.size()); }
    void ShowDiamonds();
    void HideNeighbours(int view);
    void SetBuildButtonShown(bool shown);
    void Callback();
    void SavedWhileFilling();
    bool RecordFitsCastle(const MetaData& record) const;
};
