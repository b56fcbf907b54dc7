// One-axis setters of a transform's position, rotation and scale: each changes the named axis
// and keeps the others as they are now ("Only" variants zero the other axes instead). World
// values are the transform's world-space ones, local ones are relative to its parent.
#pragma once

#include "platform/scene_object.hpp"

class TransformUtility {
public:
    using T = platform::Transform;

    static void SetActive(T* target, bool value);

    static void ResetGlobalPos(T* target);
    static void SetGlobalPosXZ(T* target, const T* other);
    static void SetGlobalPosX(T* target, float value);
    static void SetGlobalPosY(T* target, float value);
    static void SetGlobalPosZ(T* target, float value);

    static void ResetLocalPos(T* target);
    static void SetLocalPosX(T* target, float value);
    static void SetLocalPosY(T* target, float value);
    static void SetLocalPosZ(T* target, float value);
    static void SetOnlyLocalPosX(T* target, float value);
    static void SetOnlyLocalPosY(T* target, float value);
    static void SetOnlyLocalPosZ(T* target, float value);

    static void SetGlobalEulerX(T* target, float value);
    static void SetGlobalEulerY(T* target, float value);
    static void SetGlobalEulerZ(T* target, float value);
    static void SetOnlyGlobalEulerX(T* target, float value);
    static void SetOnlyGlobalEulerY(T* target, float value);
    static void SetOnlyGlobalEulerZ(T* target, float value);

    static void ResetLocalRot(T* target);
    static void SetLocalEulerX(T* target, float value);
    static void SetLocalEulerY(T* target, float value);
    static void SetLocalEulerZ(T* target, float value);
    static void SetOnlyLocalEulerX(T* target, float value);
    static void SetOnlyLocalEulerY(T* target, float value);
    static void SetOnlyLocalEulerZ(T* target, float value);

    static void ResetScale(T* target);
    static void SetScale(T* target, float x, float y, float z);
    static void SetLocalScaleX(T* target, float value);
    static void SetLocalScaleY(T* target, float value);
    static void SetLocalScaleZ(T* target, float value);
};
