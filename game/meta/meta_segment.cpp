/*
 * Turns single diamonds into a fill. `Init` sets the meshes and the count from a stored fill;
 * `AddFillAmount` then raises the count and passes the new fraction to the progress mesh and the
 * record in memory, leaving the save to others. The record has one fill for the whole castle, so
 * only its current segment should receive diamonds.
 */
#include "game/meta/meta_segment.hpp"

#include <algorithm>
#include <cmath>

#include "game/meta/meta_system.hpp"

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
    // A NaN would pass through the clamp, so it is caught first. Rounding matters: 0.29 held as a
    // float times 100 falls just under 29, and truncation would lose a diamond.
    const double share = std::isfinite(fill) ? std::clamp(static_cast<double>(fill), 0.0, 1.0) : 0.0;
    _givenCoins = started ? static_cast<int>(std::lround(share * RequiredCoins())) : 0;
}

bool MetaSegment::AddFillAmount() {
    ::FillObject* progress = _fillObject.get();
    if (!progress) return false;
    const int required = RequiredCoins();
    _givenCoins = std::min(_givenCoins + 1, required);
    const float fill =
        _givenCoins >= required ? 1.0f : static_cast<float>(static_cast<double>(_givenCoins) / static_cast<double>(required));
    progress->FillAmount(fill);
    MetaData::Instance()->FillAmount = fill;
    return _givenCoins >= required;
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
    // With a mesh bound of 2, scale 1.5 and fill 0.5, the bubble sits 1.5 above its offset.
    return _offsetPos + platform::Vector3::up() * (progress->MeshBound() * fill * progress->Scale());
}
