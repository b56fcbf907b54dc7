/*
 * Writes a transform's position, rotation and scale one part at a time. The setters that keep the
 * other axes read the current vector, swap one component through With and write the whole vector
 * back; the Only setters start from zero and do not read the old value. Pointers are dereferenced
 * unchecked, so callers must pass live transforms.
 */
#include "game/core/framework/transform_utility.hpp"

using platform::Vector3;
using T = platform::Transform;

namespace {
// Works on its own copy of v, so the caller's vector is untouched. Axes 0, 1 and 2 are x, y and z:
// (1, 2, 3) with axis 1 and value 5 gives (1, 5, 3).
Vector3 With(Vector3 v, int axis, float value) {
    v[axis] = value;
    return v;
}
// Axis 1 and value 5 give (0, 5, 0).
Vector3 Only(int axis, float value) { return With(Vector3::zero(), axis, value); }
}  // namespace

void TransformUtility::SetActive(T* target, bool value) { target->gameObject()->SetActive(value); }

void TransformUtility::ResetGlobalPos(T* t) { t->SetPosition(Vector3::zero()); }
// Takes x and z from other but keeps the target's own height: a target at (1, 2, 3) with other at
// (7, 8, 9) ends at (7, 2, 9).
void TransformUtility::SetGlobalPosXZ(T* t, const T* other) {
    Vector3 o = other->position();
    t->SetPosition({o.x, t->position().y, o.z});
}
void TransformUtility::SetGlobalPosX(T* t, float v) { t->SetPosition(With(t->position(), 0, v)); }
void TransformUtility::SetGlobalPosY(T* t, float v) { t->SetPosition(With(t->position(), 1, v)); }
void TransformUtility::SetGlobalPosZ(T* t, float v) { t->SetPosition(With(t->position(), 2, v)); }

void TransformUtility::ResetLocalPos(T* t) { t->SetLocalPosition(Vector3::zero()); }
void TransformUtility::SetLocalPosX(T* t, float v) { t->SetLocalPosition(With(t->localPosition(), 0, v)); }
void TransformUtility::SetLocalPosY(T* t, float v) { t->SetLocalPosition(With(t->localPosition(), 1, v)); }
void TransformUtility::SetLocalPosZ(T* t, float v) { t->SetLocalPosition(With(t->localPosition(), 2, v)); }
void TransformUtility::SetOnlyLocalPosX(T* t, float v) { t->SetLocalPosition(Only(0, v)); }
void TransformUtility::SetOnlyLocalPosY(T* t, float v) { t->SetLocalPosition(Only(1, v)); }
void TransformUtility::SetOnlyLocalPosZ(T* t, float v) { t->SetLocalPosition(Only(2, v)); }

// The two kept angles are whatever eulerAngles reports at the call, so setting several axes in
// turn builds on the earlier writes.
void TransformUtility::SetGlobalEulerX(T* t, float v) { t->SetEulerAngles(With(t->eulerAngles(), 0, v)); }
void TransformUtility::SetGlobalEulerY(T* t, float v) { t->SetEulerAngles(With(t->eulerAngles(), 1, v)); }
void TransformUtility::SetGlobalEulerZ(T* t, float v) { t->SetEulerAngles(With(t->eulerAngles(), 2, v)); }
void TransformUtility::SetOnlyGlobalEulerX(T* t, float v) { t->SetEulerAngles(Only(0, v)); }
void TransformUtility::SetOnlyGlobalEulerY(T* t, float v) { t->SetEulerAngles(Only(1, v)); }
void TransformUtility::SetOnlyGlobalEulerZ(T* t, float v) { t->SetEulerAngles(Only(2, v)); }

void TransformUtility::ResetLocalRot(T* t) { t->SetLocalEulerAngles(Vector3::zero()); }
void TransformUtility::SetLocalEulerX(T* t, float v) { t->SetLocalEulerAngles(With(t->localEulerAngles(), 0, v)); }
void TransformUtility::SetLocalEulerY(T* t, float v) { t->SetLocalEulerAngles(With(t->localEulerAngles(), 1, v)); }
void TransformUtility::SetLocalEulerZ(T* t, float v) { t->SetLocalEulerAngles(With(t->localEulerAngles(), 2, v)); }
void TransformUtility::SetOnlyLocalEulerX(T* t, float v) { t->SetLocalEulerAngles(Only(0, v)); }
void TransformUtility::SetOnlyLocalEulerY(T* t, float v) { t->SetLocalEulerAngles(Only(1, v)); }
void TransformUtility::SetOnlyLocalEulerZ(T* t, float v) { t->SetLocalEulerAngles(Only(2, v)); }

// The neutral scale is one on each axis; zero would collapse the object to a point.
void TransformUtility::ResetScale(T* t) { t->SetLocalScale(Vector3::one()); }
void TransformUtility::SetScale(T* t, float x, float y, float z) { t->SetLocalScale({x, y, z}); }
void TransformUtility::SetLocalScaleX(T* t, float v) { t->SetLocalScale(With(t->localScale(), 0, v)); }
void TransformUtility::SetLocalScaleY(T* t, float v) { t->SetLocalScale(With(t->localScale(), 1, v)); }
void TransformUtility::SetLocalScaleZ(T* t, float v) { t->SetLocalScale(With(t->localScale(), 2, v)); }
