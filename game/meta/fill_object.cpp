/*
 * Drives the fill level of one mesh through its material and pulses its scale. Init has to run
 * first, as it finds the material that FillAmount writes to and the rest scale that Animate
 * returns to.
 */
#include "game/meta/fill_object.hpp"

#include <algorithm>

#include "game/meta/meta_system.hpp"
#include "platform/ease.hpp"
#include "platform/tween.hpp"

namespace {
constexpr float kPulse = 1.08f;
constexpr float kPulseSeconds = 0.09f;
// Sums of 1/n in single precision may stop just short of 1; this close counts as full.
constexpr float kFull = 0.99999f;
}  // namespace

void FillObject::Init() {
    auto* filter = GetComponent<platform::MeshFilter>();
    _mesh = filter ? filter->sharedMesh : nullptr;
    if (auto* renderer = GetComponent<platform::Renderer>()) {
        // Called for its effect: the renderer gets its own material, and `sharedMaterial` then
        // names that copy.
        renderer->material();
        _material = renderer->sharedMaterial;
    }
    // Extents are half the size, so 1.5 gives a height of 3.
    _meshBound = _mesh ? _mesh->bounds.extents.y * 2.0f : 0.0f;
    if (_material) _material->SetFloat("_ObjectHeight", _meshBound);
    _scale = transform()->localScale().x;
}

void FillObject::FillAmount(float value) {
    _fillAmount = std::min(value, 1.0f);
    if (_material) _material->SetFloat("_Fill", _fillAmount);
}

bool FillObject::AddFillAmount(float amount) {
    FillAmount(std::clamp(_fillAmount + amount, 0.0f, 1.0f));
    // Stores an exact 1, which the return test below needs.
    if (_fillAmount >= kFull) FillAmount(1.0f);
    MetaData::Instance()->FillAmount = _fillAmount;
    return _fillAmount >= 1.0f;
}

void FillObject::Animate(bool on) {
    platform::Transform* t = transform();
    // The endless pulse must end before another scale tween starts.
    platform::Tween::Kill(t);
    if (on) {
        platform::DOScale(t, _scale * kPulse, kPulseSeconds)
            .SetLoops(-1, platform::LoopType::Yoyo)
            .SetEase(platform::Ease::InOutSine);
    } else {
        platform::DOScale(t, _scale, kPulseSeconds).SetEase(platform::Ease::InOutSine);
    }
}

void FillObject::SetActive(bool shown) { gameObject()->SetActive(shown); }
