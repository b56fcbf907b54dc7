/*
 * Walks a building through its segments. Each diamond goes to the current segment, which writes
 * its fill into the shared progress record; at a segment boundary this code moves the index on and
 * saves that record. Fill queries read the segments, not the record.
 */
#include "game/meta/meta_object.hpp"

#include <cmath>

#include "game/meta/meta_holder.hpp"
#include "game/meta/meta_system.hpp"
#include "platform/time.hpp"

namespace {
constexpr float kSwaySpeed = 0.1f;
constexpr float kSwayDegrees = 10.0f;
}  // namespace

void MetaObject::Init() {
    for (auto& s : _segments)
        if (MetaSegment* seg = s.get()) seg->Init(true, 1.0f);
}

// `segmentIndex` picks the segment that takes diamonds, while the fills come from the record, so
// it must equal `CurrentFillObject` for a started building. With record index 2 and fill 0.4,
// segments 0 and 1 come up full, 2 at 0.4 and later ones unstarted.
void MetaObject::Init(bool started, int segmentIndex) {
    _currentSegment = segmentIndex;
    std::shared_ptr<MetaData> record = MetaData::Instance();
    for (int i = 0; i < static_cast<int>(_segments.size()); ++i) {
        MetaSegment* seg = _segments[i].get();
        if (!seg) continue;
        if (!started || i > record->CurrentFillObject)
            seg->Init(false, 0.0f);
        else if (i == record->CurrentFillObject)
            seg->Init(true, record->FillAmount);
        else
            seg->Init(true, 1.0f);
    }
    SetActive(started);
}

bool MetaObject::FillMeta() {
    MetaSegment* seg = CurrentSegment();
    if (!seg || !seg->AddFillAmount()) return false;
    seg->Animate(false);
    ++_currentSegment;
    if (_currentSegment >= static_cast<int>(_segments.size())) {
        // Stay on the last segment, so that fill and position queries still find one after
        // completion.
        _currentSegment = static_cast<int>(_segments.size()) - 1;
        return true;
    }
    MetaHolder::FillObjectComplete.RaiseIfAny();
    std::shared_ptr<MetaData> record = MetaData::Instance();
    // The finished segment left 1 in the record. Saving the new index without clearing it would
    // restore the next segment as full.
    record->CurrentFillObject = _currentSegment;
    record->FillAmount = 0;
    MetaSystem::SaveProgress();
    if (MetaSegment* next = CurrentSegment()) {
        next->Init(true, 0.0f);
        next->Animate(true);
    }
    return false;
}

void MetaObject::Animate(bool on) {
    if (MetaSegment* seg = CurrentSegment()) seg->Animate(on);
}

void MetaObject::SetActive(bool shown) { gameObject()->SetActive(shown); }

MetaSegment* MetaObject::CurrentSegment() const {
    if (_currentSegment < 0 || _currentSegment >= static_cast<int>(_segments.size())) return nullptr;
    return _segments[_currentSegment].get();
}

float MetaObject::CurrentFillAmount() const {
    MetaSegment* seg = CurrentSegment();
    return seg ? seg->FillAmount() : 0.0f;
}

float MetaObject::MetaFillAmount() const {
    if (_segments.empty()) return 0.0f;
    float sum = 0;
    for (auto& s : _segments)
        if (MetaSegment* seg = s.get()) sum += seg->FillAmount();
    // Empty slots count in the divisor: three full segments and one empty slot give 0.75.
    return sum / static_cast<float>(_segments.size());
}

platform::Vector3 MetaObject::FillObjectPos() const {
    MetaSegment* seg = CurrentSegment();
    return seg ? seg->FillObjectPos() : transform()->position();
}

void MetaObject::Start() { _rotY = transform()->localEulerAngles().y; }

void MetaObject::Update() {
    // Measured from the fixed start angle, so the sway never accumulates; one full swing takes
    // about 63 seconds.
    const float y = _rotY + std::sin(static_cast<float>(platform::Time::time) * kSwaySpeed) * kSwayDegrees;
    transform()->SetLocalRotation(platform::Quaternion::Euler(0, y, 0));
}
