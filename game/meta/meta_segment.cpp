#include "game/meta/meta_segment.hpp"

#include <algorithm>

void MetaSegment::Init(bool started, float fill) {
    gameObject()->SetActive(true);
    if (::FillObject* ghost = _segmentFill.get()) {
        ghost->Init();
        ghost->FillAmount(started ? 1.0f : 0.0f);
    }
    if (::FillObject* progress = _fillObject.get()) {
        progress->SetActive(started);
        progress->Init();
        progress->FillAmount(fill);
    }
}

bool MetaSegment::AddFillAmount() {
    ::FillObject* progress = _fillObject.get();
    if (!progress) return false;
    return progress->AddFillAmount(1.0f / static_cast<float>(_requiredCoins));
}

void MetaSegment::Animate(bool on) {
    if (::FillObject* progress = _fillObject.get()) progress->Animate(on);
}

float MetaSegment::FillAmount() const {
    ::FillObject* progress = _fillObject.get();
    return progress ? progress->FillAmount() : 0.0f;
}

platform::Vector3 MetaSegment::FillObjectPos() const {
    ::FillObject* progress = _fillObject.get();
    return progress ? progress->transform()->position() : transform()->position();
}

platform::Vector3 MetaSegment::BubblePos() const {
    ::FillObject* progress = _fillObject.get();
    if (!progress) return _offsetPos;
    const float fill = std::clamp(progress->FillAmount(), 0.0f, 1.0f);
    return _offsetPos + platform::Vector3::up() * (progress->MeshBound() * fill * progress->Scale());
}
